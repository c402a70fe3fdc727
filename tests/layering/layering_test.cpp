// The folders of src/ stand on floors, and a file includes only from its own floor or below:
//   platform < model < player = results < search = library < ui < app.
// No circle runs between folders, and no file is longer than 700 lines. Read from the
// `#include "…"` lines of the sources themselves; nothing is built or run.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

constexpr int kMaxLines = 700;

const QHash<QString, int> kFloors{
    {QStringLiteral("platform"), 0}, {QStringLiteral("model"), 1},  {QStringLiteral("player"), 2},
    {QStringLiteral("results"), 2},  {QStringLiteral("search"), 3}, {QStringLiteral("library"), 3},
    {QStringLiteral("ui"), 4},       {QStringLiteral("app"), 5},
};

struct Include {
    QString file;   // as "folder/name.cpp"
    int line = 0;   // from 1
    QString target; // as "folder/name.h"

    QString text() const
    {
        return file + QLatin1Char(':') + QString::number(line) + QStringLiteral(" includes ") +
               target;
    }
};

// Includes that run back up while being mended, listed so the suite stays green meanwhile. An
// entry that no longer holds fails the test, so the list only shrinks. None today.
const QList<QPair<QString, QString>> kRunningBackUp{};

// Files over the limit, being split. The same rule: one that has come under it is taken off.
const QStringList kLongFiles{};

QString folderOf(const QString &file)
{
    return file.section(QLatin1Char('/'), 0, 0);
}

// Every source file of the tree, as "folder/name", with its text.
QMap<QString, QByteArray> readSources(const QString &root)
{
    QMap<QString, QByteArray> sources;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            sources.insert(QDir(root).relativeFilePath(path), file.readAll());
    }
    return sources;
}

// The includes between sources of the tree. "name.h" is the including file's folder's when it
// is there; "folder/name.h" names a folder of src/. Anything else (a generated moc file, a
// library's header in quotes) is not a source of the tree.
QList<Include> includesOf(const QMap<QString, QByteArray> &sources)
{
    static const QRegularExpression kInclude(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    QList<Include> includes;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        const QList<QByteArray> lines = it.value().split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QRegularExpressionMatch match = kInclude.match(QString::fromUtf8(lines[i]));
            if (!match.hasMatch())
                continue;
            QString target = match.captured(1);
            if (!target.contains(QLatin1Char('/')))
                target = folderOf(it.key()) + QLatin1Char('/') + target;
            if (sources.contains(target))
                includes.append({it.key(), int(i + 1), target});
        }
    }
    return includes;
}

int lineCount(const QByteArray &text)
{
    const int breaks = int(text.count('\n'));
    return text.isEmpty() || text.endsWith('\n') ? breaks : breaks + 1;
}

struct Findings {
    QStringList unknownFolders; // a folder with no floor
    QStringList runningBackUp;  // includes from a lower floor to a higher one
    QStringList mended;         // listed as running back up, but no longer there
    QStringList circles;        // folders that include each other round
    QStringList tooLong;        // files over the limit
    QStringList splitAlready;   // listed as long, but no longer
};

bool isListedBackUp(const Include &include)
{
    return kRunningBackUp.contains({include.file, include.target});
}

// Strongly connected folders (Tarjan), each with the includes that tie it.
QStringList circlesOf(const QList<Include> &includes)
{
    QMap<QString, QMap<QString, QStringList>> edges; // from -> to -> includes
    for (const Include &include : includes) {
        const QString from = folderOf(include.file);
        const QString to = folderOf(include.target);
        if (from != to && !isListedBackUp(include))
            edges[from][to].append(include.text());
    }
    QHash<QString, int> index;
    QHash<QString, int> low;
    QStringList stack;
    QSet<QString> onStack;
    QStringList circles;
    int next = 0;
    std::function<void(const QString &)> visit = [&](const QString &folder) {
        index[folder] = low[folder] = next++;
        stack.append(folder);
        onStack.insert(folder);
        for (const QString &to : edges.value(folder).keys()) {
            if (!index.contains(to)) {
                visit(to);
                low[folder] = std::min(low[folder], low[to]);
            } else if (onStack.contains(to)) {
                low[folder] = std::min(low[folder], index[to]);
            }
        }
        if (low[folder] != index[folder])
            return;
        QStringList members;
        QString member;
        do {
            member = stack.takeLast();
            onStack.remove(member);
            members.prepend(member);
        } while (member != folder);
        if (members.size() < 2)
            return;
        std::sort(members.begin(), members.end());
        QStringList ties;
        for (const QString &from : members)
            for (const QString &to : members)
                ties += edges.value(from).value(to);
        circles.append(members.join(QStringLiteral(" <-> ")) + QStringLiteral(": ") +
                       ties.join(QStringLiteral("; ")));
    };
    QStringList folders;
    for (const Include &include : includes)
        folders << folderOf(include.file) << folderOf(include.target);
    folders.removeDuplicates();
    std::sort(folders.begin(), folders.end());
    for (const QString &folder : std::as_const(folders)) {
        if (!index.contains(folder))
            visit(folder);
    }
    return circles;
}

