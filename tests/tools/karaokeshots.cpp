// Lyrics timed word by word following a fake MPRIS player under a window manager, with the
// lyrics on the desktop below: the whole screen saved with a line half sung, with a line and its
// translation under it, and with the status after Shift+Alt+Right. Needs the private session
// bus: run by scripts/karaoke-screenshots.sh.
#include "followingscene.h"
#include "player/lrc.h"
#include "ui/desktopline.h"
#include "ui/lyricsfollow.h"

#include <QApplication>
#include <QTest>
#include <QTextEdit>

#include <cstdio>
#include <iterator>

using namespace melvane;
using namespace melvane::test;

namespace {

constexpr qint64 kLineMs = 4000;
constexpr qint64 kWordMs = 450;

// Each line, and (from the fifth on) its translation.
const std::pair<const char *, const char *> kLines[] = {
    {"Morning comes in grey", nullptr},
    {"Kettle on the stove", nullptr},
    {"Windows full of rain", nullptr},
    {"Nobody to call", nullptr},
    {"Hello, hello", "Bonjour, bonjour"},
    {"Is anybody there", "Y a-t-il quelqu'un"},
    {"Only the stair", "Rien que l'escalier"},
    {"Letters on the mat", "Des lettres sur le paillasson"},
    {"Names I used to know", "Des noms que je connaissais"},
    {"Footsteps in the snow", "Des pas dans la neige"},
    {"Evening turning blue", "Le soir devient bleu"},
    {"Lamps along the street", "Des lampes le long de la rue"},
    {"Someone at the door", "Quelqu'un \u00e0 la porte"},
    {"Goodbye", "Au revoir"},
};

QByteArray lrclibTrack()
{
    QString synced;
    qint64 at = 1000;
    for (const auto &[line, translation] : kLines) {
        synced += lrc::stamp(at);
        qint64 word = at;
        for (const QString &text : QString::fromLatin1(line).split(u' ')) {
            synced += lrc::wordStamp(word) + text + u' ';
            word += kWordMs;
        }
        synced.chop(1);
        synced += u'\n';
        if (translation)
            synced += lrc::stamp(at) + QString::fromUtf8(translation) + u'\n';
        at += kLineMs;
    }
    return helloTrack(synced);
}

bool run()
{
    // Line 2 from 9 s, its words 450 ms apart: at 9.6 s two of its four are sung.
    FollowingScene scene;
    if (!scene.set(lrclibTrack(), 9'600'000))
        return false;
    SearchEngine &engine = *scene.engine;
    FakeMprisPlayer &player = *scene.player;
    LyricsWindow &window = *scene.window;
    DesktopLine desktop(window.following());
    DesktopLineLook look = desktop.look();
    look.hideWhenIdle = false;
    look.geometry = QRect(60, 560, 900, 110);
    desktop.setLook(look);
    desktop.setWanted(true);
    engine.startSearch(QStringLiteral("Some Band"), QStringLiteral("Hello"));
    if (!waitUntil(
            [&] {
                return window.follow().currentLine() == 2 && window.follow().currentWord() == 1;
            },
            5000))
        return fail("the lyrics did not follow the player");
    bool ok = shoot("karaoke-half-sung");

    // "Names I used to know", under it its translation: three words of five sung.
    player.seek(34'000'000);
    if (!waitUntil([&] { return window.follow().currentLine() == 8; }, 5000))
        return fail("the seek was not followed");
    ok = shoot("karaoke-translation") && ok;

    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        std::printf("the lyrics window did not become active\n");
    QTest::keyClick(window.findChild<QTextEdit *>(QStringLiteral("Text1")), Qt::Key_Right,
                    Qt::ShiftModifier | Qt::AltModifier);
    return shoot("karaoke-all-songs-fix") && ok;
}

} // namespace

int main(int argc, char **argv)
{
    prepareEnvironment();
    QApplication app(argc, argv);
    takeScreenFolder(argc, argv);
    return run() ? 0 : 1;
}
