#pragma once

#include <QString>

#include <optional>

namespace melvane {

// Cuts the lyrics of source index (0, 1, 2 or 4) out of its whole reply. reply is shortened as
// the cut goes: to the text after the start marker once that is found, and to nothing once the
// lyrics are cut. No value when a marker is missing: the source found nothing.
std::optional<QString> cutLyrics(int index, QString &reply);

// Drops the line breaks and blanks a cut leaves at the start and end of the lyrics. Texts of five
// characters or fewer are left as they are.
QString tidyLyrics(QString text);

} // namespace melvane
