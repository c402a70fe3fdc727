#pragma once

#include <QDialog>

namespace melvane {

class ImageButton;
class TitlePicture;

// A small borderless window opened modal over the search window: a title picture to drag it by
// and a wide close picture at the lower left.
class SmallWindow : public QDialog {
    Q_OBJECT
public:
    // sizeTwips: the window; closeAtTwips: where its close picture stands. handCursor comes
    // from the search window's stop picture.
    SmallWindow(const QString &name, const QString &title, QSize sizeTwips, QPoint closeAtTwips,
                const QCursor &handCursor, QWidget *owner);

    // Places the window over the middle of its owner; called before it is shown.
    void centreOnOwner();

    TitlePicture *Image1 = nullptr;
    ImageButton *Image2 = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace melvane
