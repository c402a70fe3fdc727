/*
 * Cuts a page site's lyrics out of its whole reply with a CutRule, then tidies the line breaks and
 * blanks left at their ends. cutLyrics finds the start marker, drops the reply up to it, takes the
 * text up to the end marker and runs each of the rule's steps over it in order. tidyLyrics works
 * on its own on any text.
 */
#include "cuttingrules.h"

#include "model/siterules.h"

#include <string_view>

namespace melvane {

namespace {

QString view(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

void applyStep(QString &text, const CutStep &step)
{
    if (step.cutBeforeParagraph) {
        const qsizetype at = text.indexOf(view(step.from));
        // The lyrics end four characters before the first occurrence of from: found at 10, the
        // first 6 characters stay; not found, the text stays whole.
        if (at >= 0)
            text.truncate(qMax<qsizetype>(0, at - 4));
        return;
    }
    text.replace(view(step.from), view(step.to));
}

} // namespace

std::optional<QString> cutLyrics(const CutRule &rule, QString &reply)
{
    if (rule.startMarker.empty())
        return std::nullopt;
    const QString startMarker = view(rule.startMarker);
    const qsizetype start = reply.indexOf(startMarker);
    if (start < 0)
        return std::nullopt;
    // qMin keeps the removal inside the reply when skipping past the start marker would run beyond
    // its end.
    reply.remove(0, qMin(reply.size(), start + startMarker.size() + rule.skipAfterStart));

    const qsizetype end = reply.indexOf(view(rule.endMarker));
    if (end < 0)
        return std::nullopt;
    // dropBeforeEnd characters just before the end marker are left out, never fewer than zero
    // characters kept.
    QString lyrics = reply.left(qMax<qsizetype>(0, end - rule.dropBeforeEnd));
    for (const CutStep &step : rule.steps)
        applyStep(lyrics, step);
    // The reply is emptied only once the lyrics are cut; a missing end marker leaves it holding
    // the text after the start marker.
    reply.clear();
    return lyrics;
}

QString tidyLyrics(QString text)
{
    constexpr qsizetype kShortest = 5;
    auto endsWith = [&text](std::u16string_view pair) {
        // The characters just before the last one.
        const qsizetype at = text.size() - 1 - qsizetype(pair.size());
        return at >= 0 && QStringView(text).mid(at, qsizetype(pair.size())) == view(pair);
    };
    auto dropFront = [&text](std::u16string_view prefix) {
        if (text.size() <= kShortest)
            return;
        while (text.startsWith(view(prefix)))
            text.remove(0, qsizetype(prefix.size()));
    };
    auto dropBack = [&](auto condition, qsizetype count) {
        if (text.size() <= kShortest)
            return;
        while (text.size() >= kShortest && condition())
            text.chop(count);
    };

    dropFront(u"\r\n");
    dropFront(u"\r");
    dropFront(u"\n");
    dropBack([&] { return text.endsWith(QLatin1Char(' ')); }, 1);
    // Each match chops the pair and the character after it: "abcdef\r\r\n" becomes "abcdef".
    dropBack([&] { return endsWith(u"\r\r"); }, 3);
    dropBack([&] { return endsWith(u"\n\r"); }, 3);
    dropBack([&] { return endsWith(u"\r"); }, 2);
    dropBack([&] { return endsWith(u"\n"); }, 2);
    return text;
}

} // namespace melvane
