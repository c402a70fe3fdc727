#pragma once

#include <QString>

namespace melvane {

// "%" and the upper-case hexadecimal Windows-1252 code of c, without leading zeros.
QString percentCode(QChar c);

// The filled path template of source index for the cleaned and trimmed artist and song.
// Characters below code 32 never reach the path.
QString buildRequestPath(int index, const QString &artist, const QString &song);

// The whole HTTP/1.0 request, every line ended by CR LF and the last one empty.
QString buildRequest(const QString &path, const QString &userAgent, const QString &host);

} // namespace melvane
