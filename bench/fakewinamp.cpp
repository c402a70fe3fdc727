// Opens a window of the player's class with the title given, and keeps it until killed. With a
// class name after the title, the window is of that class instead: another program's window.
#include "player/x11window.h"

#include <QString>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QByteArray instanceAndClass("winamp\0Winamp v1.x\0", 19);
    if (argc > 2)
        instanceAndClass = QByteArray(argv[2]) + '\0' + QByteArray(argv[2]) + '\0';
    melvane::test::X11Window window(instanceAndClass);
    if (!window.ok()) {
        std::fprintf(stderr, "fake_winamp: no X server on DISPLAY\n");
        return 1;
    }
    window.setTitle(QString::fromUtf8(argc > 1 ? argv[1] : "1. Some Band - Hello - Winamp"));
    for (;;)
        pause();
}
