#include "sourcestaterow.h"

#include "model/sourcetable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>

namespace melvane {

namespace {

// A find is green and a failure red; what is neither has a colour of its own, so that "none"
// or "from the cache" is never read as a find.
QColor colourOf(SourceState state)
{
    switch (state) {
    case SourceState::Answered:
        return QColor(0x1e, 0x6b, 0x24);
    case SourceState::FromCache:
        return QColor(0x5b, 0x3a, 0x8c);
    case SourceState::TimedOut:
    case SourceState::Failed:
        return QColor(0xb0, 0x1c, 0x1c);
    case SourceState::NotFound:
        return QColor(0x8a, 0x5a, 0x00);
    case SourceState::Waiting:
    case SourceState::Ready:
        return QColor(0x1d, 0x4f, 0x82);
    case SourceState::Off:
    case SourceState::Unnamed:
    case SourceState::Stopped:
        break;
    }
    return QColor(0x55, 0x55, 0x55);
}

} // namespace

// One source's name and mark; the name gives way when the row is narrow.
class SourceMark final : public QLabel {
public:
    using QLabel::QLabel;

    void setMark(const QString &name, const QString &mark)
    {
        m_name = name;
        m_mark = mark;
        elide();
    }
    QString whole() const { return m_name + QLatin1Char(' ') + m_mark; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    void elide()
    {
        const QFontMetrics metrics(font());
        const QString mark = QLatin1Char(' ') + m_mark;
        const int room = width() - metrics.horizontalAdvance(mark);
        setText(metrics.elidedText(m_name, Qt::ElideRight, std::max(room, 0)) + mark);
    }

    QString m_name;
    QString m_mark;
};

SourceStateRow::SourceStateRow(const SourceTable &table, QWidget *parent)
    : QWidget(parent)
    , m_table(table)
{
    setObjectName(QStringLiteral("sourceStates"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (int i = 0; i < m_table.size(); ++i) {
        auto *label = new SourceMark(this);
        label->setObjectName(QStringLiteral("sourceState%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        label->setMinimumWidth(1);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // A source the deployment turned off is never asked and has no mark.
        label->setVisible(m_table.row(i).available);
        layout->addWidget(label, 1);
        m_marks[i] = label;
    }
    showReady(OptionFlags());
}

QLabel *SourceStateRow::mark(int index) const
{
    return m_marks.at(index);
}

QString SourceStateRow::markText(int index) const
{
    return m_marks.at(index)->whole();
}

void SourceStateRow::showReady(const OptionFlags &options)
{
    showAll(options, SourceState::Ready);
}

void SourceStateRow::startSearch(const OptionFlags &options)
{
    showAll(options, SourceState::Waiting);
}

void SourceStateRow::showAll(const OptionFlags &options, SourceState asked)
{
    for (int i = 0; i < m_table.size(); ++i) {
        if (!options.sourceEnabled[i])
            show(i, SourceState::Off, 0, {});
        else if (!m_table.row(i).named)
            show(i, SourceState::Unnamed, 0, {});
        else
            show(i, asked, 0, {});
    }
}

void SourceStateRow::setOutcome(int index, const SourceOutcome &outcome)
{
    show(index, stateOf(outcome), outcome.rows, outcome.reason);
}

void SourceStateRow::show(int index, SourceState state, int rows, const QString &reason)
{
    m_states[index] = state;
    SourceMark *label = m_marks[index];
    const QString &name = m_table.row(index).label;
    label->setMark(name, stateMark(state, rows));
    label->setToolTip(stateTip(name, state, rows, reason));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colourOf(state));
    label->setPalette(palette);
}

} // namespace melvane
