#include "aboutwindow.h"

#include "platform/shell.h"
#include "ui/twips.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>

namespace melvane {

namespace {

QLabel *label(const char *name, const QString &text, const QRect &twips, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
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
    for (QLabel *link : {Label2, Label5}) {
        link->setStyleSheet(QStringLiteral("color: #2a6fb5; text-decoration: underline;"));
        link->setCursor(linkCursor);
        link->installEventFilter(this);
    }

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(360, 4740, 4860, 450));
    Text1->setPlainText(QStringLiteral("\n"));
}

bool AboutWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == Label2)
            m_shell.openAddress(m_homepage);
        else if (watched == Label5)
            m_shell.openAddress(QStringLiteral("mailto:") + m_email);
    }
    return SmallWindow::eventFilter(watched, event);
}

} // namespace melvane
