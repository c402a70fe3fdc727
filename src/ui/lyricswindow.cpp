#include "lyricswindow.h"

#include "platform/atomicwrite.h"
#include "platform/codec1252.h"
#include "search/searchengine.h"
#include "ui/artwork.h"
#include "ui/chrome.h"
#include "ui/fontchoice.h"
#include "ui/imagebutton.h"
#include "ui/lyricslayout.h"
#include "ui/twips.h"
#include "ui/windowprompts.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWindow>

#include <array>

namespace melvane {

namespace {

struct Column {
    const char *caption;
    int widthTwips;
};

constexpr std::array<Column, 5> kColumns = {{
    {"Engine", 2100},
    {"Relevenacy", 1200},
    {"Artist", 2400},
    {"Song", 2400},
    {"ID", 400},
}};

constexpr QColor kBackground(238, 238, 238);

QFont designFont()
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(8.25);
    return font;
}

// Columns compare as text, without regard to case.
class ResultItem final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

void placeOnWindow(QWidget *widget, const QRect &twips)
{
    widget->setGeometry(toPixels(twips.left()), toPixels(twips.top()), toPixels(twips.width()),
                        toPixels(twips.height()));
}

// Body controls stand inside the sizing frame.
void place(QWidget *widget, const QRect &twips)
{
    placeOnWindow(widget, twips.translated(kLyricsFrameTwips, kLyricsFrameTwips));
}

} // namespace

