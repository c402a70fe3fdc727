#pragma once

#include "model/optionflags.h"
#include "model/searchoutcome.h"
#include "model/siterules.h"
#include "ui/sourcestates.h"

#include <QWidget>

#include <array>

class QLabel;

namespace melvane {

class SourceMark;
class SourceTable;

// Under the result list: each source's name and a mark for where it stands, with a tooltip that
// says it in words. A name too long for its share of the row is shortened; the mark never is.
class SourceStateRow final : public QWidget {
    Q_OBJECT
public:
    SourceStateRow(const SourceTable &table, QWidget *parent = nullptr);

    // Before a search: the sources a search would ask are ready, the others say why not.
    void showReady(const OptionFlags &options);
    // A search starts: the sources it asks wait, the others say why they are not asked.
    void startSearch(const OptionFlags &options);
    void setOutcome(int index, const SourceOutcome &outcome);

    SourceState state(int index) const { return m_states.at(index); }
    // The mark's whole text, as it reads when nothing is shortened.
    QString markText(int index) const;
    QLabel *mark(int index) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    static constexpr int kMarkSpacing = 8; // pixels between two marks
    void arrange();
    void showAll(const OptionFlags &options, SourceState asked);
    void showMark(int index, SourceState state, int rows, const QString &reason);

    const SourceTable &m_table;
    std::array<SourceMark *, kMaxSources> m_marks{};
    std::array<SourceState, kMaxSources> m_states{};
};

} // namespace melvane
