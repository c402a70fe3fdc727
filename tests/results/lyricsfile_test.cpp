/*
 * Checks the lyricsfile reader on a good document, on a table of damaged and hostile ones, and on
 * line breaks inside texts, then checks how timedDocument and writeSynced lay its words onto
 * synced LRC lines. Each test compares the resulting LrcDocument's lines, words, companions and
 * offset with expected values. A document that reads leaves the reason empty, and a refused one
 * leaves no document and a reason whose start names the check that failed.
 */
#include "results/lyricsfile.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace melvane;

namespace melvane {
// GoogleTest finds PrintTo by argument-dependent lookup, so it sits in LrcLine's namespace;
// failures then show the start, the text, each word as <start-end>text and each companion after a
// slash.
void PrintTo(const LrcLine &line, std::ostream *out)
{
    *out << line.ms << ":" << line.text.toStdString();
    for (const LrcWord &word : line.words)
        *out << " <" << word.ms << "-" << word.endMs << ">" << word.text.toStdString();
    for (const LrcCompanion &companion : line.companions)
        *out << " / " << companion.text.toStdString();
}
} // namespace melvane

namespace {

// As LRCLIB and LRCGET write it: words keep the blank after them.
const char *const kGood = R"(version: '1.0'
metadata:
  title: 'Hello'
  artist: 'Some Band'
  duration_ms: 201000
  offset_ms: -250
lines:
  - text: 'When the night'
    start_ms: 12000
    end_ms: 13800
    words:
      - text: 'When '
        start_ms: 12000
        end_ms: 12350
      - text: 'the '
        start_ms: 12400
        end_ms: 12690
      - text: 'night'
        start_ms: 12700
        end_ms: 13500
  - text: 'Quand la nuit'
    start_ms: 12000
  - text: 'A line without words'
    start_ms: 14000
    end_ms: 16000
plain: |
  When the night
)";

