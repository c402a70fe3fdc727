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

// The lyrics window's result list and lyrics box, as the results reach them.
class ResultListView {
public:
    virtual ~ResultListView() = default;

    virtual void appendResultRow(const SearchResult &row) = 0;
    virtual int resultRowCount() const = 0;
    virtual void showLyrics(const QString &lyrics) = 0;
    // Sorts the whole list once by relevancy, ascending, and leaves automatic sorting off.
    virtual void sortByRelevancy() = 0;
    // The "Only show high relevancy matches" box, read each time it matters.
    virtual bool onlyHighRelevancy() const = 0;
};

} // namespace melvane
