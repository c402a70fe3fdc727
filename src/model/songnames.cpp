/*
 * Reduces song titles and artist names to forms in which one song, named differently by players or
 * sources, compares equal. tidyTitle takes off an audio file ending, bracketed parts that name a
 * recording or a featured artist, a dash part that names the recording, and a trailing "feat."
 * part. tidyArtist cuts a featured tail, comparable keeps only lower-case letters and digits, and
 * sameSong chains these with a length check. splitArtistTitle and localFileTitle take names from
 * "Artist - Title" text and from a local file's URL. Each pattern is built once, on first use.
 */
#include "songnames.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <cstdlib>

namespace melvane::songnames {

namespace {

// Words that name a recording of a song rather than the song: its lyrics are the same.
const QRegularExpression &versionWords()
{
    // Matches whole words only, so "Lively" does not match; any four-digit year from 1900 to 2099
    // counts as well.
    static const QRegularExpression pattern(
        QStringLiteral("\\b(?:remastered|remaster|live|radio edit|single version|album version|"
                       "deluxe|mono|stereo|demo|(?:19|20)\\d\\d)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return pattern;
}

// "feat. X", "ft. X", "featuring X"; in brackets also "with X".
const QRegularExpression &featuredStart()
{
    // Only matched against a bracket's inside, which is where "with" applies; "ft" needs its dot,
    // "feat" does not.
    static const QRegularExpression pattern(QStringLiteral("^(?:feat\\.?|ft\\.|featuring|with)\\s"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &featuredTail()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\s+(?:feat\\.?|ft\\.|featuring)\\s.*$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &bracketed()
{
    // Matches an innermost bracket pair together with the blanks before it; the two brackets need
    // not be of the same kind.
    static const QRegularExpression pattern(QStringLiteral("\\s*[(\\[]([^()\\[\\]]*)[)\\]]"));
    return pattern;
}

const QRegularExpression &dashes()
{
    // A dash counts only with blanks on both sides, so "Jay-Z" is not split.
    static const QRegularExpression pattern(QStringLiteral("\\s+[-\u2013\u2014]\\s+"));
    return pattern;
}

const QRegularExpression &trackNumber()
{
    // "03. " and "7 - " match; a four-digit start such as "1999 -" does not.
    static const QRegularExpression pattern(QStringLiteral("^\\d{1,3}\\s*[-.]?\\s+"));
    return pattern;
}

bool namesRecording(const QString &part)
{
    return versionWords().match(part).hasMatch();
}

QString withoutAudioEnding(QString name)
{
    static const QRegularExpression ending(
        QStringLiteral("\\.(?:mp3|flac|ogg|oga|opus|m4a|aac|wma|wav|aiff?|ape|wv|mpc)$"),
        QRegularExpression::CaseInsensitiveOption);
    // "Song.mp3" becomes "Song"; an ending that is not listed stays.
    name.remove(ending);
    return name.trimmed();
}

} // namespace

QString comparable(const QString &name)
{
    QString kept;
    kept.reserve(name.size());
    // "AC/DC" becomes "acdc"; letters of any script are kept.
    for (const QChar c : name.toLower()) {
        if (c.isLetterOrNumber())
            kept.append(c);
    }
    return kept;
}

QString tidyTitle(const QString &title)
{
    const QString given = title.trimmed();
    QString text = withoutAudioEnding(given);

    // Brackets that hold only a recording's words or a featured artist.
    QString kept;
    qsizetype from = 0;
    QRegularExpressionMatchIterator groups = bracketed().globalMatch(text);
    while (groups.hasNext()) {
        const QRegularExpressionMatch group = groups.next();
        const QString inside = group.captured(1).trimmed();
        if (!namesRecording(inside) && !featuredStart().match(inside).hasMatch())
            continue;
        // The text before each removed group is carried into kept, and groups that stay are copied
        // along with it, so "Song (Live) [Acoustic]" keeps "[Acoustic]".
        kept += text.mid(from, group.capturedStart() - from);
        from = group.capturedEnd();
    }
    text = (kept + text.mid(from)).trimmed();

    // "Song - 2011 Remaster", "Song - Live at the Hall": a part after a dash that names the
    // recording ends the title. "Dash - Dash" stays whole.
    QList<QRegularExpressionMatch> found;
    for (QRegularExpressionMatchIterator it = dashes().globalMatch(text); it.hasNext();)
        found.append(it.next());
    for (qsizetype i = 0; i < found.size(); ++i) {
        // Each part runs to the next dash or to the end. The first part that names a recording
        // cuts the title at its dash, so "Song - Live - Part 2" gives "Song".
        const qsizetype end = i + 1 < found.size() ? found[i + 1].capturedStart() : text.size();
        const qsizetype start = found[i].capturedEnd();
        if (namesRecording(text.mid(start, end - start))) {
            text.truncate(found[i].capturedStart());
            break;
        }
    }
    text.remove(featuredTail());
    text = text.simplified();
    // When everything was taken off, as with "(Live)", the trimmed given title is returned.
    return text.isEmpty() ? given : text;
}

QString tidyArtist(const QString &artist)
{
    QString text = artist.trimmed();
    static const QRegularExpression featured(
        QStringLiteral("\\s*[(\\[]?\\s*\\b(?:feat\\.?|ft\\.|featuring)\\s.*$"),
        QRegularExpression::CaseInsensitiveOption);
    const qsizetype at = text.indexOf(featured);
    // Only a tail after some text is cut, so a name that starts with "feat." stays whole.
    if (at > 0)
        text.truncate(at);
    return text.simplified();
}

bool splitArtistTitle(const QString &text, QString *artist, QString *title)
{
    QString name = withoutAudioEnding(text);
    if (const QRegularExpressionMatch number = trackNumber().match(name); number.hasMatch()) {
        const QString rest = name.mid(number.capturedEnd());
        // The number goes only when a dash remains after it: "03. Artist - Song.flac" splits into
        // "Artist" and "Song", while "12 - Song" keeps its number and splits into "12" and "Song".
        if (dashes().match(rest).hasMatch())
            name = rest;
    }
    const QRegularExpressionMatch dash = dashes().match(name);
    if (!dash.hasMatch())
        return false;
    // The first dash splits, so "A - B - C" gives the artist "A" and the title "B - C"; the
    // outputs are written only when true is returned.
    const QString left = name.left(dash.capturedStart()).trimmed();
    const QString right = name.mid(dash.capturedEnd()).trimmed();
    if (left.isEmpty() || right.isEmpty())
        return false;
    *artist = left;
    *title = right;
    return true;
}

QString localFileTitle(const QString &url)
{
    const QUrl address(url);
    if (!address.isLocalFile())
        return {};
    // completeBaseName drops only the last suffix, so "Artist - Song.mp3" gives "Artist - Song".
    return QFileInfo(address.toLocalFile()).completeBaseName().trimmed();
}

bool lengthsAgree(int seconds, int otherSeconds)
{
    // A length of 0 or less on either side is unknown and agrees with anything.
    return seconds <= 0 || otherSeconds <= 0 ||
           std::abs(seconds - otherSeconds) <= kLengthToleranceSeconds;
}

bool sameSong(const SongNames &a, const SongNames &b)
{
    const QString title = comparable(tidyTitle(a.title));
    // An empty comparable title never matches, while two empty artists do.
    return !title.isEmpty() && title == comparable(tidyTitle(b.title)) &&
           comparable(tidyArtist(a.artist)) == comparable(tidyArtist(b.artist)) &&
           lengthsAgree(a.seconds, b.seconds);
}

} // namespace melvane::songnames
