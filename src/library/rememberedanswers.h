#pragma once

#include "library/audiotags.h"
#include "platform/atomicwrite.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>

#include <optional>

namespace melvane {

// Songs LRCLIB had no lyrics for, or knows as instrumental, and when it said so: a music
// folder run does not ask for them again for a while. LRCLIB looks for a song it lacks after it
// was asked, so after a while it may have it.
//
// The file holds one line a song, UTF-8, after a first line naming the format:
// "<yyyy-mm-dd> TAB missing|instrumental TAB artist TAB title TAB album TAB seconds".
class RememberedAnswers final {
public:
    enum class Answer { Missing, Instrumental };
    struct Entry {
        Answer answer = Answer::Missing;
        QDate date;
    };

    // How long an answer holds.
    static constexpr int kDays = 14;
    // A file larger than this is no file the program wrote: it is taken as empty.
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

    // No file: nothing is remembered, nothing saved.
    RememberedAnswers() = default;
    // The answers kept in path, those of the last kDays days before today.
    RememberedAnswers(QString path, QDate today);

    bool isEmpty() const { return m_entries.isEmpty(); }
    int size() const { return int(m_entries.size()); }

    // The answer remembered for a song, by its artist, title, album and length.
    std::optional<Entry> find(const AudioTags &tags) const;
    // Remembers, today, LRCLIB's answer for a song.
    void remember(const AudioTags &tags, Answer answer);
    // LRCLIB has lyrics for it now.
    void forget(const AudioTags &tags);

    // Whether anything was remembered or forgotten since the file was read.
    bool isChanged() const { return !m_remembered.isEmpty() || !m_forgotten.isEmpty(); }
    // Writes the answers kept, with those another run kept meanwhile, through the one checked
    // atomic write.
    WriteOutcome save();

    // The file's bytes for these entries, and the entries of such bytes (those of the last kDays
    // days before today; a line that cannot be read is passed over).
    static QByteArray encode(const QHash<QString, QPair<QString, Entry>> &entries);
    static QHash<QString, QPair<QString, Entry>> decode(const QByteArray &bytes, QDate today);

private:
    QString m_path;
    QDate m_today;
    // By key (the song's names made comparable); the file's lines are read again to be
    // written, so only the songs of this run keep theirs here.
    QHash<QString, Entry> m_entries;
    QHash<QString, QPair<QString, Entry>> m_remembered;
    QSet<QString> m_forgotten;
};

} // namespace melvane