// Builds the large and deeply nested hostile inputs; reserving piece.size() * times up front
// avoids regrowing the string while the 10 MiB case is built.
QString repeated(const QString &piece, int times)
{
    QString text;
    text.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The second YAML line shares the first line's start_ms of 12000, so it is expected as the first
// line's companion and not as a line of its own, which leaves two lines; the offset comes from
// metadata.offset_ms.
TEST(Lyricsfile, ReadsLinesWordsAndTheOffset)
{
    QString why;
    const std::optional<LrcDocument> document = lyricsfile::read(QString::fromUtf8(kGood), &why);
    ASSERT_TRUE(document) << why.toStdString();
    const QList<LrcLine> expected = {
        {12000,
         "When the night",
         {{12000, 12350, "When "}, {12400, 12690, "the "}, {12700, 13500, "night"}},
         {{"Quand la nuit", {}}}},
        {14000, "A line without words"},
    };
    EXPECT_EQ(document->lines, expected);
    EXPECT_EQ(document->offsetMs, -250);
}

// Every document a server or a damaged cache could hold: read as far as it is a lyricsfile,
// else refused with a reason, never a crash, and never slowly.
TEST(Lyricsfile, ReadsOrRefusesEveryDocument)
{
    const QString good = QString::fromUtf8(kGood);
    // This holds one more empty line map than lrc::kMaxLines, written as a single flow list, so it
    // is refused for its line count and not for its syntax.
    QString flowLines = QStringLiteral("lines: [");
    for (int i = 0; i <= lrc::kMaxLines; ++i)
        flowLines += QStringLiteral("{},");
    flowLines += u']';
    // Each alias level multiplies by ten: c stands for 10 × 10 × 10 = 1000 scalars, and a few more
    // levels would reach millions, so the reader is expected to refuse aliases outright rather
    // than expand them.
    const QString laughs = QStringLiteral("a: &a [x, x, x, x, x, x, x, x, x, x]\n"
                                          "b: &b [*a, *a, *a, *a, *a, *a, *a, *a, *a, *a]\n"
                                          "c: &c [*b, *b, *b, *b, *b, *b, *b, *b, *b, *b]\n"
                                          "lines: [{start_ms: 1, words: *c}]\n");
    // One row of the table: read says whether a document comes back, lines says how many lines it
    // then holds, and refusal is empty for documents that read.
    struct Case {
        const char *name;
        QString text;
        bool read;
        qsizetype lines;
        const char *refusal; // the reason begins so
    };
    // The cut-off case keeps kGood up to the four characters 'Whe, which leaves a quote open. The
    // UTF-8 case has two ASCII bytes, then kMaxBytes / 2 two-byte characters, so it passes the
    // limit in bytes while its QString length is about half of it. The unclosed nested maps must
    // fail on depth, not on syntax. The nested lines keep a real lyricsfile's shape, but the maps
    // under a word's text carry them past eight levels.
    const QList<Case> cases = {
        {"empty", QString(), true, 0, ""},
        {"no lines", QStringLiteral("version: '1.0'\nlines: []\n"), true, 0, ""},
        {"lines left out", QStringLiteral("metadata: {title: x}\nplain: words\n"), true, 0, ""},
        {"words given without their blanks",
         QStringLiteral("lines:\n- {text: 'a b', start_ms: 1000, words: [{text: a, start_ms: "
                        "1000}, {text: b, start_ms: 1200}]}\n"),
         true, 1, ""},
        {"damaged: cut off in a text", good.left(good.indexOf(QStringLiteral("'When ")) + 4), false,
         0, "it is not YAML"},
        {"damaged: unclosed", QStringLiteral("lines: [{text: 'a', start_ms: 1"), false, 0,
         "it is not YAML"},
        {"damaged: bad indentation", QStringLiteral("lines:\n  - text: a\n start_ms: 1\n"), false,
         0, "it is not YAML"},
        {"not a map", QStringLiteral("- just\n- a list\n"), false, 0, "it is not a map"},
        {"a scalar", QStringLiteral("words"), false, 0, "it is not a map"},
        {"lines are a map", QStringLiteral("lines: {a: b}"), false, 0, "its lines are not"},
        {"a line without a time", QStringLiteral("lines: [{text: a}]"), false, 0,
         "a line's start_ms is missing"},
        {"a time in words", QStringLiteral("lines: [{text: a, start_ms: soon}]"), false, 0,
         "a line's start_ms is not a time"},
        {"a time before the song", QStringLiteral("lines: [{text: a, start_ms: -5}]"), false, 0,
         "a line's start_ms is not a time"},
        {"a time that is a list", QStringLiteral("lines: [{text: a, start_ms: [1]}]"), false, 0,
         "a line's start_ms is not a time"},
        {"a fraction", QStringLiteral("lines: [{text: a, start_ms: 1.5}]"), false, 0,
         "a line's start_ms is not a time"},
        {"words that are a text", QStringLiteral("lines: [{start_ms: 1, words: many}]"), false, 0,
         "a line's words are not"},
        {"a word that is a list", QStringLiteral("lines: [{start_ms: 1, words: [[a]]}]"), false, 0,
         "a word is not"},
        {"a text that is a map",
         QStringLiteral("lines: [{start_ms: 1, words: [{text: {a: b}, start_ms: 1}]}]"), false, 0,
         "a word's text is not"},
        {"an offset in words", QStringLiteral("metadata: {offset_ms: late}"), false, 0,
         "offset_ms is not"},
        {"hostile: 10 MiB", repeated(QStringLiteral("#"), 10 * 1024 * 1024), false, 0,
         "it is over 512 KiB"},
        {"hostile: just over the limit in UTF-8",
         QStringLiteral("# ") + repeated(QStringLiteral("\u00e9"), lyricsfile::kMaxBytes / 2),
         false, 0, "it is over"},
        {"hostile: nested lists",
         repeated(QStringLiteral("["), 100000) + repeated(QStringLiteral("]"), 100000), false, 0,
         "it is nested more than 8 deep"},
        {"hostile: nested maps", repeated(QStringLiteral("{a: "), 50000), false, 0,
         "it is nested more than 8 deep"},
        {"hostile: nested block lists", repeated(QStringLiteral("- "), 100000) + "x", false, 0,
         "it is nested more than 8 deep"},
        {"hostile: nested lines",
         QStringLiteral("lines:\n- words:\n  - text:\n      a:\n        b:\n          c:\n"
                        "            d:\n              e: f\n"),
         false, 0, "it is nested more than 8 deep"},
        {"hostile: aliases", laughs, false, 0, "it uses aliases"},
        {"hostile: more lines than lyrics hold", flowLines, false, 0, "it has more than 50000"},
        {"hostile: a line of many words",
         QStringLiteral("lines: [{start_ms: 1, words: [") +
             repeated(QStringLiteral("{text: a, start_ms: 1},"), 501) + "]}]",
         false, 0, "a line has more than 500 words"},
    };
    // A read document must bring the expected line count and an empty reason; a refusal must bring
    // a reason that starts with the case's prefix.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        const std::optional<LrcDocument> document = lyricsfile::read(c.text, &why);
        EXPECT_EQ(document.has_value(), c.read) << why.toStdString();
        if (document) {
            EXPECT_EQ(document->lines.size(), c.lines);
            EXPECT_TRUE(why.isEmpty());
        } else {
            EXPECT_TRUE(why.startsWith(QString::fromUtf8(c.refusal))) << why.toStdString();
        }
    }

    // Words listed without their trailing blanks get the blank back from the line text. A word
    // without end_ms ends where the next word starts (1200), and the last word is left at -1. The
    // reason pointer may be left out.
    const std::optional<LrcDocument> spaced =
        lyricsfile::read(QStringLiteral("lines:\n- {text: 'a b', start_ms: 1000, words: [{text: "
                                        "a, start_ms: 1000}, {text: b, start_ms: 1200}]}\n"));
    ASSERT_TRUE(spaced && spaced->lines.size() == 1);
    EXPECT_EQ(spaced->lines[0].text, QStringLiteral("a b"));
    EXPECT_EQ(spaced->lines[0].words, (QList<LrcWord>{{1000, 1200, QStringLiteral("a ")},
                                                      {1200, -1, QStringLiteral("b")}}));
}

