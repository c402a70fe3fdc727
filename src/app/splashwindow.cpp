/*
 * Builds the frameless splash window, centred on the primary screen, from a picture, the version
 * line, a caption, a percentage and a two-frame progress bar, all placed in twips. start() runs
 * Timer1, whose ticks widen the bar until it is kBarWidthTwips wide. After that each tick switches
 * the caption and starts Timer2 once. Timer2's single tick stops both timers, closes the window
 * and emits finished(). setIntervals must come before start() to change the pace.
 */
#include "splashwindow.h"

#include "platform/codec1252.h"
#include "ui/artwork.h"
#include "ui/twips.h"

#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace melvane {

namespace {

constexpr int kWidthTwips = 6000;
constexpr int kHeightTwips = 3600;
constexpr int kBarLeft = 2640;
constexpr int kBarTop = 2640;
constexpr int kBarHeight = 255;

// More than any version line needs; the rest of a larger file is not read.
constexpr qint64 kLongestVersionLine = 256;

// The first line of version.dat, Windows-1252 like every file of the program, ended by CR or LF.
QString versionText(const QString &versionFile)
{
    // A missing path, a file that cannot be opened or an empty first line all give "Unknown
    // version". Only the first 256 bytes are read, so a longer line is cut there.
    QFile file(versionFile);
    if (versionFile.isEmpty() || !file.open(QIODevice::ReadOnly))
        return SplashWindow::tr("Unknown version");
    const QByteArray bytes = file.read(kLongestVersionLine);
    // end stops at the first CR or LF, or at the end of what was read: for "3.1\r\n" it is 3 and
    // the line is "3.1".
    qsizetype end = 0;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    const QString line = codec1252::toUnicode(QByteArrayView(bytes).first(end));
    return line.isEmpty() ? SplashWindow::tr("Unknown version")
                          : SplashWindow::tr("Version %1").arg(line);
}

QLabel *whiteLabel(const QString &name, const QString &text, const QRect &twips, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("color: white;"));
    label->setGeometry(twipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    return label;
}

} // namespace

SplashWindow::SplashWindow(const QString &versionFile, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SplashWindow"));
    setWindowTitle(QStringLiteral("Melvane"));
    setFixedSize(toPixels(kWidthTwips), toPixels(kHeightTwips));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Made first so that the labels and frames made after it stack above the full-window picture.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setPixmap(artwork::picture(QStringLiteral("splash"), size()));

    version1 = whiteLabel(QStringLiteral("version1"), versionText(versionFile),
                          {1500, 2040, 4200, 255}, this);
    Label2 = whiteLabel(QStringLiteral("Label2"), tr("Loading . . ."),
                        {300, kBarTop, 2200, kBarHeight}, this);
    Label1 = whiteLabel(QStringLiteral("Label1"), QStringLiteral("0%"),
                        {kBarLeft, kBarTop + 330, 1000, kBarHeight}, this);

    // Shape1 is the bar's white outline at full width; Shape2, made after it and so drawn over it,
    // is the fill, which starts kBarStartTwips wide.
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(QStringLiteral("border: 1px solid white;"));
    Shape1->setGeometry(twipsRect(kBarLeft, kBarTop, kBarWidthTwips, kBarHeight));
    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setStyleSheet(QStringLiteral("background: #cfe2f6;"));
    Shape2->setGeometry(twipsRect(kBarLeft, kBarTop, m_barTwips, kBarHeight));

    Timer1 = new QTimer(this);
    Timer1->setInterval(kStepMs);
    connect(Timer1, &QTimer::timeout, this, &SplashWindow::onTimer1Tick);
    Timer2 = new QTimer(this);
    Timer2->setInterval(kEndMs);
    connect(Timer2, &QTimer::timeout, this, &SplashWindow::onTimer2Tick);
}

void SplashWindow::setIntervals(int stepMs, int endMs)
{
    Timer1->setInterval(stepMs);
    Timer2->setInterval(endMs);
}

void SplashWindow::start()
{
    Timer1->start();
}

void SplashWindow::onTimer1Tick()
{
    // The fill goes 15, 60, 120, … 3000 twips, two percent a tick: 50 ticks, about two seconds at
    // 40 ms, reach 100%.
    if (m_barTwips != kBarWidthTwips) {
        m_percent += 2;
        Label1->setText(QString::number(m_percent) + u'%');
        m_barTwips = m_barTwips == kBarStartTwips ? kBarStepTwips : m_barTwips + kBarStepTwips;
        Shape2->setGeometry(twipsRect(kBarLeft, kBarTop, m_barTwips, kBarHeight));
        return;
    }
    Label2->setText(tr("Starting . . ."));
    // Timer1 keeps ticking once the bar is full; this check keeps each later tick from restarting
    // Timer2 and putting off its end.
    if (!Timer2->isActive())
        Timer2->start();
}

void SplashWindow::onTimer2Tick()
{
    // Stopping Timer2 first makes its tick a one-off.
    Timer2->stop();
    Timer1->stop();
    hide();
    close();
    Q_EMIT finished();
}

} // namespace melvane
