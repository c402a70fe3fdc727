#include "sourcestaterow.h"

#include "model/sourcetable.h"

#include <QLabel>
#include <QResizeEvent>

#include <algorithm>
#include <limits>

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
    for (int i = 0; i < m_table.size(); ++i) {
        auto *label = new SourceMark(this);
        label->setObjectName(QStringLiteral("sourceState%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        // A source the deployment turned off is never asked and has no mark.
        label->setVisible(m_table.row(i).available);
        m_marks[i] = label;
    }
    showReady(OptionFlags());
}

void SourceStateRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

// Each mark gets the room its whole text needs while the row has it; when it has not, the
// marks that need the least keep theirs and the longer ones share the rest alike, so that only
// the longest names are shortened, and only as far as they must be.
void SourceStateRow::arrange()
{
    QList<SourceMark *> shown;
    for (int i = 0; i < m_table.size(); ++i) {
        if (m_table.row(i).available)
            shown << m_marks[i];
    }
    if (shown.isEmpty())
        return;
    const QFontMetrics metrics(font());
    QList<int> needs;
    for (SourceMark *mark : std::as_const(shown))
        needs << metrics.horizontalAdvance(mark->whole()) + 2;
    QList<int> sorted = needs;
    std::sort(sorted.begin(), sorted.end());
    int room = std::max(0, width() - kMarkSpacing * int(shown.size() - 1));
    int sharing = int(sorted.size());
    int share = room / sharing;
    for (const int need : std::as_const(sorted)) {
        if (need > share)
            break;
        room -= need;
        // Once every mark has its room, none is held to a share.
        share = --sharing > 0 ? room / sharing : std::numeric_limits<int>::max();
    }
    int x = 0;
    for (int i = 0; i < shown.size(); ++i) {
        const int w = std::min(needs[i], share);
        shown[i]->setGeometry(x, 0, w, height());
        x += w + kMarkSpacing;
    }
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
            showMark(i, SourceState::Off, 0, {});
        else if (!m_table.row(i).named)
            showMark(i, SourceState::Unnamed, 0, {});
        else
            showMark(i, asked, 0, {});
    }
}

void SourceStateRow::setOutcome(int index, const SourceOutcome &outcome)
{
    showMark(index, stateOf(outcome), outcome.rows, outcome.reason);
}

void SourceStateRow::showMark(int index, SourceState state, int rows, const QString &reason)
{
    m_states[index] = state;
    SourceMark *label = m_marks[index];
    const QString &name = m_table.row(index).label;
    label->setMark(name, stateMark(state, rows));
    arrange();
    label->setToolTip(stateTip(name, state, rows, reason));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colourOf(state));
    label->setPalette(palette);
}

} // namespace melvane
