#pragma once

#include <QLabel>

namespace melvane {

// A one-line label that never shows a cut word: text that is wider than the label is drawn with
// an ellipsis, by default in its middle so that both ends stay readable (a file name keeps its
// ending), and the whole text is its tooltip. text() is always the whole text.
class FittedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit FittedLabel(const QString &text, QWidget *parent = nullptr,
                         Qt::TextElideMode elide = Qt::ElideMiddle);

    // Whether the whole text has room.
    bool fits() const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::TextElideMode m_elide;
};

} // namespace melvane
