#pragma once
// A spinner: a pair of arrow buttons (and the Up and Down keys) that step a
// whole number within a range, with or without wrapping at its ends. It
// shows no value; its buddy label does.

#include <QWidget>

class QToolButton;

namespace th {

class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(int minimum, int maximum, int value, bool wrap, QWidget* parent = nullptr);

    int value() const { return m_value; }
    void setValue(int v);
    void stepUp() { step(1); }
    void stepDown() { step(-1); }

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    void valueChanged(int value);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void step(int delta);

    int m_min, m_max, m_value;
    bool m_wrap;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
};

} // namespace th