Findings look(const QString &root)
{
    const QMap<QString, QByteArray> sources = readSources(root);
    const QList<Include> includes = includesOf(sources);
    Findings found;
    for (const QString &file : sources.keys()) {
        const QString folder = folderOf(file);
        if (!file.contains(QLatin1Char('/')) || !kFloors.contains(folder))
            found.unknownFolders << file;
    }
    found.unknownFolders.removeDuplicates();
    QSet<QPair<QString, QString>> backUp;
    for (const Include &include : includes) {
        const int from = kFloors.value(folderOf(include.file), -1);
        const int to = kFloors.value(folderOf(include.target), -1);
        if (from < 0 || to <= from)
            continue;
        backUp.insert({include.file, include.target});
        if (!isListedBackUp(include))
            found.runningBackUp << include.text();
    }
    for (const auto &listed : kRunningBackUp) {
        if (!backUp.contains(listed))
            found.mended << listed.first + QStringLiteral(" no longer includes ") + listed.second;
    }
    found.circles = circlesOf(includes);
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        const int lines = lineCount(it.value());
        if (lines > kMaxLines && !kLongFiles.contains(it.key()))
            found.tooLong << it.key() + QStringLiteral(": ") + QString::number(lines) +
                                 QStringLiteral(" lines");
    }
    for (const QString &listed : kLongFiles) {
        if (!sources.contains(listed) || lineCount(sources[listed]) <= kMaxLines)
            found.splitAlready << listed;
    }
    return found;
}

std::string listed(const QStringList &lines)
{
    return ("\n  " + lines.join(QStringLiteral("\n  "))).toStdString();
}

// The tree of the program itself.
class SourceTree : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_found = look(QStringLiteral(MELVANE_SOURCE_DIR "/src")); }
    static Findings s_found;
};
Findings SourceTree::s_found;

TEST_F(SourceTree, EveryFolderStandsOnAFloor)
{
    EXPECT_TRUE(s_found.unknownFolders.isEmpty())
        << "give these a floor in kFloors:" << listed(s_found.unknownFolders);
}

TEST_F(SourceTree, NoIncludeRunsBackUp)
{
    EXPECT_TRUE(s_found.runningBackUp.isEmpty())
        << "a lower folder includes a higher one:" << listed(s_found.runningBackUp);
    EXPECT_TRUE(s_found.mended.isEmpty())
        << "mended; take these off kRunningBackUp:" << listed(s_found.mended);
}

TEST_F(SourceTree, NoCircleBetweenFolders)
{
    EXPECT_TRUE(s_found.circles.isEmpty())
        << "folders that include each other round:" << listed(s_found.circles);
}

TEST_F(SourceTree, NoFileOverSevenHundredLines)
{
    EXPECT_TRUE(s_found.tooLong.isEmpty())
        << "over " << kMaxLines << " lines:" << listed(s_found.tooLong);
    EXPECT_TRUE(s_found.splitAlready.isEmpty())
        << "split already; take these off kLongFiles:" << listed(s_found.splitAlready);
}

// The check itself, on small trees made for the purpose: each row one fault it must name.
struct TreeCase {
    const char *name;
    QMap<QString, QByteArray> files;
    std::function<QStringList(const Findings &)> finding;
    QString expected; // what the finding names; empty: nothing
};

QByteArray linesOf(int count)
{
    return QByteArray("x\n").repeated(count);
}

TEST(LayeringCheck, NamesEachFault)
{
    const QList<TreeCase> cases{
        {"same folder and lower floors are fine",
         {{"model/a.h", "#include \"platform/b.h\"\n#include \"c.h\"\n"},
          {"model/c.h", ""},
          {"platform/b.h", ""}},
         [](const Findings &f) { return f.runningBackUp + f.circles + f.tooLong; },
         {}},
        {"a lower folder includes a higher one",
         {{"platform/a.cpp", "// x\n#include \"model/b.h\"\n"}, {"model/b.h", ""}},
         [](const Findings &f) { return f.runningBackUp; },
         "platform/a.cpp:2 includes model/b.h"},
        {"a same-floor circle",
         {{"player/a.h", "#include \"results/b.h\"\n"},
          {"results/b.h", "#include \"player/c.h\"\n"},
          {"player/c.h", ""}},
         [](const Findings &f) { return f.circles; },
         "player <-> results: player/a.h:1 includes results/b.h; results/b.h:1 includes "
         "player/c.h"},
        {"an include of a generated file is not a source",
         {{"search/a.cpp", "#include \"moc_a.cpp\"\n#include \"ui/none.h\"\n"}},
         [](const Findings &f) { return f.runningBackUp; },
         {}},
        {"a file of 701 lines",
         {{"model/long.cpp", linesOf(701)}, {"model/short.cpp", linesOf(700)}},
         [](const Findings &f) { return f.tooLong; },
         "model/long.cpp: 701 lines"},
        {"a last line without its end counts",
         {{"model/long.cpp", linesOf(700) + "x"}},
         [](const Findings &f) { return f.tooLong; },
         "model/long.cpp: 701 lines"},
        {"a folder with no floor",
         {{"extras/a.h", ""}},
         [](const Findings &f) { return f.unknownFolders; },
         "extras/a.h"},
    };
    for (const TreeCase &row : cases) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        for (auto it = row.files.cbegin(); it != row.files.cend(); ++it) {
            ASSERT_TRUE(QDir(root.path()).mkpath(folderOf(it.key())));
            QFile file(root.filePath(it.key()));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(it.value());
        }
        const QStringList found = row.finding(look(root.path()));
        const QStringList expected =
            row.expected.isEmpty() ? QStringList() : QStringList{row.expected};
        EXPECT_EQ(found, expected) << row.name << ":" << listed(found);
    }
}

} // namespace
