#pragma once

#include <QByteArrayView>
#include <QString>

namespace melvane {

// Text from a file, a file name or a server, made safe for a line on a terminal: control
// characters are shown as \xNN instead of being sent, so none can move the cursor or recolour
// the screen, and the marks that reverse text as \uNNNN.
QString escapedForReport(const QString &text);

// A file name as the file system holds it, bytes that are not UTF-8 shown as \xNN: such a name
// has no text of its own, and would otherwise be shown with its bytes lost.
QString escapedFileName(QByteArrayView name);

// True when the name's bytes are UTF-8 and so have a text that names the file again.
bool isTextFileName(QByteArrayView name);

} // namespace melvane
