#pragma once

#include "model/searchoutcome.h"
#include "model/sourcekinds.h"
#include "ui/sourcestates.h"

#include <QWidget>

#include <array>

class QLabel;

namespace melvane {

class SourceTable;

// Under the result list: each source's name and a mark for where it stands in the search, with
// a tooltip that says it in words.
class SourceStateRow final : public QWidget {
    Q_OBJECT
public:
    SourceStateRow(const SourceTable &table, QWidget *parent = nullptr);

    // A search starts: the sources it asks wait, the others are off.
    void startSearch(const std::array<bool, kSourceCount> &sourceEnabled);
    void setOutcome(int index, const SourceOutcome &outcome);

    SourceState state(int index) const { return m_states.at(index); }
    QLabel *mark(int index) const { return m_marks.at(index); }

private:
    void show(int index, SourceState state, int rows, const QString &reason);

    const SourceTable &m_table;
    std::array<QLabel *, kSourceCount> m_marks{};
    std::array<SourceState, kSourceCount> m_states{};
};

} // namespace melvane
