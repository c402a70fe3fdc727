/*
 * Checks DeploymentConfig, which starts from defaults() and has an INI-style text laid over it by
 * parse, or by load from a file. What it refuses is added to a list of problem texts, and each
 * value concerned keeps its default. The tests cover the [sourceN] sections with host and label,
 * the [web] and [about] keys, and the [lrclib] section that sets the base address and whether the
 * service is asked. They also cover HostPort's host[:port] syntax, how shared labels are
 * separated, how control characters are escaped in reports, and the size limit on the file.
 */
#include "model/deploymentconfig.h"
#include "model/siterules.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "support/fixtures.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

using namespace melvane;

// kSiteRules is indexed in step with config.sources, and each rule's kind decides what is checked.
// Every site other than the API and local kinds must point at a host under .invalid on port 80,
// and every label must be non-empty.
TEST(DeploymentConfig, DefaultsNameNoRealSiteAndDistinctLabels)
{
    const DeploymentConfig config = DeploymentConfig::defaults();
    QSet<QString> labels;
    for (int i = 0; i < kSourceCount; ++i) {
        const SourceSite &site = config.sources[i];
        labels.insert(site.label);
        // LRCLIB is named by [lrclib]; the song's own lyrics are on no host at all.
        if (kSiteRules[i].kind == SourceKind::Api || kSiteRules[i].kind == SourceKind::Local) {
            EXPECT_FALSE(site.label.isEmpty());
            continue;
        }
        EXPECT_TRUE(site.address.host.endsWith(QLatin1String(".invalid")))
            << site.address.host.toStdString();
        EXPECT_EQ(site.address.port, 80);
        EXPECT_FALSE(site.label.isEmpty());
    }
    // The set reaching kSourceCount shows that no two default labels are equal.
    EXPECT_EQ(labels.size(), kSourceCount);
    // The one real service is LRCLIB, over HTTPS, asked unless the deployment says no.
    EXPECT_EQ(config.sources[kLrclibSource].label, QStringLiteral("LRCLIB"));
    // The local source has a label but no host.
    EXPECT_EQ(config.sources[kLocalSource].label, QStringLiteral("This file"));
    EXPECT_EQ(config.sources[kLocalSource].address.host, QString());
    EXPECT_EQ(config.lrclibBase, QUrl(QStringLiteral("https://lrclib.net")));
    EXPECT_TRUE(config.lrclibEnabled);
}

