/*
 * Declares the about window: a SmallWindow holding seven labels and a text box, all created and
 * placed by the constructor, plus a Shell reference and the homepage and email that its two links
 * open.
 */
#pragma once

#include "ui/smallwindow.h"

class QLabel;
class QPlainTextEdit;

namespace melvane {

class Shell;

// What Melvane is, where its home is and whom to write to.
class AboutWindow final : public SmallWindow {
    Q_OBJECT
public:
    // QT_TR_NOOP only marks the text for translation; the constructor's tr call looks it up at run
    // time.
    static constexpr const char *kDescriptionText = QT_TR_NOOP(
        "Melvane is a windows software program designed to find and download the lyrics (song "
        "text) of your choice. When using this program you will have access to over a million "
        "different lyrics collected from various up to date sources on the internet. Melvane "
        "can be configured in many different ways to fit your needs, it can even automatically "
        "retrieve the lyrics from the very popular music player Winamp. The wide variety of "
        "useful settings along with the slim and simple interface, is what makes it a one of a "
        "kind software who few dare to compete with. Melvane will easily find almost any lyric "
        "for almost any song within a second of pressing the search button.");
    // The same text, untranslated, as a QString.
    static inline const QString kDescription = QString::fromUtf8(kDescriptionText);

    // linkCursor: the search window's settings picture's cursor, for the two links.
    AboutWindow(Shell &shell, const QString &homepage, const QString &email, const QString &notice,
                const QCursor &handCursor, const QCursor &linkCursor, QWidget *owner);

    // Public pointers to the widgets that the constructor creates, each a child of the window.
    QLabel *version1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label3 = nullptr;
    QPlainTextEdit *Text1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Held by reference, so the Shell must outlive the window.
    Shell &m_shell;
    QString m_homepage;
    QString m_email;
};

} // namespace melvane
