#pragma once

#include "model/searchresult.h"

#include <QTreeWidget>

namespace melvane {

// ListView1: one row for each result a search listed, in columns Engine, Relevancy, Artist,
// Song and ID. A row knows its result by key; what it shows is only shown. Columns sort as text
// without regard to case: a click on a caption sorts by it, each click flipping the one
// direction all columns share.
class ResultList final : public QTreeWidget {
    Q_OBJECT
public:
    explicit ResultList(QWidget *parent = nullptr);

    // Appends a row, keeping the order a caption click chose; returns its index now.
    int appendRow(const SearchResult &row);
    int rowCount() const { return topLevelItemCount(); }
    // The row at index, as the list shows it now, with its key.
    SearchResult rowAt(int index) const;
    // The index of the row with key; -1 when no row has it.
    int indexOf(const RowKey &key) const;
    // The current row; -1 before any is.
    int currentRow() const;

    // Relevancy first, ascending; rows arriving later are left where they come.
    void sortByRelevancy();
    // A caption click. Ignored, the arrow put back, while rows are still arriving.
    void sortByCaption(int column, bool rowsArriving);

    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    int sortColumn() const { return m_sortColumn; }

    static SearchResult rowOf(const QTreeWidgetItem *item);

private:
    void sortNow();

    int m_sortColumn = 1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_sorting = false; // rows are kept sorted as they arrive
};

} // namespace melvane