LyricsWindow::LyricsWindow(SearchEngine &engine, WindowPrompts &prompts, const QFont &lyricsFont,
                           const QCursor &handCursor, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_engine(engine)
    , m_prompts(prompts)
{
    connect(&m_engine, &SearchEngine::rowAdded, this, &LyricsWindow::onRowAdded);
    setObjectName(QStringLiteral("LyricsWindow"));
    setWindowTitle(QStringLiteral("Melvane lyrics"));
    setWindowIcon(artwork::programIcon());
    QPalette grey = palette();
    grey.setColor(QPalette::Window, kBackground);
    grey.setColor(QPalette::Base, kBackground);
    setPalette(grey);
    setAutoFillBackground(true);
    setFont(designFont());
    setMouseTracking(true);
    setMinimumSize(toPixels(kLyricsMinWidth), toPixels(kLyricsMinHeight));
    resize(toPixels(kDesignWidthTwips), toPixels(kDesignHeightTwips));

    // Frame and title pictures first, so that the body lies above them.
    auto passive = [this](const char *name, const char *picture) {
        auto *label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setScaledContents(true);
        label->setPixmap(artwork::picture(QString::fromLatin1(picture), QSize(16, 16)));
        // The sizing frame is the window's own: its pictures let the mouse through.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        return label;
    };
    Image14 = passive("Image14", "background");
    Image7 = passive("Image7", "frame");
    Image11 = passive("Image11", "frame");
    Image13 = passive("Image13", "frame");
    Image8 = passive("Image8", "frame");
    Image10 = passive("Image10", "frame");
    Image6 = passive("Image6", "band");
    Image12 = passive("Image12", "frame");
    Image4 = new ImageButton(QStringLiteral("Image4"), this);
    Image4->setPixmap(artwork::titleBar(QSize(64, toPixels(kLyricsTitleTwips)), false));
    Image1 = new ImageButton(QStringLiteral("Image1"), this);
    Image1->setPixmap(artwork::titleBar(QSize(toPixels(2400), toPixels(kLyricsTitleTwips)), true));
    Image5 = passive("Image5", "title");
    Image9 = passive("Image9", "frame");
    Image15 = new ImageButton(QStringLiteral("Image15"), this);
    Image15->setPixmap(artwork::picture(QStringLiteral("btn_close"), QSize(16, 15)));
    Image15->setToolTip(QStringLiteral("Hide"));
    Image2 = new ImageButton(QStringLiteral("Image2"), this);
    Image2->setPixmap(artwork::picture(QStringLiteral("btn_maximise"), QSize(16, 15)));
    Image2->setToolTip(QStringLiteral("Maximise"));
    for (ImageButton *title : {Image1, Image4}) {
        title->setDragsWindow(true);
        connect(title, &ImageButton::doubleClicked, this, &LyricsWindow::toggleMaximised);
    }
    connect(Image2, &ImageButton::clicked, this, [this] { showMaximized(); });
    connect(Image15, &ImageButton::clicked, this, &QWidget::hide);

    Text1 = new QTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAcceptRichText(false);
    QPalette white = Text1->palette();
    white.setColor(QPalette::Base, Qt::white);
    Text1->setPalette(white);
    // Only the six values the font dialog knows are copied.
    QFont font;
    FontChoice::of(lyricsFont).applyTo(font);
    Text1->setFont(font);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setColumnCount(static_cast<int>(kColumns.size()));
    QStringList captions;
    for (const Column &column : kColumns)
        captions << QString::fromLatin1(column.caption);
    ListView1->setHeaderLabels(captions);
    for (int i = 0; i < static_cast<int>(kColumns.size()); ++i)
        ListView1->setColumnWidth(i, toPixels(kColumns[i].widthTwips));
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setSortIndicatorShown(false);
    ListView1->header()->setStretchLastSection(false);

    Label1 = new QLabel(QStringLiteral("Progress"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    progress1 = new QLabel(QStringLiteral("Idle"), this);
    progress1->setObjectName(QStringLiteral("progress1"));
    Label13 = new QLabel(QStringLiteral("Player"), this);
    Label13->setObjectName(QStringLiteral("Label13"));
    winamp1 = new QLabel(QStringLiteral("--"), this);
    winamp1->setObjectName(QStringLiteral("winamp1"));
    Label2 = new QLabel(QStringLiteral("More info"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    autoget = new QCheckBox(QStringLiteral("Autoget lyrics for the playing song"), this);
    autoget->setObjectName(QStringLiteral("autoget"));

    auto makeButton = [this](const char *name, const char *picture, int widthTwips,
                             const QString &tip) {
        auto *button = new ImageButton(QString::fromLatin1(name), this);
        button->setPixmap(artwork::picture(QString::fromLatin1(picture),
                                           QSize(toPixels(widthTwips), toPixels(270))));
        button->setToolTip(tip);
        return button;
    };
    Image16 = makeButton("Image16", "save", 1110, QStringLiteral("Save the lyrics"));
    Image17 = makeButton("Image17", "print", 1110, QStringLiteral("Print the lyrics"));
    Image18 = makeButton("Image18", "copysong", 1605,
                         QStringLiteral("Put the player's song into the search window"));
    Image3 = makeButton("Image3", "store", 1665, QStringLiteral("Find the artist's CDs"));
    Image3->setCursor(artwork::handCursor());
    for (ImageButton *button : {Image16, Image17, Image18})
        button->setCursor(handCursor);

    connect(ListView1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { onRowClick(item); });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &LyricsWindow::onColumnClick);
    connect(Image16, &ImageButton::clicked, this, &LyricsWindow::saveLyrics);
    connect(Image17, &ImageButton::clicked, this, &LyricsWindow::printLyrics);
    connect(Image18, &ImageButton::clicked, this, &LyricsWindow::playerSongRequested);
    connect(Image3, &ImageButton::clicked, this, &LyricsWindow::storeSearchRequested);

    applyLayout();
}

// Closed by the window manager, the window is hidden as its close picture hides it, with all it
// holds; it never ends the program.
void LyricsWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    hide();
}

void LyricsWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

QSize LyricsWindow::outerSizeTwips() const
{
    return {toTwips(width()), toTwips(height())};
}

void LyricsWindow::setOuterSizeTwips(QSize twips)
{
    resize(toPixels(twips.width()), toPixels(twips.height()));
}

void LyricsWindow::toggleMaximised()
{
    if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
        showNormal();
    else
        showMaximized();
}

void LyricsWindow::mousePressEvent(QMouseEvent *event)
{
    const Qt::Edges edges =
        frameEdgesAt(event->position().toPoint(), size(), toPixels(kLyricsFrameTwips));
    if (event->button() != Qt::LeftButton || !edges) {
        QWidget::mousePressEvent(event);
        return;
    }
    QWindow *handle = windowHandle();
    if (handle && handle->startSystemResize(edges))
        return;
    // Without a window manager that sizes windows, the frame does it itself.
    m_resizing = edges;
    m_resizeStart = geometry();
    m_resizeFrom = event->globalPosition().toPoint();
}

void LyricsWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_resizing) {
        setGeometry(resizedGeometry(m_resizeStart, m_resizing,
                                    event->globalPosition().toPoint() - m_resizeFrom,
                                    minimumSize()));
        return;
    }
    setCursor(cursorForEdges(
        frameEdgesAt(event->position().toPoint(), size(), toPixels(kLyricsFrameTwips))));
    QWidget::mouseMoveEvent(event);
}

void LyricsWindow::mouseReleaseEvent(QMouseEvent *event)
{
    m_resizing = {};
    QWidget::mouseReleaseEvent(event);
}

void LyricsWindow::applyLayout()
{
    const LyricsLayout layout =
        layoutLyricsWindow(outerSizeTwips(), m_engine.options().onlyShowLyrics);
    const std::array<std::pair<QWidget *, QRect>, 14> frame = {{
        {Image14, layout.Image14},
        {Image4, layout.Image4},
        {Image1, layout.Image1},
        {Image15, layout.Image15},
        {Image2, layout.Image2},
        {Image5, layout.Image5},
        {Image6, layout.Image6},
        {Image12, layout.Image12},
        {Image9, layout.Image9},
        {Image7, layout.Image7},
        {Image11, layout.Image11},
        {Image8, layout.Image8},
        {Image10, layout.Image10},
        {Image13, layout.Image13},
    }};
    for (const auto &[widget, rect] : frame)
        placeOnWindow(widget, rect);
    place(Text1, layout.Text1);
    const std::array<std::pair<QWidget *, QRect>, 11> body = {{
        {ListView1, layout.ListView1},
        {Label1, layout.Label1},
        {progress1, layout.progress1},
        {Image16, layout.Image16},
        {Image17, layout.Image17},
        {Image18, layout.Image18},
        {Label13, layout.Label13},
        {winamp1, layout.winamp1},
        {Label2, layout.Label2},
        {Image3, layout.Image3},
        {autoget, layout.autoget},
    }};
    for (const auto &[widget, rect] : body) {
        widget->setVisible(layout.fullView);
        if (layout.fullView)
            place(widget, rect);
    }
}

void LyricsWindow::clearResults()
{
    ListView1->clear();
    Text1->clear();
}

void LyricsWindow::showStatus(const QString &statusText)
{
    progress1->setText(statusText);
}

void LyricsWindow::appendResultRow(const SearchResult &row)
{
    new ResultItem(ListView1, {row.engine, row.relevancy, row.artist, row.song, row.id});
    if (m_sorting)
        sortNow();
}

void LyricsWindow::onRowAdded(const SearchResult &row)
{
    appendResultRow(row);
    if (resultRowCount() == 1)
        showLyrics(m_engine.lyricsOfRow(row));
    if (m_engine.options().sortByRelevancy)
        sortByRelevancy();
}

int LyricsWindow::resultRowCount() const
{
    return ListView1->topLevelItemCount();
}

void LyricsWindow::showLyrics(const QString &lyrics)
{
    // The box keeps one character per line break; the lyrics carry CR LF pairs.
    QString text = lyrics;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Text1->setPlainText(text);
}

QString LyricsWindow::lyricsText() const
{
    return Text1->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void LyricsWindow::sortByRelevancy()
{
    m_sortColumn = 1;
    m_sortOrder = Qt::AscendingOrder;
    sortNow();
    m_sorting = false;
}

void LyricsWindow::sortNow()
{
    ListView1->sortItems(m_sortColumn, m_sortOrder);
}

void LyricsWindow::onRowClick(QTreeWidgetItem *item)
{
    if (!item || ListView1->topLevelItemCount() == 0)
        return;
    showLyrics(m_engine.lyricsOfRow({item->text(0), {}, {}, {}, item->text(4)}));
}

void LyricsWindow::onColumnClick(int column)
{
    // Rows are still arriving; the order must not change under them.
    if (m_engine.state().statusText == kStatusWorking)
        return;
    m_sortColumn = column;
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sorting = true;
    sortNow();
}

void LyricsWindow::saveLyrics()
{
    const std::optional<QString> name = m_prompts.saveFileName(kSaveFilter);
    if (!name)
        return;
    const WriteOutcome outcome =
        writeFileAtomically(*name, codec1252::fromUnicode(lyricsText() + QStringLiteral("\r\n")));
    if (!outcome.written)
        m_prompts.message(QStringLiteral("The lyrics could not be saved: ") + outcome.error,
                          PromptIcon::Critical);
}

void LyricsWindow::printLyrics()
{
    QPrinter printer;
    const bool selection = Text1->textCursor().hasSelection();
    printer.setPrintRange(selection ? QPrinter::Selection : QPrinter::AllPages);
    if (!m_prompts.choosePrinter(printer, selection))
        return;
    printer.setPrintRange(selection ? QPrinter::Selection : QPrinter::AllPages);

    // A document laid out on the printer's pages prints without added page numbers.
    QTextDocument document;
    document.setDefaultFont(Text1->font());
    QTextCursor(&document).insertFragment(selection ? Text1->textCursor().selection()
                                                    : QTextDocumentFragment(Text1->document()));
    document.documentLayout()->setPaintDevice(&printer);
    document.setPageSize(printer.pageRect(QPrinter::DevicePixel).size());
    document.print(&printer);
}

} // namespace melvane
