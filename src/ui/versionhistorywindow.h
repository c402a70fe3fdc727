#pragma once

#include "ui/smallwindow.h"

class QLabel;
class QPlainTextEdit;

namespace melvane {

// What changed from version to version, newest first.
class VersionHistoryWindow final : public SmallWindow {
    Q_OBJECT
public:
    static inline const QString kHistory = QStringLiteral(
        "Version 1.12\r\n"
        " * Changed the combobox in the lyricswindow to three images.\r\n"
        " * Fixed so that all other elements are invisible when you only want too see lyrics.\r\n"
        " * Added this version history box.\r\n"
        " * Fixed so that files are properly closed when you save them.\r\n"
        " * Converted all old buttons to new buttons.\r\n"
        " * Fixed a bug which caused the program to lose it's on-top functionality.\r\n"
        " * Removed some unused code.\r\n"
        "\r\n"
        "Version 1.11 and below\r\n"
        " * Many many things changed. :)\r\n");

    VersionHistoryWindow(const QCursor &handCursor, QWidget *owner);

    // The history as the box holds it, lines ended by CR LF.
    QString historyText() const;

    QLabel *version1 = nullptr;
    QPlainTextEdit *Text1 = nullptr;
};

} // namespace melvane
