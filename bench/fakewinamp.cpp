// Opens a window of the player's class with the title given, and keeps it until killed.
#include "player/x11window.h"

#include <QString>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    melvane::test::X11Window window;
    if (!window.ok()) {
        std::fprintf(stderr, "fake_winamp: no X server on DISPLAY\n");
        return 1;
    }
    window.setTitle(QString::fromUtf8(argc > 1 ? argv[1] : "1. Some Band - Hello - Winamp"));
    for (;;)
        pause();
}
