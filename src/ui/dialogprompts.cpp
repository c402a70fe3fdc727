/*
 * Shows the program's prompts as modal Qt dialogs over whichever window is active, each returning
 * what the person chose: nullopt or false for a cancel. Texts that arrive as fixed English are
 * translated here under the "Prompts" context before they are shown. Save filters arrive in
 * "description|pattern|…" form, are cut to their translated descriptions by toQtFilter, and the
 * description picked then supplies a missing file ending. The font dialog remembers what it first
 * showed, so values the person leaves alone come back as they were given.
 */
#include "dialogprompts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace melvane {

namespace {

// A PromptIcon value outside the four named cases falls through to a box with no icon.
QMessageBox::Icon toQt(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Exclamation:
        return QMessageBox::Warning;
    case PromptIcon::Critical:
        return QMessageBox::Critical;
    case PromptIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QString title()
{
    return QString::fromLatin1(kAppTitle);
}

// The dialogs' titles, and the fixed texts the program's lower layers ask to be shown, which
// are told in the person's language; a text made of parts comes translated from its window.
constexpr const char *kPromptContext = "Prompts";
// Never read at run time: QT_TRANSLATE_NOOP only marks these texts so Qt's translation tools
// collect them under "Prompts", the same context that translated() looks them up in later.
[[maybe_unused]] constexpr const char *kLowerLayerTexts[] = {
    QT_TRANSLATE_NOOP("Prompts", "Save lyrics"),
    QT_TRANSLATE_NOOP("Prompts", "Print lyrics"),
    QT_TRANSLATE_NOOP("Prompts", "Lyrics font"),
    QT_TRANSLATE_NOOP("Prompts", "Lyrics for a music folder"),
    QT_TRANSLATE_NOOP("Prompts", "Text files (*.txt)"),
    QT_TRANSLATE_NOOP("Prompts", "Text (*.txt)"),
    QT_TRANSLATE_NOOP("Prompts", "Lyrics with timings (*.lrc)"),
    QT_TRANSLATE_NOOP("Prompts", "All files (*.*)"),
    QT_TRANSLATE_NOOP("Prompts", "You must enter an artist."),
    QT_TRANSLATE_NOOP("Prompts", "You must enter a song."),
    QT_TRANSLATE_NOOP("Prompts", "Some files couldn't be deleted."),
    QT_TRANSLATE_NOOP("Prompts", "The cache has been successfully cleared!"),
    QT_TRANSLATE_NOOP("Prompts", "The program will now close and attempt to update if there\r\n"
                                 "are any new updates available.\r\n"
                                 "\r\n"
                                 "Would you like to continue?"),
};

// The text is looked up by its UTF-8 bytes; a text with no translation comes back unchanged.
QString translated(const QString &text)
{
    return QCoreApplication::translate(kPromptContext, text.toUtf8().constData());
}

QString translated(const char *text)
{
    return QCoreApplication::translate(kPromptContext, text);
}

} // namespace

void DialogPrompts::message(const QString &text, PromptIcon icon)
{
    // With no active window the parent is null and the box stands as a window of its own.
    QMessageBox box(toQt(icon), title(), translated(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

std::optional<QString> DialogPrompts::saveFileName(const QString &filter, const QString &suggested)
{
    QString chosenFilter;
    QString name =
        QFileDialog::getSaveFileName(QApplication::activeWindow(), translated(kSaveTitle),
                                     suggested, toQtFilter(filter), &chosenFilter);
    // Cancelling the dialog gives an empty name.
    if (name.isEmpty())
        return std::nullopt;
    // A name typed without an ending takes the one of the kind chosen ("Lyrics with timings
    // (*.lrc)" gives ".lrc").
    static const QRegularExpression ending(QStringLiteral("\\(\\*\\.(\\w+)\\)$"));
    // For "song" with "Lyrics with timings (*.lrc)" chosen this gives "song.lrc"; "song.txt" keeps
    // its ending. "All files (*.*)" adds nothing, because \w+ does not match "*". A translation
    // whose description drops the "(*.x)" part also adds nothing.
    if (const QRegularExpressionMatch match = ending.match(chosenFilter);
        match.hasMatch() && QFileInfo(name).suffix().isEmpty())
        name += u'.' + match.captured(1);
    return name;
}

std::optional<QString> DialogPrompts::chooseFolder(const QString &title)
{
    const QString folder =
        QFileDialog::getExistingDirectory(QApplication::activeWindow(), translated(title));
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

bool DialogPrompts::confirmSending(const QString &question, const QString &whatIsSent)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title());
    auto *layout = new QVBoxLayout(&dialog);
    // Plain text, so the question is never read as markup.
    auto *asked = new QLabel(question, &dialog);
    asked->setTextFormat(Qt::PlainText);
    asked->setWordWrap(true);
    layout->addWidget(asked);
    // Every byte of what goes out is there to be read, in a box that scrolls.
    auto *shown = new QPlainTextEdit(whatIsSent, &dialog);
    shown->setReadOnly(true);
    shown->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    shown->setMinimumSize(480, 320);
    layout->addWidget(shown);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *send = buttons->addButton(QCoreApplication::translate(kPromptContext, "Send"),
                                           QDialogButtonBox::AcceptRole);
    // Cancel is the default button and holds the focus, and Send is not auto-default, so Enter or
    // a hurried key press refuses instead of sending.
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    send->setAutoDefault(false);
    cancel->setDefault(true);
    cancel->setFocus();
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return dialog.exec() == QDialog::Accepted;
}

bool DialogPrompts::choosePrinter(QPrinter &printer, bool hasSelection)
{
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(translated(kPrintTitle));
    // Page ranges are always off; the Selection choice is offered only when the caller has a
    // selection.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, hasSelection);
    return dialog.exec() == QDialog::Accepted;
}

bool DialogPrompts::askYesNo(const QString &text)
{
    QMessageBox box(QMessageBox::Question, title(), translated(text),
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    // No is the default, so Enter declines.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<FontChoice> DialogPrompts::chooseFont(const FontChoice &preset)
{
    QFont font;
    preset.applyTo(font);
    QFontDialog dialog(font, QApplication::activeWindow());
    dialog.setWindowTitle(translated(kFontTitle));
    // The dialog shows what the system has: a stand-in for a family it lacks, with that
    // family's styles (perhaps no bold), a size from its list. What the person leaves as shown
    // keeps the value it stands for.
    const FontChoice shown = FontChoice::of(dialog.currentFont());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return FontChoice::of(dialog.selectedFont()).changedFrom(shown, preset);
}

QString DialogPrompts::toQtFilter(const QString &filter)
{
    // Even positions hold descriptions and odd ones patterns. The patterns are dropped, since Qt
    // reads them from the parentheses in each description. With an odd number of parts, the last
    // one is still kept as a description.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i < parts.size(); i += 2)
        entries << translated(parts[i]);
    return entries.join(QStringLiteral(";;"));
}

} // namespace melvane
