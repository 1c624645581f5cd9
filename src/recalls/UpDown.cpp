/*
 * A widget of two auto-repeating arrow buttons that step an integer, which is clamped to the range
 * or wrapped around it. valueChanged is emitted only when the value really changes. The Up and
 * Down keys act like the buttons, and because the buttons take no focus, the focus stays on the
 * widget.
 */
#include "recalls/UpDown.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace th {

UpDown::UpDown(int minimum, int maximum, int value, bool wrap, QWidget* parent)
    : QWidget(parent), m_min(minimum), m_max(maximum), m_value(qBound(minimum, value, maximum)),
      m_wrap(wrap) {
    setFocusPolicy(Qt::StrongFocus);
    auto arrow = [this](Qt::ArrowType type, const QString& name) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setArrowType(type);
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        b->setFixedSize(22, 13);
        return b;
    };
    m_up = arrow(Qt::UpArrow, QStringLiteral("up"));
    m_down = arrow(Qt::DownArrow, QStringLiteral("down"));
    connect(m_up, &QToolButton::clicked, this, &UpDown::stepUp);
    connect(m_down, &QToolButton::clicked, this, &UpDown::stepDown);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(m_up);
    l->addWidget(m_down);
}

void UpDown::setValue(int v) {
    v = qBound(m_min, v, m_max);
    if (v == m_value)
        return;
    m_value = v;
    emit valueChanged(m_value);
}

void UpDown::step(int delta) {
    int v = m_value + delta;
    if (m_wrap) {
        const int span = m_max - m_min + 1;
        // With 1..12 the span is 12: stepping up from 12 gives 13, then (12 % 12) = 0, so 1;
        // stepping down from 1 gives 0, then (-1 % 12 + 12) % 12 = 11, so 12. The second modulo
        // brings a negative remainder back into range.
        v = m_min + ((v - m_min) % span + span) % span;
    }
    setValue(v);
}

void UpDown::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Up) {
        stepUp();
        return;
    }
    if (e->key() == Qt::Key_Down) {
        stepDown();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace th
