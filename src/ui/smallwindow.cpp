/*
 * Builds a small modal dialog with no frame and a fixed size. Sizes and places are given in twips
 * and turned into pixels. A title picture runs across the top 300 twips, and a close picture at
 * the caller's point closes the dialog, which then deletes itself. centreOnOwner should run before
 * the dialog is shown. paintEvent draws a one-pixel border over the default painting.
 */
#include "smallwindow.h"

#include "ui/artwork.h"
#include "ui/imagebutton.h"
#include "ui/titlepicture.h"
#include "ui/twips.h"

#include <QPainter>

namespace melvane {

SmallWindow::SmallWindow(const QString &name, const QString &title, QSize sizeTwips,
                         QPoint closeAtTwips, const QCursor &handCursor, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(name);
    setWindowTitle(title);
    setModal(true);
    // Closing deletes the dialog, so a caller must not use its pointer after close.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(toPixels(sizeTwips.width()), toPixels(sizeTwips.height()));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xee, 0xf2, 0xf7));
    setPalette(colours);
    // Without auto-fill, the palette's window colour would not be painted behind the pictures.
    setAutoFillBackground(true);

    Image1 = new TitlePicture(QStringLiteral("Image1"), this);
    Image1->setGeometry(0, 0, width(), toPixels(300));
    Image1->setPixmap(artwork::titleBar(Image1->size(), true));
    Image1->setAccessibleName(title);

    Image2 = new ImageButton(QStringLiteral("Image2"), this);
    Image2->setGeometry(twipsRect(closeAtTwips.x(), closeAtTwips.y(), 1890, 270));
    Image2->setPixmap(artwork::picture(QStringLiteral("closewide"), Image2->size()));
    Image2->setCursor(handCursor);
    // Escape closes a dialog.
    Image2->describe(tr("Close"), tr("Close"), QKeySequence(Qt::Key_Escape));
    connect(Image2, &ImageButton::clicked, this, &QDialog::close);
}

void SmallWindow::centreOnOwner()
{
    if (const QWidget *owner = parentWidget()) {
        // Takes the owner's top-level frame, so an owner that is a child widget still centres the
        // dialog over its whole window.
        const QRect area = owner->window()->frameGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void SmallWindow::paintEvent(QPaintEvent *event)
{
    // The default painting comes first so that the border lands on top of it.
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QColor(0x1d, 0x4f, 0x82));
    // The rectangle is shrunk by one on the right and bottom because a one-pixel pen would
    // otherwise draw the right and bottom edges just outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace melvane
