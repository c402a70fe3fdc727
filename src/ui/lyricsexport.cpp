/*
 * Carries the lyrics window's text out of it: into a file under a chosen name or beside the song,
 * onto the printer, or onto the clipboard. Synced lyrics always pass through lrcBytes, so an .lrc
 * chosen in Save As and a file beside the song hold the same form, while plain text is written as
 * Windows-1252 with one CR LF added. Files go through writeFileAtomically. Failures are told to
 * the person through WindowPrompts, not returned; saveBesideSong alone returns something, the note
 * to show once it has written.
 */
#include "lyricsexport.h"

#include "platform/atomicwrite.h"
#include "platform/codec1252.h"
#include "results/lyricsfile.h"
#include "ui/windowprompts.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace melvane::lyricsexport {

namespace {

// The texts here are the lyrics window's.
struct Texts {
    // Gives Texts a static tr in the LyricsExport context, for these free functions that have no
    // QObject of their own.
    Q_DECLARE_TR_FUNCTIONS(LyricsExport)
};

} // namespace

namespace {

// The same margin on each side of the printed page.
constexpr qreal kPrintMarginMm = 20;

} // namespace

QString suggestedFileName(const QString &artist, const QString &song)
{
    // The song is used only with an artist: "Adele", "Hello" gives "Adele - Hello.txt", and no
    // artist gives "lyrics.txt" whatever the song.
    QString name =
        artist.isEmpty() ? QStringLiteral("lyrics") : artist + QStringLiteral(" - ") + song;
    // A site's names may hold what a file name cannot.
    name.removeIf([](QChar c) { return c == u'/' || c.unicode() < 32; });
    return name + QStringLiteral(".txt");
}

QByteArray lrcBytes(const FoundMatch &match)
{
    // Word stamps and companions stay, whether they came in the LRC text or in the lyricsfile.
    return lyricsfile::writeSynced(match.synced, match.lyricsfile,
                                   {match.artist, match.song, match.album, match.seconds});
}

void saveAs(WindowPrompts &prompts, const QString &suggested, const QString &lyrics,
            const FoundMatch *synced)
{
    // The .lrc choice is offered only when synced lyrics are given.
    std::optional<QString> name =
        prompts.saveFileName(synced ? kSyncedSaveFilter : kSaveFilter, suggested);
    if (!name)
        return;
    // "notes" becomes "notes.txt"; "notes.lrc" keeps its extension.
    if (QFileInfo(*name).suffix().isEmpty())
        name->append(QStringLiteral(".txt"));
    // The extension is compared without case, so "Song.LRC" is timed; without synced lyrics even
    // an .lrc name gets the plain text.
    const bool timed =
        synced && QFileInfo(*name).suffix().compare(QLatin1String("lrc"), Qt::CaseInsensitive) == 0;
    const WriteOutcome outcome = writeFileAtomically(
        *name, timed ? lrcBytes(*synced) : codec1252::fromUnicode(lyrics + QStringLiteral("\r\n")));
    if (!outcome.written)
        prompts.message(Texts::tr("The lyrics could not be saved: %1").arg(outcome.error),
                        PromptIcon::Critical);
}

void print(WindowPrompts &prompts, const QTextEdit &box, const QString &artist, const QString &song)
{
    QPrinter printer;
    printer.setPageMargins(
        QMarginsF(kPrintMarginMm, kPrintMarginMm, kPrintMarginMm, kPrintMarginMm),
        QPageLayout::Millimeter);
    // The selection decides the range before the dialog, so the dialog can offer it, and again
    // after it, so what prints follows the box.
    const bool selection = box.textCursor().hasSelection();
    printer.setPrintRange(selection ? QPrinter::Selection : QPrinter::AllPages);
    if (!prompts.choosePrinter(printer, selection))
        return;
    printer.setPrintRange(selection ? QPrinter::Selection : QPrinter::AllPages);

    // A document laid out on the printer's pages prints without added page numbers.
    QTextDocument document;
    document.setDefaultFont(box.font());
    QTextCursor cursor(&document);
    // The page says what song it holds.
    if (!artist.isEmpty()) {
        QTextCharFormat headingFormat;
        headingFormat.setFontWeight(QFont::Bold);
        // The heading is 1.4 times the box's size: 10 pt lyrics get a 14 pt heading.
        headingFormat.setFontPointSize(box.font().pointSizeF() * 1.4);
        cursor.insertText(artist + QStringLiteral(" \u2013 ") + song, headingFormat);
        QTextBlockFormat gap;
        // One line's height of space under the heading, in points.
        gap.setBottomMargin(box.font().pointSizeF());
        cursor.mergeBlockFormat(gap);
        // A new block with empty formats, so the lyrics after it do not take the heading's bold or
        // size.
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    }
    cursor.insertFragment(selection ? box.textCursor().selection()
                                    : QTextDocumentFragment(box.document()));
    // Laid out on the printer itself, and its pages the size of the printed area, so lines break
    // as they will on paper.
    document.documentLayout()->setPaintDevice(&printer);
    document.setPageSize(printer.pageRect(QPrinter::DevicePixel).size());
    document.print(&printer);
}

void copy(const QTextEdit &box)
{
    const QTextCursor cursor = box.textCursor();
    // Plain text only, the selection when there is one.
    QGuiApplication::clipboard()->setText(cursor.hasSelection() ? cursor.selection().toPlainText()
                                                                : box.toPlainText());
}

std::optional<QString> saveBesideSong(WindowPrompts &prompts, const QString &path,
                                      const FoundMatch &match)
{
    // Built once, both to compare with a file already there and to write.
    const QByteArray bytes = lrcBytes(match);
    const QFileInfo target(path);
    // A link there would be written through, perhaps out of the folder: nothing is asked, and
    // nothing is written.
    if (const QString refusal = writeRefusal(path); !refusal.isEmpty()) {
        prompts.message(
            Texts::tr("The lyrics could not be saved as %1: %2.").arg(target.fileName(), refusal),
            PromptIcon::Critical);
        return std::nullopt;
    }
    // A file already holding exactly these bytes is written again without a question; anything
    // else there is replaced only after a yes.
    if (target.exists()) {
        // Only a regular file of the same size is read: a pipe would never answer.
        QFile existing(path);
        const bool same = target.isFile() && target.size() == bytes.size() &&
                          existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes;
        if (!same && !prompts.askYesNo(Texts::tr("%1 already exists beside the song and "
                                                 "holds something else. Replace it?")
                                           .arg(target.fileName())))
            return std::nullopt;
    }
    const WriteOutcome outcome = writeFileAtomically(path, bytes);
    if (!outcome.written) {
        prompts.message(Texts::tr("The lyrics could not be saved: %1").arg(outcome.error),
                        PromptIcon::Critical);
        return std::nullopt;
    }
    // The note the window shows once the file is written.
    return Texts::tr("Saved %1").arg(target.fileName());
}

} // namespace melvane::lyricsexport
