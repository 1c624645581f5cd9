#pragma once
// The one source of the time of day, so tests can put the clock on any minute.

#include <QDateTime>

namespace th {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
    // Waits the given seconds (fractions allowed) while window events keep
    // being processed; unaffected by midnight.
    virtual void delay(double seconds) = 0;
};

class SystemClock : public Clock {
public:
    QDateTime now() const override;
    void delay(double seconds) override;
};

// A clock that stands still until it is set or advanced; delays advance it.
class FixedClock : public Clock {
public:
    explicit FixedClock(QDateTime t = QDateTime(QDate(2026, 1, 1), QTime(9, 0))) : m_t(t) {}
    QDateTime now() const override { return m_t; }
    void delay(double seconds) override;
    void set(const QDateTime& t) { m_t = t; }
    void advance(qint64 seconds) { m_t = m_t.addSecs(seconds); }

private:
    QDateTime m_t;
};

Clock& clock();
// Installs a clock (not owned); nullptr restores the system clock.
void setClock(Clock* c);

} // namespace th
