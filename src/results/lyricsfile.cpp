#include "lyricsfile.h"

#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/yaml.h>

#include <exception>
#include <sstream>
#include <string>

namespace melvane::lyricsfile {

namespace {

// No song is longer than the longest time an LRC stamp names, a thousand hours.
constexpr qint64 kMaxTimeMs = 1000LL * 60 * 60 * 1000;

// Why a document is not read.
struct Refusal {
    QString why;
};

// Goes through the document's events before any tree is built: a nesting past kMaxDepth is
// refused at its first level too many, so yaml-cpp never recurses deeper than that. An alias
// is refused too: a lyricsfile needs none, and a few bytes of them would make one line stand
// for thousands.
class Precheck final : public YAML::EventHandler {
public:
    void OnDocumentStart(const YAML::Mark &) override {}
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark &, YAML::anchor_t) override {}
    void OnAlias(const YAML::Mark &, YAML::anchor_t) override
    {
        throw Refusal{QStringLiteral("it uses aliases")};
    }
    void OnScalar(const YAML::Mark &, const std::string &, YAML::anchor_t,
                  const std::string &) override
    {}
    void OnSequenceStart(const YAML::Mark &, const std::string &, YAML::anchor_t,
                         YAML::EmitterStyle::value) override
    {
        enter();
    }
    void OnSequenceEnd() override { --m_depth; }
    void OnMapStart(const YAML::Mark &, const std::string &, YAML::anchor_t,
                    YAML::EmitterStyle::value) override
    {
        enter();
    }
    void OnMapEnd() override { --m_depth; }

private:
    void enter()
    {
        if (++m_depth > kMaxDepth)
            throw Refusal{QStringLiteral("it is nested more than %1 deep").arg(kMaxDepth)};
    }

    int m_depth = 0;
};

// A text for one line of LRC: a line break or a control character would begin another line or
// steer a terminal, and is a blank here.
QString lineText(const YAML::Node &node, const char *what)
{
    if (!node.IsDefined() || node.IsNull())
        return {};
    if (!node.IsScalar())
        throw Refusal{QStringLiteral("%1 is not a text").arg(QLatin1String(what))};
    QString text = QString::fromStdString(node.Scalar());
    for (QChar &c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            c = u' ';
    }
    return text;
}

// A whole number of milliseconds; -1 when the field is absent or null and may be.
qint64 milliseconds(const YAML::Node &node, const char *what, bool required)
{
    if (!node.IsDefined() || node.IsNull()) {
        if (required)
            throw Refusal{QStringLiteral("%1 is missing").arg(QLatin1String(what))};
        return -1;
    }
    bool isNumber = false;
    const qint64 ms =
        node.IsScalar() ? QString::fromStdString(node.Scalar()).toLongLong(&isNumber) : 0;
    if (!isNumber || ms < 0 || ms > kMaxTimeMs)
        throw Refusal{QStringLiteral("%1 is not a time").arg(QLatin1String(what))};
    return ms;
}

// A field of a map; undefined when the map has none, or is none (a missing value asked for
// its own fields would throw).
YAML::Node field(const YAML::Node &map, const char *key)
{
    return map.IsDefined() && map.IsMap() ? map[key] : YAML::Node(YAML::NodeType::Undefined);
}

// A line's words, their texts one after the other making its text: each word's text keeps the
// blank after it. Words given without blanks that the line's text has are given them.
QList<LrcWord> wordsOf(const YAML::Node &list, const QString &given, qsizetype &wordsLeft)
{
    QList<LrcWord> words;
    if (!list.IsDefined() || list.IsNull())
        return words;
    if (!list.IsSequence())
        throw Refusal{QStringLiteral("a line's words are not a list")};
    if (list.size() > std::size_t(lrc::kMaxWordsPerLine))
        throw Refusal{QStringLiteral("a line has more than %1 words").arg(lrc::kMaxWordsPerLine)};
    if (qsizetype(list.size()) > wordsLeft)
        throw Refusal{QStringLiteral("it has more than %1 words").arg(lrc::kMaxWords)};
    wordsLeft -= qsizetype(list.size());
    for (const YAML::Node &node : list) {
        if (!node.IsMap())
            throw Refusal{QStringLiteral("a word is not a map")};
        LrcWord word;
        word.text = lineText(field(node, "text"), "a word's text");
        word.ms = milliseconds(field(node, "start_ms"), "a word's start_ms", true);
        word.endMs = milliseconds(field(node, "end_ms"), "a word's end_ms", false);
        // A word without letters has nothing to fill.
        if (!word.text.trimmed().isEmpty())
            words.append(word);
    }
    if (words.isEmpty())
        return words;
    QString joined;
    QString spaced;
    for (const LrcWord &word : std::as_const(words)) {
        joined += word.text;
        spaced += word.text + u' ';
    }
    if (joined.simplified() != given.simplified() && spaced.simplified() == given.simplified()) {
        for (qsizetype i = 0; i + 1 < words.size(); ++i)
            words[i].text += u' ';
    }
    // The line's text begins and ends with a word.
    qsizetype lead = 0;
    while (lead < words.first().text.size() && words.first().text[lead].isSpace())
        ++lead;
    words.first().text.remove(0, lead);
    qsizetype trail = 0;
    QString &last = words.last().text;
    while (trail < last.size() && last[last.size() - 1 - trail].isSpace())
        ++trail;
    last.chop(trail);
    return words;
}

LrcDocument documentOf(const YAML::Node &root)
{
    // An empty document times nothing.
    if (!root.IsDefined() || root.IsNull())
        return {};
    if (!root.IsMap())
        throw Refusal{QStringLiteral("it is not a map")};
    LrcDocument document;
    // yaml-cpp's nodes are references: one is chosen, never assigned to.
    const YAML::Node given = field(field(root, "metadata"), "offset_ms");
    const YAML::Node offset = given.IsDefined() ? given : field(root, "offset_ms");
    if (offset.IsDefined() && !offset.IsNull()) {
        bool isNumber = false;
        const qint64 ms =
            offset.IsScalar() ? QString::fromStdString(offset.Scalar()).toLongLong(&isNumber) : 0;
        if (!isNumber)
            throw Refusal{QStringLiteral("offset_ms is not a number")};
        document.offsetMs = lrc::clampedOffset(ms);
    }
    const YAML::Node lines = field(root, "lines");
    if (!lines.IsDefined() || lines.IsNull())
        return document;
    if (!lines.IsSequence())
        throw Refusal{QStringLiteral("its lines are not a list")};
    if (lines.size() > std::size_t(lrc::kMaxLines))
        throw Refusal{QStringLiteral("it has more than %1 lines").arg(lrc::kMaxLines)};
    QList<LrcLine> entries;
    entries.reserve(qsizetype(lines.size()));
    qsizetype wordsLeft = lrc::kMaxWords;
    for (const YAML::Node &node : lines) {
        if (!node.IsMap())
            throw Refusal{QStringLiteral("a line is not a map")};
        LrcLine line;
        line.ms = milliseconds(field(node, "start_ms"), "a line's start_ms", true);
        line.text = lineText(field(node, "text"), "a line's text").trimmed();
        line.words = wordsOf(field(node, "words"), line.text, wordsLeft);
        if (!line.words.isEmpty()) {
            line.text.clear();
            for (const LrcWord &word : std::as_const(line.words))
                line.text += word.text;
        }
        // The line's own end closes its last word when the word has none.
        const qint64 lineEnd = milliseconds(field(node, "end_ms"), "a line's end_ms", false);
        if (!line.words.isEmpty() && line.words.last().endMs < 0)
            line.words.last().endMs = lineEnd;
        entries.append(std::move(line));
    }
    document.lines = lrc::arranged(std::move(entries));
    return document;
}

} // namespace

