#include "sourcestaterow.h"

#include "model/sourcetable.h"

#include <QHBoxLayout>
#include <QLabel>

namespace melvane {

namespace {

QColor colourOf(SourceState state)
{
    switch (state) {
    case SourceState::Answered:
    case SourceState::FromCache:
        return QColor(0x1e, 0x6b, 0x24);
    case SourceState::TimedOut:
    case SourceState::Failed:
        return QColor(0xb0, 0x1c, 0x1c);
    case SourceState::Waiting:
        return QColor(0x1d, 0x4f, 0x82);
    case SourceState::Off:
    case SourceState::Unnamed:
    case SourceState::NotFound:
    case SourceState::Stopped:
        break;
    }
    return QColor(0x55, 0x55, 0x55);
}

} // namespace

SourceStateRow::SourceStateRow(const SourceTable &table, QWidget *parent)
    : QWidget(parent)
    , m_table(table)
{
    setObjectName(QStringLiteral("sourceStates"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (int i = 0; i < kSourceCount; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("sourceState%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        // A source the deployment turned off is never asked and has no mark.
        label->setVisible(m_table.row(i).available);
        layout->addWidget(label);
        m_marks[i] = label;
        show(i, SourceState::Off, 0, {});
    }
    layout->addStretch(1);
}

void SourceStateRow::startSearch(const std::array<bool, kSourceCount> &sourceEnabled)
{
    for (int i = 0; i < kSourceCount; ++i) {
        if (!sourceEnabled[i])
            show(i, SourceState::Off, 0, {});
        else if (isUnnamedSite(m_table, i))
            show(i, SourceState::Unnamed, 0, {});
        else
            show(i, SourceState::Waiting, 0, {});
    }
}

void SourceStateRow::setOutcome(int index, const SourceOutcome &outcome)
{
    // Asking a site with no name only fails; its mark keeps saying why.
    if (m_states.at(index) == SourceState::Unnamed && outcome.end != SourceEnd::FromCache)
        return;
    show(index, stateOf(outcome), outcome.rows, outcome.reason);
}

void SourceStateRow::show(int index, SourceState state, int rows, const QString &reason)
{
    m_states[index] = state;
    QLabel *label = m_marks[index];
    const QString &name = m_table.row(index).label;
    label->setText(name + QLatin1Char(' ') + stateMark(state, rows));
    label->setToolTip(stateTip(name, state, rows, reason));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colourOf(state));
    label->setPalette(palette);
}

} // namespace melvane
