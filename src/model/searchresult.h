#pragma once

#include <QString>

namespace melvane {

inline const QString kRelevancyHigh = QStringLiteral("High");
inline const QString kRelevancyMedium = QStringLiteral("Medium");

// One row of the result list. The lyrics are not in the row: they are found through its engine
// and id.
struct SearchResult {
    QString engine;
    QString relevancy;
    QString artist;
    QString song;
    QString id;
};

} // namespace melvane
