#include "cuttingrules.h"

#include <array>
#include <string_view>
#include <vector>

namespace melvane {

namespace {

// One step of turning a cut HTML fragment into plain text.
struct Replacement {
    std::u16string_view from;
    std::u16string_view to;
    bool cutBeforeParagraph = false; // drop "<p>", the four characters before it and the rest
};

constexpr Replacement cutBeforeParagraph()
{
    return {u"<p>", u"", true};
}

struct CuttingRule {
    std::u16string_view startMarker;
    int skipAfterStart = 0; // characters dropped right after the start marker
    std::u16string_view endMarker;
    int dropBeforeEnd = 0; // characters dropped right before the end marker
    std::vector<Replacement> replacements;
};

constexpr std::u16string_view kCrLf = u"\r\n";

const CuttingRule kSource0 = {
    u"</h1></font></a><br><br><font size=\"2\" face=\"Courier New, Courier, mono\" "
    u"color=\"#000000\">",
    0,
    u"</font><br>&nbsp;</td></tr></table></td>",
    0,
    {{u"<br>", kCrLf}, {u"<b>", u""}, {u"</b>", u""}, {u"<i>", u""}, {u"</i>", u""}},
};

const CuttingRule kSource1 = {
    u"<pre>", 0, u"</pre>", 0, {{u"\n", kCrLf}, {u"&quot;", u"\""}, {u"<i>", u""}, {u"</i>", u""}},
};

const CuttingRule kSource2 = {
    u"<p><font size=\"2\" face=\"Verdana\">",
    1,
    u"<BR><BR>",
    1,
    {{u"<br>", kCrLf},
     cutBeforeParagraph(),
     {u"\r\n\n", kCrLf},
     {u"<BR>\n", kCrLf},
     {u"<BR>", kCrLf},
     {u"BR>\n", u""},
     {u"BR>", u""},
     {u"<i>", kCrLf},
     {u"</i>", kCrLf},
     {u"&quot;", u"\""},
     {u"Ã¥", u"å"},
     {u"Ã¤", u"ä"},
     {u"Ã¶", u"ö"}},
};

const CuttingRule kSource4 = {
    u"<td valign=\"top\">", 2, u"</td>", 4, {{u"<br />", u""}},
};

const CuttingRule *ruleOf(int index)
{
    switch (index) {
    case 0:
        return &kSource0;
    case 1:
        return &kSource1;
    case 2:
        return &kSource2;
    case 4:
        return &kSource4;
    default:
        return nullptr;
    }
}

QString view(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

void applyReplacement(QString &text, const Replacement &step)
{
    if (step.cutBeforeParagraph) {
        const qsizetype at = text.indexOf(view(step.from));
        if (at >= 0)
            text.truncate(qMax<qsizetype>(0, at - 4));
        return;
    }
    text.replace(view(step.from), view(step.to));
}

} // namespace

std::optional<QString> cutLyrics(int index, QString &reply)
{
    const CuttingRule *rule = ruleOf(index);
    if (!rule)
        return std::nullopt;

    const QString startMarker = view(rule->startMarker);
    const qsizetype start = reply.indexOf(startMarker);
    if (start < 0)
        return std::nullopt;
    reply.remove(0, qMin(reply.size(), start + startMarker.size() + rule->skipAfterStart));

    const qsizetype end = reply.indexOf(view(rule->endMarker));
    if (end < 0)
        return std::nullopt;
    QString lyrics = reply.left(qMax<qsizetype>(0, end - rule->dropBeforeEnd));
    for (const Replacement &step : rule->replacements)
        applyReplacement(lyrics, step);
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
    dropBack([&] { return endsWith(u"\r\r"); }, 3);
    dropBack([&] { return endsWith(u"\n\r"); }, 3);
    dropBack([&] { return endsWith(u"\r"); }, 2);
    dropBack([&] { return endsWith(u"\n"); }, 2);
    return text;
}

} // namespace melvane
