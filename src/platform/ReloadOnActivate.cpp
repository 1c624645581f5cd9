#include "platform/ReloadOnActivate.h"

#include <QEvent>
#include <QWidget>

namespace th {

ReloadOnActivate::ReloadOnActivate(QWidget* window, std::function<bool()> read, When when)
    : QObject(window), m_window(window), m_read(std::move(read)), m_when(when) {
    window->installEventFilter(this);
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
        } else if (e->type() == QEvent::ActivationChange && m_when == When::EveryActivation) {
            if (!m_window->isActiveWindow())
                m_stale = true;
            else if (m_stale && !m_failed)
                read();
        }
    }
    return QObject::eventFilter(watched, e);
}

} // namespace th
