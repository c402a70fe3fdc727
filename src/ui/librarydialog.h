#pragma once

#include "library/libraryjob.h"

#include <QDialog>

class QLabel;
class QNetworkAccessManager;
class QProgressBar;
class QPushButton;

namespace melvane {

// The music folder job in a window of its own, beside the search window and never blocking it:
// the counts, the file being asked for, a bar, and Cancel, which lets the requests in flight
// end. At the end the summary stays until the window is closed; closing it earlier ends the
// requests at once.
class LibraryDialog final : public QDialog {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("Lyrics for a music folder");

    explicit LibraryDialog(LibraryOptions options, QWidget *parent = nullptr);
    ~LibraryDialog() override;

    // False, with why, when the folder cannot be read.
    bool start(QString *error);

    const LibraryJob &job() const { return *m_job; }

    QLabel *folderLabel = nullptr;
    QProgressBar *progress = nullptr;
    QLabel *countsLabel = nullptr;
    QLabel *currentLabel = nullptr;
    QPushButton *cancelButton = nullptr;

Q_SIGNALS:
    void jobFinished();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void showCounts();
    void onFinished();

    QNetworkAccessManager *m_network = nullptr;
    LibraryJob *m_job = nullptr;
};

} // namespace melvane
