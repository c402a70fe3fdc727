/*
 * Serves window titles through one XcbWindowTree kept for the object's life, remembering the last
 * player window found.
 */
#include "xcbwindowtitles.h"

#include "platform/xcbwindowtree.h"

namespace melvane {

XcbWindowTitles::XcbWindowTitles(const QByteArray &displayName)
    : m_x(std::make_unique<XcbWindowTree>(displayName))
{}

XcbWindowTitles::~XcbWindowTitles() = default;

bool XcbWindowTitles::connected() const
{
    return m_x->connected();
}

WindowHandle XcbWindowTitles::findWinampWindow()
{
    // A failed search stores 0, so the next call skips the recheck and searches again.
    m_lastFound = m_x->findWinamp(m_lastFound);
    return m_lastFound;
}

QString XcbWindowTitles::readWindowTitle(WindowHandle window)
{
    return m_x->readTitle(window);
}

} // namespace melvane
