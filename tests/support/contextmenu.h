#pragma once

#include "support/testenv.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QString>
#include <QWidget>

namespace melvane::test {

// A widget's context menu, opened as a right click opens it (the widget asks for it with
// customContextMenuRequested) and closed when this goes, whatever the test found meanwhile.
class ContextMenu final {
public:
    explicit ContextMenu(QWidget &widget, int waitMs = 5000)
    {
        Q_EMIT widget.customContextMenuRequested(QPoint(10, 10));
        waitUntil(
            [this] {
                m_menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                return m_menu != nullptr;
            },
            waitMs);
    }
    ~ContextMenu()
    {
        if (QWidget *open = QApplication::activePopupWidget())
            open->close();
    }
    ContextMenu(const ContextMenu &) = delete;
    ContextMenu &operator=(const ContextMenu &) = delete;

    // nullptr when no menu opened.
    QMenu *menu() const { return m_menu; }
    // The entry with this text; nullptr without one.
    QAction *action(const QString &text) const
    {
        if (!m_menu)
            return nullptr;
        for (QAction *entry : m_menu->actions()) {
            if (entry->text() == text)
                return entry;
        }
        return nullptr;
    }

private:
    QMenu *m_menu = nullptr;
};

} // namespace melvane::test
