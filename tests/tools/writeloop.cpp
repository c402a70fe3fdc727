// Writes a file over and over, between two known contents, until it is killed: the crash-safety
// test kills it at random moments and looks at what is left.
//   writeloop cache PATH     two 8 MiB cache files
//   writeloop settings DIR   settings.ini of two different states of the windows
#include "app/settings.h"
#include "results/lyricscache.h"
#include "search/searchengine.h"
#include "support/recordingshell.h"
#include "support/scriptedwindowprompts.h"
#include "ui/searchwindow.h"

#include <QApplication>

#include <cstdio>

using namespace melvane;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QByteArray mode = argv[1];
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (mode == "cache") {
        const QByteArray a(8 * 1024 * 1024, 'a');
        const QByteArray b(8 * 1024 * 1024, 'b');
        std::puts("ready");
        std::fflush(stdout);
        for (;;) {
            writeLyricsCache(path, a);
            writeLyricsCache(path, b);
        }
    }
    test::ScriptedWindowPrompts prompts;
    test::RecordingShell shell;
    SearchEngine engine(SourceTable(), ProgramFolder(path, path), prompts);
    SearchWindow search(engine, prompts, shell, DeploymentConfig::defaults());
    const QString settings = path + QStringLiteral("/settings.ini");
    std::puts("ready");
    std::fflush(stdout);
    for (bool ticked = false;; ticked = !ticked) {
        search.setOption(OptionBox::OnlyHighRelevancy,
                         ticked ? BoxState::Checked : BoxState::Unchecked);
        saveSettings(search, settings);
    }
}
