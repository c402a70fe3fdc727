/*
 * Shows search results as rows of a flat tree widget. Each row keeps its result's key (source and
 * number) in data roles of column 0, and its visible fields in the column texts. rowOf rebuilds a
 * SearchResult from both, and rowAt and indexOf work through it. m_sortColumn and m_sortOrder hold
 * the order. sortByRelevancy sorts once and stops keeping order. A caption click sorts and makes
 * appendRow re-sort after every new row.
 */
#include "resultlist.h"

#include "ui/twips.h"

#include <QHeaderView>

#include <array>

namespace melvane {

namespace {

// A header caption, marked for translation and translated in the constructor, with its starting
// width in twips.
struct Column {
    const char *caption;
    int widthTwips;
};

// The position here is the column index that rowOf and appendRow use: 0 Engine, 1 Relevancy, 2
// Artist, 3 Song, 4 ID.
constexpr std::array<Column, 5> kColumns = {{
    {QT_TRANSLATE_NOOP("melvane::ResultList", "Engine"), 2100},
    {QT_TRANSLATE_NOOP("melvane::ResultList", "Relevancy"), 1200},
    {QT_TRANSLATE_NOOP("melvane::ResultList", "Artist"), 2400},
    {QT_TRANSLATE_NOOP("melvane::ResultList", "Song"), 2400},
    {QT_TRANSLATE_NOOP("melvane::ResultList", "ID"), 400},
}};

// Both parts of the key are kept on column 0 apart from the shown texts, so they survive any
// display text.
constexpr int kSourceRole = Qt::UserRole;
constexpr int kNumberRole = Qt::UserRole + 1;

// Columns compare as text, without regard to case.
class ResultItem final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem &other) const override
    {
        // An item that is not yet in a tree compares by column 0.
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        // This compares text, not numbers, so in Relevancy "10" sorts before "9".
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

} // namespace

ResultList::ResultList(QWidget *parent)
    : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("ListView1"));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setColumnCount(static_cast<int>(kColumns.size()));
    QStringList captions;
    for (const Column &column : kColumns)
        captions << tr(column.caption);
    setHeaderLabels(captions);
    for (int i = 0; i < static_cast<int>(kColumns.size()); ++i)
        setColumnWidth(i, toPixels(kColumns[i].widthTwips));
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    // Section -1 shows no arrow until a sort sets one.
    header()->setSortIndicator(-1, Qt::AscendingOrder);
    header()->setStretchLastSection(false);
}

SearchResult ResultList::rowOf(const QTreeWidgetItem *item)
{
    // The shown ID in column 4 is not read back; the key alone identifies the result.
    return {{item->data(0, kSourceRole).toInt(), item->data(0, kNumberRole).toInt()},
            item->text(0),
            item->text(1),
            item->text(2),
            item->text(3)};
}

int ResultList::appendRow(const SearchResult &row)
{
    // Made with the list as parent, the item goes to the end. indexOfTopLevelItem below then finds
    // where any sorting moved it.
    auto *item = new ResultItem(this, {row.engine, row.relevancy, row.artist, row.song, row.id()});
    item->setData(0, kSourceRole, row.key.source);
    item->setData(0, kNumberRole, row.key.number);
    // True only after a caption click. At the start, or after sortByRelevancy, the new row stays
    // at the end.
    if (m_sorting)
        sortNow();
    return indexOfTopLevelItem(item);
}

SearchResult ResultList::rowAt(int index) const
{
    const QTreeWidgetItem *item = topLevelItem(index);
    // An index out of range gives a default SearchResult.
    return item ? rowOf(item) : SearchResult();
}

int ResultList::indexOf(const RowKey &key) const
{
    // A linear scan that rebuilds each row, so its cost grows with the number of rows.
    for (int i = 0; i < rowCount(); ++i) {
        if (rowOf(topLevelItem(i)).key == key)
            return i;
    }
    return -1;
}

int ResultList::currentRow() const
{
    QTreeWidgetItem *item = currentItem();
    return item ? indexOfTopLevelItem(item) : -1;
}

void ResultList::sortByRelevancy()
{
    m_sortColumn = 1;
    m_sortOrder = Qt::AscendingOrder;
    sortNow();
    // With m_sorting cleared, rows that come later stay below the sorted ones.
    m_sorting = false;
}

void ResultList::sortByCaption(int column, bool rowsArriving)
{
    // The order must not change under rows still arriving. The header turned its arrow on the
    // click: it goes back to the order the list has.
    if (rowsArriving) {
        header()->setSortIndicator(m_sortColumn, m_sortOrder);
        return;
    }
    m_sortColumn = column;
    // The direction flips whatever the column. For example, ascending on Artist followed by a
    // click on Song gives descending on Song.
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sorting = true;
    sortNow();
}

void ResultList::sortNow()
{
    sortItems(m_sortColumn, m_sortOrder);
}

} // namespace melvane
