/*
 * Builds the version history box: a bold heading and a read-only, wrapping text box holding
 * kHistory. The close picture comes after the text for Tab. historyText reads the box back with CR
 * LF line ends.
 */
#include "versionhistorywindow.h"

#include "ui/imagebutton.h"
#include "ui/twips.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace melvane {

VersionHistoryWindow::VersionHistoryWindow(const QCursor &handCursor, QWidget *owner)
    : SmallWindow(QStringLiteral("VersionHistoryWindow"), tr("Melvane Version History"),
                  {4875, 4215}, {360, 3720}, handCursor, owner)
{
    version1 = new QLabel(tr("Melvane Version History"), this);
    version1->setObjectName(QStringLiteral("version1"));
    // At 15 twips per pixel with rounding, (360, 420, 4155, 300) becomes (24, 28, 277, 20) pixels.
    version1->setGeometry(twipsRect(360, 420, 4155, 300));
    QFont bold = version1->font();
    bold.setBold(true);
    version1->setFont(bold);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twipsRect(360, 780, 4155, 2790));
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QString shown = kHistory;
    // kHistory ends its lines with CR LF. The box is given LF only, and historyText turns each LF
    // back into CR LF.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Text1->setPlainText(shown);
    // The close picture, at the foot, comes last for Tab; the window opens on the history.
    setTabOrder(Text1, Image2);
    // A screen reader names the box after the heading.
    Text1->setAccessibleName(version1->text());
    Text1->setFocus(Qt::OtherFocusReason);
}

QString VersionHistoryWindow::historyText() const
{
    return Text1->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace melvane
