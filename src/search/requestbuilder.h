#pragma once

#include <QString>

namespace melvane {

struct SiteRule;

// "%" and the upper-case hexadecimal Windows-1252 code of c, without leading zeros.
QString percentCode(QChar c);

// The site's path template filled for the cleaned and trimmed artist and song, each name after
// the site's own steps: FIRST, ARTIST, then SONG (or THESONG, when the template has it), each
// the first one found in the path so far. Characters below code 32 never reach the path.
QString buildRequestPath(const SiteRule &rule, const QString &artist, const QString &song);

// The whole HTTP/1.0 request, every line ended by CR LF and the last one empty.
QString buildRequest(const QString &path, const QString &userAgent, const QString &host);

} // namespace melvane
