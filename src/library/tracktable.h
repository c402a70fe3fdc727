#pragma once

#include "library/audiotags.h"
#include "library/musicfolder.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace melvane {

// What became of one music file.
enum class TrackOutcome : quint8 {
    Waiting,      // not reached yet
    Synced,       // .lrc written, or LRC into the tags
    Plain,        // .txt written, or plain lyrics into the tags
    Instrumental, // LRCLIB says so; nothing written
    NotFound,
    Failed,     // LRCLIB could not be asked, after the retries
    HadLyrics,  // a .lrc or .txt was there already, or the tags hold lyrics
    NoTags,     // no artist or no title to ask with
    Unreadable, // TagLib could not read the file
    NotWritten, // found, but the lyrics file or the tags could not be written (a read-only song)
    Stopped,    // the run was stopped before this file was done
};

// One music file of a run, as the report and the windows show it.
struct LibraryTrack {
    QString path;
    AudioTags tags; // without the file's identity
    TrackOutcome outcome = TrackOutcome::Waiting;
    QString written; // the lyrics file's path
    QString reason;  // why it failed or was not written
    // The lyrics went into the song's tags; from the file beside it when embeddedFrom names it.
    bool embedded = false;
    QString embeddedFrom;
    // Not asked: LRCLIB's answer of that day is remembered (see RememberedAnswers).
    QDate remembered;
};

// The files of a music folder run and what became of each, held small: a library of a hundred
// thousand songs is a hundred thousand rows. A row is a few numbers; names and tags lie as UTF-8
// in one block, each folder's path once, and what few rows have (why a song failed, the file
// its lyrics came from) in tables of their own. The lyrics file written is not kept: it is the
// song's path with .lrc or .txt, by the outcome.
class TrackTable final {
public:
    // What the run marks on a row while it works.
    enum class Mark : quint8 {
        // Its lyrics go into its tags from the file beside it, without a request.
        FromSidecar = 1,
        // It counts among the files waiting for an answer to its artist and title.
        Waits = 2,
    };

    int size() const { return int(m_rows.size()); }
    // A file the walk found; its index.
    int append(const MusicFile &file);

    QString path(int index) const;
    bool hasSidecar(int index) const { return m_rows[index].flags & kHasSidecar; }
    bool nameIsText(int index) const { return m_rows[index].flags & kNameIsText; }
    bool sharesName(int index) const { return m_rows[index].flags & kSharesName; }

    // The tags as read, all but the file's identity.
    void setTags(int index, const AudioTags &tags);
    AudioTags tags(int index) const;

    TrackOutcome outcome(int index) const { return m_rows[index].outcome; }
    void setOutcome(int index, TrackOutcome outcome, const QString &reason = {});
    QString reason(int index) const { return m_reasons.value(index); }
    // The last row with a reason; -1 when none has.
    int lastWithReason() const;
    void setEmbedded(int index, const QString &from);
    void setRemembered(int index, QDate day);

    bool marked(int index, Mark mark) const { return m_rows[index].marks & quint8(mark); }
    void setMarked(int index, Mark mark, bool on);

    // The whole row.
    LibraryTrack at(int index) const;

private:
    enum Flag : quint8 {
        kHasSidecar = 1,
        kNameIsText = 2,
        kSharesName = 4,
        kHasTags = 8,
        kHasLyrics = 16,
        kEmbedded = 32,
    };
    struct Row {
        qsizetype name = 0; // in m_text
        qsizetype tags = 0; // artist, title, album in m_text, one after the other
        qint32 folder = 0;
        qint32 seconds = 0;
        qint32 rememberedDay = 0; // days since 1970-01-01 and one; 0: not remembered
        TrackOutcome outcome = TrackOutcome::Waiting;
        quint8 flags = 0;
        quint8 marks = 0;
    };

    qsizetype addText(QStringView text);
    // The text at offset, which then points past it.
    QString textAt(qsizetype &offset) const;

    std::vector<Row> m_rows;
    QByteArray m_text;
    QStringList m_folders;
    QHash<int, QString> m_reasons;
    QHash<int, QString> m_embeddedFrom;
};

} // namespace melvane
