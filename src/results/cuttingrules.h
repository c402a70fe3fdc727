#pragma once

#include <QString>

#include <optional>

namespace melvane {

struct CutRule;

// Cuts the lyrics out of a page site's whole reply by its rule. reply is shortened as the cut
// goes: to the text after the start marker once that is found, and to nothing once the lyrics
// are cut. No value when a marker is missing: the source found nothing.
std::optional<QString> cutLyrics(const CutRule &rule, QString &reply);

// Drops the line breaks and blanks a cut leaves at the start and end of the lyrics. Texts of five
// characters or fewer are left as they are.
QString tidyLyrics(QString text);

} // namespace melvane