TEST(DeploymentConfig, TheLrclibSectionNamesItsAddressAndCanTurnItOff)
{
    struct Case {
        const char *name;
        const char *ini;
        const char *base;
        bool enabled;
        int problems;
    };
    const Case cases[] = {
        {"a loopback base", "[lrclib]\nbase = http://127.0.0.1:8080/\n", "http://127.0.0.1:8080",
         true, 0},
        {"turned off", "[lrclib]\nenabled = false\n", "https://lrclib.net", false, 0},
        {"not a web address", "[lrclib]\nbase = ftp://lrclib.net\n", "https://lrclib.net", true, 1},
        {"no host", "[lrclib]\nbase = https://\n", "https://lrclib.net", true, 1},
        {"not a truth", "[lrclib]\nenabled = perhaps\n", "https://lrclib.net", true, 1},
        {"not a site section", "[source5]\nhost = x.example\n", "https://lrclib.net", true, 1},
        {"the song's own lyrics are no site", "[source6]\nhost = x.example\n", "https://lrclib.net",
         true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QString> problems;
        const DeploymentConfig config =
            DeploymentConfig::parse(QString::fromLatin1(c.ini), &problems);
        EXPECT_EQ(config.lrclibBase, QUrl(QString::fromLatin1(c.base)));
        EXPECT_EQ(config.lrclibEnabled, c.enabled);
        EXPECT_EQ(problems.size(), c.problems);
    }
}

TEST(DeploymentConfig, ReadsEverySectionAndKey)
{
    // The text mixes LF and CRLF line ends, has a ; comment line, and puts blanks around = on some
    // lines and not others. A value runs to the end of its line, commas included. Only sources 0
    // and 3 are set.
    const QString ini =
        QStringLiteral("; deployment\n"
                       "[source0]\nhost = lyrics.example.org\nlabel = Lyrics Org\n"
                       "[source3]\r\nhost=127.0.0.1:8081\r\nlabel=Listing\r\n"
                       "[web]\nsearch=search.example.org\nstore=store.example.org:8080\n"
                       "[about]\nhomepage=https://melvane.example.org/\nemail=help@example.org\n"
                       "notice=Made with care, in 2026\n");
    QList<QString> problems;
    const DeploymentConfig config = DeploymentConfig::parse(ini, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.value(0).toStdString();

    // A host with no port gets port 80, while text keeps the address as it was written.
    EXPECT_EQ(config.sources[0].address.host, QStringLiteral("lyrics.example.org"));
    EXPECT_EQ(config.sources[0].address.port, 80);
    EXPECT_EQ(config.sources[0].address.text, QStringLiteral("lyrics.example.org"));
    EXPECT_EQ(config.sources[0].label, QStringLiteral("Lyrics Org"));
    EXPECT_EQ(config.sources[3].address.host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(config.sources[3].address.port, 8081);
    EXPECT_EQ(config.sources[3].address.text, QStringLiteral("127.0.0.1:8081"));
    EXPECT_EQ(config.sources[3].label, QStringLiteral("Listing"));
    // Source 1 is not named in the file, so its label is still the default.
    EXPECT_EQ(config.sources[1].label, DeploymentConfig::defaults().sources[1].label);
    EXPECT_EQ(config.webSearch.text, QStringLiteral("search.example.org"));
    EXPECT_EQ(config.store.port, 8080);
    EXPECT_EQ(config.homepage, QStringLiteral("https://melvane.example.org/"));
    EXPECT_EQ(config.email, QStringLiteral("help@example.org"));
    EXPECT_EQ(config.notice, QStringLiteral("Made with care, in 2026"));
}

TEST(DeploymentConfig, BadLinesAreReportedAndKeepTheirDefault)
{
    // Eight problems in all. The four host lines give four: a blank in the host, port 0, port
    // 99999, and an empty port. colour is an unknown key and "no equals sign" has no = sign, which
    // makes six. [source9], with its host line, counts once, and the empty label is the eighth.
    const QString ini = QStringLiteral("[source1]\n"
                                       "host=bad host\n"
                                       "host=site.example:0\n"
                                       "host=site.example:99999\n"
                                       "host=site.example:\n"
                                       "colour=red\n"
                                       "no equals sign\n"
                                       "[source9]\nhost=x.example\n"
                                       "[source2]\nlabel=\n");
    QList<QString> problems;
    const DeploymentConfig config = DeploymentConfig::parse(ini, &problems);
    const DeploymentConfig defaults = DeploymentConfig::defaults();
    // Every host line for source 1 fails, so its address is still the default, not the last one
    // seen.
    EXPECT_EQ(config.sources[1].address.text, defaults.sources[1].address.text);
    EXPECT_EQ(config.sources[2].label, defaults.sources[2].label);
    EXPECT_EQ(problems.size(), 8);
    EXPECT_TRUE(problems.value(0).startsWith(QLatin1String("line 2:")));
}

TEST(DeploymentConfig, HostPortForms)
{
    struct Case {
        const char *name;
        const char *text;
        bool valid;
        const char *host;
        int port;
    };
    // An IPv6 host goes in square brackets, which are removed from host, and the port defaults to
    // 80 as for a name. The port must be plain digits with no sign or blank. Leading zeros are
    // allowed, so 0080 gives 80. A blank text, a path, or a second colon outside brackets is
    // refused.
    const Case cases[] = {
        {"plain", "a.example", true, "a.example", 80},
        {"with port", "a.example:8080", true, "a.example", 8080},
        {"ipv6 with port", "[::1]:81", true, "::1", 81},
        {"ipv6 without port", "[::1]", true, "::1", 80},
        {"empty", "  ", false, "", 0},
        {"path", "a.example/x", false, "", 0},
        {"two colons", "a:1:2", false, "", 0},
        {"port not a number", "a.example:http", false, "", 0},
        {"port with a plus sign", "a.example:+27102", false, "", 0},
        {"negative port", "a.example:-1", false, "", 0},
        {"blank before the port", "a.example: 80", false, "", 0},
        {"blank inside the port", "a.example:8 0", false, "", 0},
        {"ipv6 port with a sign", "[::1]:+81", false, "", 0},
        {"port with leading zeros", "a.example:0080", true, "a.example", 80},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = HostPort::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(parsed.has_value(), c.valid);
        EXPECT_EQ(parsed ? parsed->host : QString(), QString::fromLatin1(c.host));
        EXPECT_EQ(parsed ? parsed->port : 0, c.port);
    }
}

// Two sources asking for the same label: source 0 keeps "Same" and source 2's label is changed.
// The test only checks that it no longer reads "Same".
TEST(DeploymentConfig, SharedLabelsAreMadeDistinct)
{
    const DeploymentConfig config =
        DeploymentConfig::parse(QStringLiteral("[source0]\nlabel=Same\n[source2]\nlabel=Same\n"));
    EXPECT_EQ(config.sources[0].label, QStringLiteral("Same"));
    EXPECT_NE(config.sources[2].label, QStringLiteral("Same"));
}

TEST(DeploymentConfig, LoadsFromAFileAndAMissingFileGivesDefaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("melvane.conf"));
    // load on a path with no file behind it gives the defaults.
    EXPECT_EQ(DeploymentConfig::load(path).sources[4].label,
              DeploymentConfig::defaults().sources[4].label);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[source4]\nlabel=Sånger\n");
    file.close();
    // The label read back from the file must be the same string, å included.
    EXPECT_EQ(DeploymentConfig::load(path).sources[4].label, QString::fromUtf16(u"Sånger"));
}

TEST(DeploymentConfig, ControlCharactersInAReportAreEscaped)
{
    QList<QString> problems;
    DeploymentConfig::parse(QStringLiteral("[source1]\nhost=\x1b[31mred\x07\n"
                                           "[source2]\nlabel=A\x7f\u009b\n"
                                           "[source3]\nlabel=A\x7f\u009b\n"
                                           "\x1b]0;title\x07=x\n"),
                            &problems);
    EXPECT_EQ(problems, (QList<QString>{
                            QStringLiteral("line 2: not a host[:port]: \\x1B[31mred\\x07"),
                            QStringLiteral("line 7: unknown key [source3] \\x1B]0;title\\x07"),
                            QStringLiteral("sources 2 and 3 share the label \"A\\x7F\\x9B\""),
                        }));
}

TEST(DeploymentConfig, AFileOverOneMebibyteIsNotReadAndGivesTheDefaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("melvane.conf"));
    // The file is filled with newlines to exactly kMaxFileBytes, so the label line is read at the
    // limit.
    QByteArray bytes = "[source0]\nlabel=Changed\n";
    bytes += QByteArray(DeploymentConfig::kMaxFileBytes - bytes.size(), '\n');
    ASSERT_TRUE(melvane::test::writeFile(path, bytes));
    QList<QString> problems;
    EXPECT_EQ(DeploymentConfig::load(path, &problems).sources[0].label, QStringLiteral("Changed"))
        << "exactly 1 MiB is read";
    EXPECT_TRUE(problems.isEmpty());

    // One more newline puts the file over the limit, so none of it is read. The label falls back
    // to its default and a single problem says why.
    ASSERT_TRUE(melvane::test::writeFile(path, bytes + "\n"));
    EXPECT_EQ(DeploymentConfig::load(path, &problems).sources[0].label,
              DeploymentConfig::defaults().sources[0].label);
    EXPECT_EQ(problems,
              QList<QString>{QStringLiteral("larger than 1 MiB, not read; the defaults are used")});
}
