/*
 * Builds the HTTP request for each lyrics site. Each site index has its own list of rewrite rules
 * for the artist and song, and apply runs them in order. buildRequestPath then fills the rewritten
 * names into the site's path template. buildRequest wraps that path in a fixed HTTP/1.0 GET with
 * the given user agent and host.
 */
#include "requestbuilder.h"

#include "model/sourcetable.h"
#include "platform/codec1252.h"

#include <initializer_list>

namespace melvane {

namespace {

// One rewrite step; LowerCase and RemoveDigits ignore from and to.
struct Rule {
    enum Kind { Replace, LowerCase, RemoveDigits } kind = Replace;
    const char16_t *from = nullptr;
    const char16_t *to = nullptr; // nullptr removes; a percent code is made from `from`
    // When set, to is ignored and the first character of from becomes its percent code.
    bool percent = false;
};

Rule swap(const char16_t *from, const char16_t *to)
{
    return {Rule::Replace, from, to, false};
}
Rule drop(const char16_t *from)
{
    return {Rule::Replace, from, u"", false};
}
Rule encode(const char16_t *from)
{
    return {Rule::Replace, from, nullptr, true};
}
constexpr Rule lowerCase()
{
    return {Rule::LowerCase};
}
constexpr Rule removeDigits()
{
    return {Rule::RemoveDigits};
}

// Rules run in list order, each on the result of the one before, so a later rule sees what earlier
// ones left.
QString apply(QString value, std::initializer_list<Rule> rules)
{
    for (const Rule &rule : rules) {
        switch (rule.kind) {
        case Rule::LowerCase:
            value = value.toLower();
            break;
        case Rule::RemoveDigits:
            for (char16_t digit = u'0'; digit <= u'9'; ++digit)
                value.remove(QChar(digit));
            break;
        case Rule::Replace: {
            const QString from = QString::fromUtf16(rule.from);
            const QString to =
                rule.percent ? percentCode(from.front()) : QString::fromUtf16(rule.to);
            value.replace(from, to);
            break;
        }
        }
    }
    return value;
}

// The twelve steps source 4 runs on both names.
QString source4Value(const QString &value)
{
    return apply(value, {lowerCase(), swap(u"å", u"a"), swap(u"ä", u"a"), swap(u"ö", u"o"),
                         drop(u"("), drop(u")"), drop(u","), drop(u"."), swap(u" ", u"-"),
                         drop(u"~"), drop(u"'"), drop(u"?")});
}

QString source2Artist(const QString &value)
{
    return apply(value, {drop(u" "), lowerCase(), drop(u"å"), drop(u"ä"), drop(u"ö")});
}

QString source2Song(const QString &value)
{
    return apply(value, {drop(u" "), lowerCase(), drop(u"å"), drop(u"ä"), drop(u"ö"), drop(u"'"),
                         removeDigits(), drop(u"-"), drop(u"."), drop(u",")});
}

void replaceFirst(QString &path, const QString &placeholder, const QString &value)
{
    const qsizetype at = path.indexOf(placeholder);
    // A missing placeholder leaves the path as it is; only the first occurrence is ever filled.
    if (at >= 0)
        path.replace(at, placeholder.size(), value);
}

} // namespace

QString percentCode(QChar c)
{
    // QString::number in base 16 drops leading zeros, so a byte of 10 would give "%A".
    const auto byte = static_cast<unsigned char>(codec1252::byteOf(c.unicode()));
    return QLatin1Char('%') + QString::number(byte, 16).toUpper();
}

QString buildRequestPath(int index, const QString &artist, const QString &song)
{
    QString artistValue;
    QString songValue;
    switch (index) {
    case 0:
        artistValue = apply(artist, {swap(u" ", u"-")});
        // Example: "Hello, World" becomes "Hello,-World", then "Hello-World".
        songValue = apply(song, {swap(u" ", u"-"), drop(u",")});
        break;
    case 1:
        artistValue = apply(artist, {encode(u"å"), encode(u"ä"), encode(u"ö"), swap(u" ", u"-")});
        songValue = apply(song, {encode(u"å"), encode(u"ä"), encode(u"ö"), drop(u"'"),
                                 swap(u" ", u"-"), drop(u"."), drop(u",")});
        break;
    case 2:
        artistValue = source2Artist(artist);
        // Example song: "Don't Stop 2" becomes "Don'tStop2", then "don'tstop2", then "dontstop2",
        // and finally "dontstop".
        songValue = source2Song(song);
        break;
    case 3:
        // This site's path takes only the song, so artistValue stays empty.
        songValue =
            apply(song, {swap(u" ", u"+"), encode(u"å"), encode(u"ä"), encode(u"ö"), encode(u",")});
        break;
    case 4:
        // Example: "Hello (Live)" becomes "hello (live)", then "hello live", then "hello-live".
        artistValue = source4Value(artist);
        songValue = source4Value(song);
        break;
    default:
        // An unknown index gives an empty path.
        return {};
    }

    QString path = SourceTable::pathTemplate(index);
    // The listing names the song alone; SONG is also the end of THESONG. Which one is the
    // template's own, not what an artist filled in ("THESONG" is a name like any other).
    const QString songPlaceholder = path.contains(QStringLiteral("THESONG"))
                                        ? QStringLiteral("THESONG")
                                        : QStringLiteral("SONG");
    // FIRST takes the first character of the unrewritten artist, lower-cased; an empty artist
    // fills it with nothing.
    replaceFirst(path, QStringLiteral("FIRST"), artist.left(1).toLower());
    replaceFirst(path, QStringLiteral("ARTIST"), artistValue);
    replaceFirst(path, songPlaceholder, songValue);

    // A control character in a name (a player title can carry one) would split the request.
    path.removeIf([](QChar c) { return c.unicode() < 32; });
    return path;
}

QString buildRequest(const QString &path, const QString &userAgent, const QString &host)
{
    static const QString kLineEnd = QStringLiteral("\r\n");
    // The final kLineEnd adds the empty line that ends the headers.
    return QStringLiteral("GET ") + path + QStringLiteral(" HTTP/1.0") + kLineEnd +
           QStringLiteral("Accept: text/html, text/plain") + kLineEnd +
           QStringLiteral("Accept-Encoding: text/html, text/plain") + kLineEnd +
           QStringLiteral("Accept-Language: en") + kLineEnd + QStringLiteral("User-Agent: ") +
           userAgent + kLineEnd + QStringLiteral("Host: ") + host + kLineEnd +
           QStringLiteral("Connection: Close") + kLineEnd + kLineEnd;
}

} // namespace melvane
