/*
 * Reloads a window's data through a caller-supplied read function: once when the window is first
 * shown and, unless the mode is FirstShown, again when it regains activation after being marked
 * stale. As a child of the window and its event filter, it lives and stops with the window, and it
 * never swallows events.
 */
#include "platform/ReloadOnActivate.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace th {

ReloadOnActivate::ReloadOnActivate(QWidget* window, std::function<bool()> read, When when)
    : QObject(window), m_window(window), m_read(std::move(read)), m_when(when) {
    window->installEventFilter(this);
}

// True only when focus moved to another top-level window of this program that is neither the
// watched window nor one of its own dialogs.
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
    m_failed = !m_read();
}

bool ReloadOnActivate::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_window) {
        if (e->type() == QEvent::Show && !m_readOnce) {
            read();
        } else if (e->type() == QEvent::ActivationChange && m_when != When::FirstShown) {
            // After a failed read, reactivation never reads again.
            if (!m_window->isActiveWindow())
                m_stale = m_stale || m_when == When::EveryActivation || leftForAnotherWindow();
            else if (m_stale && !m_failed)
                read();
        }
    }
    return QObject::eventFilter(watched, e);
}

} // namespace th
