#pragma once

#include <QApplication>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace melvane::test {

// Runs action on the modal dialog of type T as soon as it is up, then closes that dialog from a
// scope guard, whatever the action did, so that a failing check never leaves a test waiting.
// accept: the guard accepts the dialog (as OK would) instead of closing it.
template <typename T> class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(T *)> action, bool accept = false)
        : m_action(std::move(action))
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this, accept] {
            T *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            m_timer.stop();
            const auto end = qScopeGuard([dialog, accept] {
                if (accept)
                    QMetaObject::invokeMethod(dialog, "accept");
                else
                    dialog->close();
            });
            answered = true;
            m_action(dialog);
        });
        m_timer.start();
    }

    bool answered = false;

private:
    std::function<void(T *)> m_action;
    QTimer m_timer;
};

} // namespace melvane::test
