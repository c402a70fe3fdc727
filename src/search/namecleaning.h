#pragma once

#include <QString>

namespace melvane {

// Removes the nine characters that cannot stand in a file name: \ / : * ? " < > |
QString cleanName(QString name);

// Removes trailing, then leading spaces (code 32 only).
QString trimSpaces(const QString &name);

} // namespace melvane
