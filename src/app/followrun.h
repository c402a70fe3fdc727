#pragma once

#include "model/deploymentconfig.h"
#include "model/searchoutcome.h"
#include "platform/programfolder.h"
#include "platform/prompts.h"

#include <QObject>
#include <QString>

#include <cstdio>
#include <memory>

namespace melvane {

class AutoGet;
class MprisFollower;
class PlayerWatch;
class SearchEngine;
class SyncedFollowing;

// What --follow prints: the line sung, as text or as a status bar's JSON object.
enum class FollowOutput { Text, Json };

// One line of --follow's output: the text shown, the song, and how it stands.
struct FollowLine {
    enum class Kind { Synced, Plain, None, Paused };
    QString text;
    QString song; // "ARTIST – TITLE"; empty with no song
    Kind kind = Kind::None;
    int line = -1; // the line sung, of the lyrics followed

    // Printed again or not: a line sung twice in a row is printed twice; text that only stands
    // again is not.
    bool repeats(const FollowLine &before, FollowOutput output) const;
    // The line as printed, LF included: the text alone, or {"text", "tooltip", "class"}.
    QByteArray printed(FollowOutput output) const;
};

// melvane --follow: follows the player as the window does, finds the playing song's lyrics as
// auto-get does (the cache, then the sources, storing what they find) and prints each line as
// it is sung, flushed at once; an empty line when the song has no synced lyrics, between songs
// and when nothing plays. The following is SyncedFollowing's, the finding AutoGet's: nothing of
// either is copied here.
class FollowRun final : public QObject {
    Q_OBJECT
public:
    FollowRun(const ProgramFolder &folder, const DeploymentConfig &config, FollowOutput output,
              std::FILE *out, std::FILE *err, QObject *parent = nullptr);
    ~FollowRun() override;

    // Exit code 2 when there is no session bus (said on standard error); 0 when it follows.
    int start();

    const SyncedFollowing &following() const { return *m_following; }
    const FollowLine &lastPrinted() const { return m_printed; }

Q_SIGNALS:
    // Standard output took no more: following on would print to nobody.
    void outputClosed();

private:
    void onSearchFinished(const SearchOutcome &outcome);
    void print();
    FollowLine current() const;

    FollowOutput m_output;
    std::FILE *m_out;
    std::FILE *m_err;
    std::unique_ptr<Prompts> m_prompts;
    std::unique_ptr<MprisFollower> m_follower;
    SearchEngine *m_engine = nullptr;
    PlayerWatch *m_watch = nullptr;
    AutoGet *m_autoget = nullptr;
    SyncedFollowing *m_following = nullptr;
    // The song whose search has ended, and whether it found lyrics at all.
    QString m_songKey;
    bool m_hasLyrics = false;
    FollowLine m_printed;
    bool m_printedAny = false;
};

} // namespace melvane
