#pragma once
// Acting on modal windows from a test: the action runs once the next modal
// window is open (from inside its exec()).

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace th::test {

// Runs the action on the next modal window that opens (waits up to 5 s).
inline void whenModal(std::function<void(QWidget*)> action, int tries = 500) {
    QTimer::singleShot(10, [action, tries] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w->isVisible())
            action(w);
        else if (tries > 0)
            whenModal(action, tries - 1);
    });
}

// Runs the action on the next modal window of the given class.
template <typename T> void whenModalOf(std::function<void(T*)> action, int tries = 500) {
    QTimer::singleShot(10, [action, tries] {
        T* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (w && w->isVisible())
            action(w);
        else if (tries > 0)
            whenModalOf<T>(action, tries - 1);
    });
}

// For its life, acts on every modal window that is open (polled every 5 ms):
// a script for the windows a command opens one after another.
class OnModal {
public:
    explicit OnModal(std::function<void(QWidget*)> act) {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, [act] {
            QWidget* w = QApplication::activeModalWidget();
            if (w && w->isVisible())
                act(w);
        });
        m_poll.start();
    }

private:
    QTimer m_poll;
};

} // namespace th::test
