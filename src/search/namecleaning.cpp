/*
 * Prepares typed names for searching: one strips nine file-name characters, the other strips the
 * spaces at either end.
 */
#include "namecleaning.h"

#include <string_view>

namespace melvane {

QString cleanName(QString name)
{
    for (const char16_t c : std::u16string_view(u"\\/:*?\"<>|"))
        name.remove(QChar(c));
    return name;
}

QString trimSpaces(const QString &name)
{
    qsizetype end = name.size();
    // A name of spaces alone stops at end 0, so the second loop never runs and the result is
    // empty.
    while (end > 0 && name[end - 1] == u' ')
        --end;
    qsizetype begin = 0;
    while (begin < end && name[begin] == u' ')
        ++begin;
    return name.mid(begin, end - begin);
}

} // namespace melvane