std::optional<LrcDocument> read(QStringView text, QString *refusal)
{
    auto refuse = [refusal](const QString &why) -> std::optional<LrcDocument> {
        if (refusal)
            *refusal = why;
        return std::nullopt;
    };
    // Each character is at least one byte: a longer text is refused before it is converted.
    if (text.size() > kMaxBytes)
        return refuse(QStringLiteral("it is over %1 KiB").arg(kMaxBytes / 1024));
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() > kMaxBytes)
        return refuse(QStringLiteral("it is over %1 KiB").arg(kMaxBytes / 1024));
    const std::string yaml = bytes.toStdString();
    try {
        std::istringstream stream(yaml);
        YAML::Parser parser(stream);
        Precheck precheck;
        parser.HandleNextDocument(precheck);
        return documentOf(YAML::Load(yaml));
    } catch (const Refusal &refused) {
        return refuse(refused.why);
    } catch (const YAML::Exception &error) {
        return refuse(QStringLiteral("it is not YAML: ") + QString::fromStdString(error.msg));
    } catch (const std::exception &error) {
        return refuse(QString::fromLocal8Bit(error.what()));
    }
}

LrcDocument timedDocument(QStringView synced, QStringView lyricsfile)
{
    LrcDocument document = lrc::parse(synced);
    if (lyricsfile.isEmpty())
        return document;
    const std::optional<LrcDocument> timed = read(lyricsfile);
    if (!timed)
        return document;
    if (document.lines.isEmpty()) {
        LrcDocument own = *timed;
        own.tags = document.tags;
        own.untimed = document.untimed;
        return own;
    }
    return lrc::withWords(std::move(document), *timed);
}

QByteArray writeSynced(QStringView synced, QStringView lyricsfile, lrc::Header header)
{
    const LrcDocument document = timedDocument(synced, lyricsfile);
    header.offsetMs = document.offsetMs;
    return lrc::write(header, document);
}

} // namespace melvane::lyricsfile
