/*
 * Builds the about window from labels placed in twips, with the homepage and email labels acting
 * as links. The constructor lays out and styles the widgets and installs the window as event
 * filter on both links. eventFilter turns a left click, or Return, Enter or Space, on either link
 * into a Shell openAddress call: the homepage as given, or mailto: followed by the email.
 */
#include "aboutwindow.h"

#include "platform/shell.h"
#include "ui/imagebutton.h"
#include "ui/twips.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace melvane {

namespace {

QLabel *label(const char *name, const QString &text, const QRect &twips, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // Positions are given in twips and turned into pixels by twipsRect.
    label->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    return label;
}

} // namespace

AboutWindow::AboutWindow(Shell &shell, const QString &homepage, const QString &email,
                         const QString &notice, const QCursor &handCursor,
                         const QCursor &linkCursor, QWidget *owner)
    : SmallWindow(QStringLiteral("AboutWindow"), tr("About Melvane"), {5580, 5970}, {360, 5400},
                  handCursor, owner)
    , m_shell(shell)
    , m_homepage(homepage)
    , m_email(email)
{
    version1 = label("version1", QStringLiteral("Melvane"), {360, 450, 4860, 360}, this);
    QFont big = version1->font();
    // The title is 1.6 times the label's default size, so 9 pt becomes 14.4 pt.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    version1->setFont(big);

    Label1 = label("Label1", tr(kDescriptionText), {360, 900, 4860, 2700}, this);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Label6 = label("Label6", tr("Homepage:"), {360, 3720, 1300, 255}, this);
    Label2 = label("Label2", homepage, {1700, 3720, 3520, 255}, this);
    Label4 = label("Label4", tr("Support email: "), {360, 4020, 1300, 255}, this);
    Label5 = label("Label5", email, {1700, 4020, 3520, 255}, this);
    Label3 = label("Label3", notice, {360, 4380, 4860, 255}, this);
    // Links for the keyboard too: Tab reaches them, Return or Space follows them.
    for (QLabel *link : {Label2, Label5}) {
        link->setStyleSheet(QStringLiteral("QLabel { color: #2a6fb5; text-decoration: underline; }"
                                           " QLabel:focus { border: 1px dotted black; }"));
        link->setCursor(linkCursor);
        // With TabFocus, the keyboard can reach a link but a click does not focus it.
        link->setFocusPolicy(Qt::TabFocus);
        link->setAccessibleDescription(tr("Link"));
        link->installEventFilter(this);
    }

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(360, 4740, 4860, 450));
    Text1->setPlainText(QStringLiteral("\n"));
    // The close picture, at the foot, comes last for Tab; the window opens on its text.
    setTabOrder(Text1, Image2);
    Text1->setAccessibleName(windowTitle());
    Text1->setFocus(Qt::OtherFocusReason);
}

bool AboutWindow::eventFilter(QObject *watched, QEvent *event)
{
    bool follow = false;
    // Only a left-button release counts; presses and other buttons pass on.
    if (event->type() == QEvent::MouseButtonRelease)
        follow = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        follow = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    }
    if (follow && watched == Label2) {
        m_shell.openAddress(m_homepage);
        // A key that followed a link is consumed, while a mouse release still goes on to the
        // label.
        return event->type() == QEvent::KeyPress;
    }
    if (follow && watched == Label5) {
        m_shell.openAddress(QStringLiteral("mailto:") + m_email);
        return event->type() == QEvent::KeyPress;
    }
    // Events of other objects, and events that do not follow a link, go to SmallWindow's filter.
    return SmallWindow::eventFilter(watched, event);
}

} // namespace melvane
