#include "lyricswindow.h"

#include "ui/twips.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTextEdit>
#include <QTreeWidget>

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

constexpr int kDesignWidth = 9270;
constexpr int kDesignHeight = 8685;

} // namespace

LyricsWindow::LyricsWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("LyricsWindow"));
    setWindowTitle(QStringLiteral("Melvane"));
    resize(toPixels(kDesignWidth), toPixels(kDesignHeight));

    Text1 = new QTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAcceptRichText(false);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setColumnCount(static_cast<int>(kColumns.size()));
    QStringList captions;
    for (const Column &column : kColumns)
        captions << QString::fromLatin1(column.caption);
    ListView1->setHeaderLabels(captions);
    for (int i = 0; i < static_cast<int>(kColumns.size()); ++i)
        ListView1->setColumnWidth(i, toPixels(kColumns[i].widthTwips));
    ListView1->setFixedHeight(toPixels(1575));

    Label1 = new QLabel(QStringLiteral("Progress"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    progress1 = new QLabel(QStringLiteral("Idle"), this);
    progress1->setObjectName(QStringLiteral("progress1"));

    auto *layout = new QGridLayout(this);
    layout->addWidget(Text1, 0, 0, 1, 2);
    layout->addWidget(ListView1, 1, 0, 1, 2);
    layout->addWidget(Label1, 2, 0);
    layout->addWidget(progress1, 2, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(0, 1);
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

} // namespace melvane
