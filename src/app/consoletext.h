#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

// What the command line prints, made safe for a terminal: nothing a server or a player sent can
// steer it.
namespace melvane::consoletext {

void writeBytes(const QByteArray &bytes, std::FILE *to);

// One line on standard error, after "melvane: ".
void say(std::FILE *err, const QString &text);

// A field of a tab-separated line: tabs and line ends become blanks.
QByteArray field(QString text);

} // namespace melvane::consoletext
