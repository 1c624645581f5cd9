/*
 * Supplies the current time and timed waits through an installable clock, falling back to the
 * system clock when none is installed.
 */
#include "platform/format/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace th {

namespace {
SystemClock g_system;
Clock* g_clock = nullptr;
} // namespace

Clock& clock() {
    return g_clock ? *g_clock : g_system;
}
void setClock(Clock* c) {
    g_clock = c;
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}

void SystemClock::delay(double seconds) {
    QElapsedTimer t; // monotonic: does not wrap at midnight
    t.start();
    // Fractions below a millisecond are truncated, and zero or negative seconds return at once.
    const qint64 ms = qint64(seconds * 1000.0);
    while (t.elapsed() < ms) {
        // Events keep running for at most 20 ms per pass so windows stay responsive during the
        // wait.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

void FixedClock::delay(double seconds) {
    // Pending events still run once before the fixed time moves forward.
    QCoreApplication::processEvents();
    m_t = m_t.addMSecs(qint64(seconds * 1000.0));
}

} // namespace th
