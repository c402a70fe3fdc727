#include "library/tracktable.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

using namespace melvane;

namespace {

// Names and tags are kept packed: each comes back as it went in, whatever its length or its
// characters, beside the rows before and after it.
TEST(TrackTable, EveryNameAndTagComesBackAsItWasGiven)
{
    struct Case {
        const char *name;
        QString folder;
        QString file;
        AudioTags tags;
    };
    const QString longText(20000, u'ü'); // a length of three bytes in the packing
    const Case cases[] = {
        {"plain",
         QStringLiteral("/music/A"),
         QStringLiteral("01 One.flac"),
         {QStringLiteral("Band"), QStringLiteral("One"), QStringLiteral("Album"), 181}},
        {"the same folder",
         QStringLiteral("/music/A"),
         QStringLiteral("02 Two.mp3"),
         {QStringLiteral("Band"), QStringLiteral("Two"), {}, 0}},
        {"no tags at all", QStringLiteral("/music/A"), QStringLiteral("03.ogg"), {}},
        {"the root folder",
         QStringLiteral("/"),
         QStringLiteral("top.opus"),
         {QStringLiteral("Ärzte"), QStringLiteral("Schrei nach Liebe 🎸"), QStringLiteral("Die"),
          3600}},
        {"a NUL and a long title",
         QStringLiteral("/music/B"),
         QStringLiteral("x.flac"),
         {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), longText, QStringLiteral("é"), 7}},
        {"a name shown escaped",
         QStringLiteral("/music/B"),
         QStringLiteral("bad\\xff.mp3"),
         {QStringLiteral("Late"), QStringLiteral("Last"), QStringLiteral("End"), 1}},
    };
    TrackTable table;
    for (const Case &c : cases) {
        const int index = table.append(
            {c.folder, c.file, false, QByteArrayView(c.name) != "a name shown escaped"});
        if (QByteArrayView(c.name) != "no tags at all")
            table.setTags(index, c.tags);
    }
    ASSERT_EQ(table.size(), int(std::size(cases)));
    for (int index = 0; index < table.size(); ++index) {
        const Case &c = cases[index];
        SCOPED_TRACE(c.name);
        const LibraryTrack track = table.at(index);
        EXPECT_EQ(track.path,
                  c.folder == QStringLiteral("/") ? u'/' + c.file : c.folder + u'/' + c.file);
        EXPECT_EQ(track.tags.artist, c.tags.artist);
        EXPECT_EQ(track.tags.title, c.tags.title);
        EXPECT_EQ(track.tags.album, c.tags.album);
        EXPECT_EQ(track.tags.seconds, c.tags.seconds);
        EXPECT_EQ(table.nameIsText(index), QByteArrayView(c.name) != "a name shown escaped");
    }
}

// What a run sets on a row: the lyrics file is the song's own name with .lrc or .txt, none when
// the lyrics went into the tags or nothing was written; the rare texts stay with their row.
TEST(TrackTable, WhatBecameOfAFileIsKeptWithIt)
{
    TrackTable table;
    for (const char *name : {"a.flac", "b.mp3", "c.ogg", "d.m4a", "e.opus"})
        table.append({QStringLiteral("/m"), QString::fromLatin1(name), false, true});
    table.setOutcome(0, TrackOutcome::Synced);
    table.setOutcome(1, TrackOutcome::Plain);
    table.setOutcome(2, TrackOutcome::Synced);
    table.setEmbedded(2, QStringLiteral("/m/c.LRC"));
    table.setOutcome(3, TrackOutcome::NotWritten, QStringLiteral("the song is read-only"));
    table.setOutcome(4, TrackOutcome::NotFound);
    table.setRemembered(4, QDate(2026, 12, 1));

    EXPECT_EQ(table.at(0).written, QStringLiteral("/m/a.lrc"));
    EXPECT_EQ(table.at(1).written, QStringLiteral("/m/b.txt"));
    EXPECT_EQ(table.at(2).written, QString());
    EXPECT_TRUE(table.at(2).embedded);
    EXPECT_EQ(table.at(2).embeddedFrom, QStringLiteral("/m/c.LRC"));
    EXPECT_EQ(table.at(3).written, QString());
    EXPECT_EQ(table.at(3).reason, QStringLiteral("the song is read-only"));
    EXPECT_EQ(table.lastWithReason(), 3);
    EXPECT_EQ(table.at(4).remembered, QDate(2026, 12, 1));
    EXPECT_FALSE(table.at(3).remembered.isValid());
    // Settled again, as a stopped run does: the reason goes with the old outcome.
    table.setOutcome(3, TrackOutcome::Stopped);
    EXPECT_EQ(table.at(3).reason, QString());
    EXPECT_EQ(table.lastWithReason(), -1);
}

} // namespace
