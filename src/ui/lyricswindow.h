#pragma once

#include <QWidget>

class QLabel;
class QTextEdit;
class QTreeWidget;

namespace melvane {

// The window that lists what each source returned and shows the chosen lyrics. Created hidden
// the first time it is needed; hiding never destroys it.
class LyricsWindow final : public QWidget {
    Q_OBJECT
public:
    explicit LyricsWindow(QWidget *parent = nullptr);

    // Empties the result list and the lyrics box.
    void clearResults();
    void showStatus(const QString &statusText);

    QTreeWidget *ListView1 = nullptr;
    QTextEdit *Text1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *progress1 = nullptr;
};

} // namespace melvane
