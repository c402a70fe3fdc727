/*
 * Builds the deployment settings from compiled-in defaults overlaid by an INI text. load reads the
 * file under a size cap and hands its text to parse. parse walks the lines, tracks the current
 * section and asks readerOf for the reader of each section and key. That reader checks and stores
 * the value, or returns what is wrong with it. Problems are gathered with their line numbers, and
 * after the last line makeLabelsDistinct renames repeated source labels.
 */
#include "deploymentconfig.h"

#include "model/siterules.h"
#include "platform/reporttext.h"

#include <QFile>
#include <QHash>

#include <functional>

namespace melvane {

namespace {

// Sections [source0] and on name the sites; the API source is named by [lrclib], and the song's
// own lyrics are nowhere to name.
bool isSiteSection(QStringView section)
{
    // A site section is "source" plus exactly one more character, so "source10" never counts;
    // parse lowers section names first, so "[Source2]" matches too.
    if (section.size() != 7 || !section.startsWith(QLatin1String("source")))
        return false;
    const int index = section[6].unicode() - u'0';
    // A "[sourceN]" whose rule is of any other kind is not a site section: its keys are looked up
    // in the table as "sourceN/key" and reported unknown.
    return index >= 0 && index < kSourceCount &&
           (kSiteRules[index].kind == SourceKind::Page ||
            kSiteRules[index].kind == SourceKind::Listing);
}

std::optional<bool> truthValue(QStringView value)
{
    // Case is ignored, so "Yes", "TRUE" and "1" are all true; anything outside the six words gives
    // no value.
    const QString word = value.toString().toLower();
    if (word == QLatin1String("true") || word == QLatin1String("yes") || word == QLatin1String("1"))
        return true;
    if (word == QLatin1String("false") || word == QLatin1String("no") || word == QLatin1String("0"))
        return false;
    return std::nullopt;
}

HostPort mustParse(const char *text)
{
    // Dereferences without a check, and it is called only with compiled-in texts: the rules'
    // default hosts and the literals in defaults.
    return *HostPort::parse(QString::fromLatin1(text));
}

} // namespace

DeploymentConfig DeploymentConfig::defaults()
{
    DeploymentConfig config;
    // One source per site rule, in the rules' order, which is the order the [sourceN] indexes
    // refer to; a rule with an empty default host gets a default-constructed HostPort.
    for (const SiteRule &rule : kSiteRules)
        config.sources.append({*rule.defaultHost ? mustParse(rule.defaultHost) : HostPort(),
                               QString::fromLatin1(rule.defaultLabel)});
    config.webSearch = mustParse("www.google.com");
    config.store = mustParse("musicstore.invalid");
    config.homepage = QStringLiteral("http://melvane.invalid/");
    config.email = QStringLiteral("support@melvane.invalid");
    config.notice = QStringLiteral("Melvane is yours to keep and share.");
    config.lrclibBase = QUrl(QStringLiteral("https://lrclib.net"));
    return config;
}

namespace {

// Reads one value into the configuration; returns what is wrong with it, or nothing.
using KeyReader = std::function<std::optional<QString>(DeploymentConfig &, QStringView)>;

KeyReader hostReader(HostPort DeploymentConfig::*field)
{
    // One reader per HostPort field, chosen by pointer to member; the field changes only when the
    // value parses.
    return [field](DeploymentConfig &config, QStringView value) -> std::optional<QString> {
        const std::optional<HostPort> parsed = HostPort::parse(value);
        if (!parsed)
            return QStringLiteral("not a host[:port]: %1").arg(value);
        config.*field = *parsed;
        return std::nullopt;
    };
}

KeyReader textReader(QString DeploymentConfig::*field, const char *key)
{
    // key only names the setting in the message; an empty value is refused and leaves the earlier
    // text.
    return [field, key](DeploymentConfig &config, QStringView value) -> std::optional<QString> {
        if (value.isEmpty())
            return QStringLiteral("empty value for %1").arg(QLatin1String(key));
        config.*field = value.toString();
        return std::nullopt;
    };
}

std::optional<QString> readLrclibBase(DeploymentConfig &config, QStringView value)
{
    const QUrl base(value.toString(), QUrl::StrictMode);
    const bool web =
        base.scheme() == QLatin1String("https") || base.scheme() == QLatin1String("http");
    if (!base.isValid() || !web || base.host().isEmpty())
        return QStringLiteral("not an http(s) address: %1").arg(value);
    config.lrclibBase = base.adjusted(QUrl::StripTrailingSlash);
    if (config.lrclibBase.path() == QLatin1String("/"))
        config.lrclibBase.setPath(QString());
    return std::nullopt;
}

std::optional<QString> readLrclibEnabled(DeploymentConfig &config, QStringView value)
{
    const std::optional<bool> on = truthValue(value);
    if (!on)
        return QStringLiteral("not true or false: %1").arg(value);
    config.lrclibEnabled = *on;
    return std::nullopt;
}

// The reader of a key in a section; nullptr for a key the file may not hold.
KeyReader readerOf(const QString &section, const QString &key)
{
    // Site sections accept host and label only; any other key there returns nullptr and never
    // reaches the table below.
    if (isSiteSection(section)) {
        const int index = section[6].unicode() - u'0';
        if (key == QLatin1String("host"))
            return [index](DeploymentConfig &config, QStringView value) -> std::optional<QString> {
                const std::optional<HostPort> parsed = HostPort::parse(value);
                if (!parsed)
                    return QStringLiteral("not a host[:port]: %1").arg(value);
                config.sources[index].address = *parsed;
                return std::nullopt;
            };
        if (key == QLatin1String("label"))
            return [index](DeploymentConfig &config, QStringView value) -> std::optional<QString> {
                if (value.isEmpty())
                    return QStringLiteral("empty value for label");
                config.sources[index].label = value.toString();
                return std::nullopt;
            };
        return nullptr;
    }
    // Built on the first call; its keys are "section/key", both lower case, as parse lowers them.
    static const QHash<QString, KeyReader> readers = {
        {QStringLiteral("web/search"), hostReader(&DeploymentConfig::webSearch)},
        {QStringLiteral("web/store"), hostReader(&DeploymentConfig::store)},
        {QStringLiteral("lrclib/base"), readLrclibBase},
        {QStringLiteral("lrclib/enabled"), readLrclibEnabled},
        {QStringLiteral("about/homepage"), textReader(&DeploymentConfig::homepage, "homepage")},
        {QStringLiteral("about/email"), textReader(&DeploymentConfig::email, "email")},
        {QStringLiteral("about/notice"), textReader(&DeploymentConfig::notice, "notice")},
    };
    // A pair missing from the table gives an empty function, which parse reports as an unknown
    // key.
    return readers.value(section + u'/' + key);
}

// Two boxes and two rows of one caption could not be told apart by the person.
void makeLabelsDistinct(DeploymentConfig &config, QList<QString> *problems)
{
    // Each label is compared only with the earlier ones, as they stand after their own renaming,
    // and at the first match the later source gets its index added: labels "A", "B", "A" end as
    // "A", "B", "A (2)", with one problem naming sources 0 and 2.
    for (int i = 1; i < int(config.sources.size()); ++i) {
        for (int j = 0; j < i; ++j) {
            if (config.sources[i].label != config.sources[j].label)
                continue;
            if (problems)
                problems->append(QStringLiteral("sources %1 and %2 share the label \"%3\"")
                                     .arg(j)
                                     .arg(i)
                                     .arg(escapedForReport(config.sources[i].label)));
            config.sources[i].label = QStringLiteral("%1 (%2)").arg(config.sources[i].label).arg(i);
            break;
        }
    }
}

} // namespace

DeploymentConfig DeploymentConfig::parse(QStringView ini, QList<QString> *problems)
{
    DeploymentConfig config = defaults();
    auto complain = [problems](int lineNumber, const QString &what) {
        if (problems)
            problems->append(
                QStringLiteral("line %1: %2").arg(lineNumber).arg(escapedForReport(what)));
    };

    QString section;
    int lineNumber = 0;
    for (QStringView line : ini.split(u'\n')) {
        ++lineNumber;
        // Trimming also drops a CR, so CR LF text reads like LF text; ';' or '#' starts a comment
        // only at the beginning of a line.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']')) {
                complain(lineNumber, QStringLiteral("unclosed section name"));
                // The section is cleared, so every key up to the next good header is reported
                // unknown rather than stored into the section before it.
                section.clear();
                continue;
            }
            section = line.mid(1, line.size() - 2).trimmed().toString().toLower();
            continue;
        }
        // Only the first '=' splits, so a value may itself hold '='. The key is lowered, while the
        // value is trimmed but keeps its case. A key given twice ends with its later good value.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) {
            complain(lineNumber, QStringLiteral("expected key=value"));
            continue;
        }
        const QString key = line.left(equals).trimmed().toString().toLower();
        const KeyReader read = readerOf(section, key);
        if (!read)
            complain(lineNumber, QStringLiteral("unknown key [%1] %2").arg(section, key));
        else if (const std::optional<QString> wrong = read(config, line.mid(equals + 1).trimmed()))
            complain(lineNumber, *wrong);
    }
    // Runs after every line, so a label set anywhere in the file is compared with all the others.
    makeLabelsDistinct(config, problems);
    return config;
}

DeploymentConfig DeploymentConfig::load(const QString &path, QList<QString> *problems)
{
    QFile file(path);
    // A file that cannot be opened gives the defaults with no problem recorded.
    if (!file.open(QIODevice::ReadOnly))
        return defaults();
    // Read with a limit rather than trusting the size: a pipe or a device has none.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    // Reading one byte past the limit tells a file of exactly kMaxFileBytes, which is used, from a
    // larger one.
    if (bytes.size() > kMaxFileBytes) {
        if (problems)
            problems->append(QStringLiteral("larger than 1 MiB, not read; the defaults are used"));
        return defaults();
    }
    return parse(QString::fromUtf8(bytes), problems);
}

} // namespace melvane
