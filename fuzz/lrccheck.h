// What every timed document must be, however it was read: one entry per time in order, words
// that spell their line in time order within it, and a reading of what is written that gives
// back what was written.
#pragma once

#include "player/lrc.h"

namespace melvane::fuzz {

inline void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

inline void checkWords(const QString &text, const QList<LrcWord> &words, qint64 lineMs,
                       qint64 nextMs)
{
    check(words.size() <= lrc::kMaxWordsPerLine);
    if (words.isEmpty())
        return;
    QString spelled;
    qint64 before = lineMs;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const LrcWord &word = words[i];
        check(word.ms >= before && (nextMs < 0 || word.ms <= nextMs));
        check(word.endMs == -1 || word.endMs >= word.ms);
        check(word.endMs != -1 || (i + 1 == words.size() && nextMs < 0));
        before = word.ms;
        spelled += word.text;
    }
    check(spelled == text);
}

inline void checkDocument(const LrcDocument &document)
{
    qsizetype entries = document.untimed.size();
    for (const LrcLine &line : document.lines)
        entries += 1 + line.companions.size();
    check(entries <= lrc::kMaxLines);
    check(document.offsetMs >= -lrc::kMaxOffsetMs && document.offsetMs <= lrc::kMaxOffsetMs);
    qsizetype words = 0;
    for (qsizetype k = 0; k < document.lines.size(); ++k) {
        const LrcLine &line = document.lines[k];
        const qint64 next = k + 1 < document.lines.size() ? document.lines[k + 1].ms : -1;
        check(k == 0 || document.lines[k - 1].ms < line.ms);
        checkWords(line.text, line.words, line.ms, next);
        words += line.words.size();
        for (const LrcCompanion &companion : line.companions) {
            checkWords(companion.text, companion.words, line.ms, next);
            words += companion.words.size();
        }
        const int sung = lrc::currentWord(document, int(k), line.ms - document.offsetMs);
        check(sung < line.words.size());
        check(lrc::sungLength(line, sung) <= line.text.size());
    }
    check(words <= lrc::kMaxWords);
    if (!document.lines.isEmpty()) {
        const qint64 next =
            lrc::nextChangeMs(document, document.lines.first().ms - document.offsetMs);
        check(next == -1 || next > document.lines.first().ms - document.offsetMs);
    }
}

// What is written reads back the same once written again: a stamp keeps hundredths only.
inline void checkWriting(const LrcDocument &document)
{
    const lrc::Header header{{}, {}, {}, 0, document.offsetMs};
    const LrcDocument once = lrc::parse(QString::fromUtf8(lrc::write(header, document)));
    checkDocument(once);
    const LrcDocument twice = lrc::parse(QString::fromUtf8(lrc::write(header, once)));
    check(twice.lines == once.lines);
    check(twice.untimed == once.untimed);
    check(twice.offsetMs == once.offsetMs);
}

} // namespace melvane::fuzz
