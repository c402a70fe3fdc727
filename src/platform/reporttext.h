#pragma once

#include <QString>

namespace melvane {

// Text from a file, a file name or a server, made safe for a line on a terminal: control
// characters are shown as \xNN instead of being sent, so none can move the cursor or recolour
// the screen, and the marks that reverse text as \uNNNN.
QString escapedForReport(const QString &text);

} // namespace melvane
