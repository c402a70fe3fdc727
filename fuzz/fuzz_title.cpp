// The player title parse and the split on any title.
#include "platform/codec1252.h"
#include "player/playerstate.h"
#include "player/playerwatch.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Each input starts from a fresh PlayerState, so nothing from one run reaches the next.
    melvane::PlayerState player;
    // The same bytes reach fetchname twice: read as UTF-8 through the title parse, then decoded by
    // codec1252 and set as the song directly, without the parse.
    player.winampSong = melvane::parseWinampTitle(
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    melvane::fetchname(player);
    player.winampSong = melvane::codec1252::toUnicode(QByteArrayView(data, qsizetype(size)));
    melvane::fetchname(player);
    return 0;
}
