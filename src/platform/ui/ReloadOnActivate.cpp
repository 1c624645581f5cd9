#include "platform/ui/ReloadOnActivate.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace th {

ReloadOnActivate::ReloadOnActivate(QWidget* window, std::function<bool()> read, When when)
    : QObject(window), m_window(window), m_read(std::move(read)), m_when(when) {
    window->installEventFilter(this);
}

bool ReloadOnActivate::leftForAnotherWindow() const {
    const QWidget* now = QApplication::activeWindow();
    if (!now)
        return false; // another program
    for (const QWidget* w = now; w; w = w->parentWidget())
        if (w == m_window)
            return false; // a message or dialog of the window itself
    return true;
}

void ReloadOnActivate::read() {
    m_readOnce = true;
    m_stale = false;
    m_retry = false;
    m_failed = !m_read();
}

bool ReloadOnActivate::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_window) {
        if (e->type() == QEvent::Show && !m_readOnce) {
            read();
        } else if (e->type() == QEvent::ActivationChange && m_when != When::FirstShown) {
            if (!m_window->isActiveWindow()) {
                const bool away = leftForAnotherWindow();
                m_stale = m_stale || m_when == When::EveryActivation || away;
                // after a failure, only a return from another window tries
                // again: the cause may be gone, and the failure's own
                // message closing is no such return
                m_retry = m_retry || (m_failed && away);
            } else if (m_stale && (!m_failed || m_retry)) {
                read();
            }
        }
    }
    return QObject::eventFilter(watched, e);
}

} // namespace th