// A line break in a word would begin a line of its own in a saved file.
TEST(Lyricsfile, TextsStayOnTheirLine)
{
    const std::optional<LrcDocument> document = lyricsfile::read(
        QStringLiteral("lines:\n- text: \"one\\ntwo\"\n  start_ms: 1000\n"
                       "- text: x\n  start_ms: 2000\n  words:\n  - text: \"a\\r\\n[00:00.00]b\"\n"
                       "    start_ms: 2000\n"));
    ASSERT_TRUE(document);
    ASSERT_EQ(document->lines.size(), 2);
    // The escaped newline, and each of the CR and LF in the second line's word, become one blank
    // each, hence two blanks before the tag; the second line's own text x gives way to its word's
    // text.
    EXPECT_EQ(document->lines[0].text, QStringLiteral("one two"));
    EXPECT_EQ(document->lines[1].text, QStringLiteral("a  [00:00.00]b"));
    // Writing the document as LRC and parsing it back must give the same lines, which shows that
    // no text began a new line or a time tag.
    EXPECT_EQ(lrc::parse(QString::fromUtf8(lrc::write({}, *document))).lines, document->lines);
}

TEST(Lyricsfile, WordsAreLaidOnTheSyncedLines)
{
    const QString synced = QStringLiteral("[ar:Some Band]\n[offset:+300]\n[00:12.00]When the "
                                          "night\n[00:12.00]Quand la nuit\n[00:14.00]A line "
                                          "without words\n");
    // The synced LRC supplies the lines and its own offset of +300; the lyricsfile, whose lines
    // start at the same times, adds three words and one companion to the first line.
    const LrcDocument document = lyricsfile::timedDocument(synced, QString::fromUtf8(kGood));
    ASSERT_EQ(document.lines.size(), 2);
    EXPECT_EQ(document.lines[0].words.size(), 3);
    EXPECT_EQ(document.lines[0].companions.size(), 1);
    // The synced lyrics' own offset holds: the person's fix of this song is kept there.
    EXPECT_EQ(document.offsetMs, 300);
    // Artist and title become the ar and ti tags, and 201 seconds becomes length 03:21. Each word
    // sits between its start and end tags in hundredths, so end_ms 12350 becomes <00:12.35>.
    EXPECT_EQ(
        lyricsfile::writeSynced(synced, QString::fromUtf8(kGood),
                                {QStringLiteral("Some Band"), QStringLiteral("Hello"), {}, 201}),
        "[ar:Some Band]\n[ti:Hello]\n[length:03:21]\n[offset:+300]\n"
        "[00:12.00]<00:12.00>When <00:12.35><00:12.40>the <00:12.69><00:12.70>night"
        "<00:13.50>\n"
        "[00:12.00]Quand la nuit\n"
        "[00:14.00]A line without words\n");

    // Without timed lines of their own, the lyricsfile's lines and offset are the lyrics.
    const LrcDocument own = lyricsfile::timedDocument(QString(), QString::fromUtf8(kGood));
    EXPECT_EQ(own.lines.size(), 2);
    EXPECT_EQ(own.offsetMs, -250);

    // A refused lyricsfile, or none, adds nothing.
    for (const QString &refused : {QString(), QStringLiteral("lines: [{start_ms: soon}]"),
                                   repeated(QStringLiteral("["), 5000)}) {
        // None of these yields a line: the empty one reads as no lines, and the others are refused
        // for a time in words and for depth. The result must therefore equal the synced lyrics
        // parsed alone.
        EXPECT_EQ(lyricsfile::timedDocument(synced, refused).lines, lrc::parse(synced).lines);
    }
}

} // namespace
