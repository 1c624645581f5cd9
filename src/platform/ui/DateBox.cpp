#include "platform/ui/DateBox.h"
#include "platform/format/Clock.h"
#include "platform/format/Format.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace th {

DateBox::DateBox(const QString& objectName, const QDate& day, QWidget* parent)
    : QDateEdit(day.isValid() ? day : clock().today(), parent) {
    setObjectName(objectName);
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("M/d/yyyy"));
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("12/31/2099")) + 48);
    // a click into the text reads what was typed first
    lineEdit()->installEventFilter(this);
}

void DateBox::showTyped() {
    // the day typed is the box's day at once (a command may read it before
    // the box is left); until it is whole, the day from before
    const QDate day = format::parseTypedDate(m_typed, clock().today());
    setDate(day.isValid() && day >= minimumDate() && day <= maximumDate() ? day : m_before);
    // shown past the picker's own reading by sections, which would take
    // "4/1/2024" apart as it is typed
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(m_typed);
    lineEdit()->setCursorPosition(int(m_typed.size()));
}

void DateBox::showDay() {
    m_typed.clear();
    const QSignalBlocker quiet(lineEdit());
    lineEdit()->setText(textFromDateTime(dateTime()));
}

void DateBox::takeTyped() {
    if (!m_typed.isEmpty())
        showDay();
}

void DateBox::keyPressEvent(QKeyEvent* e) {
    if (isReadOnly()) {
        QDateEdit::keyPressEvent(e);
        return;
    }
    const QString text = e->text();
    const bool plain = !(e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    const bool dayCharacter =
        plain && text.size() == 1 &&
        (text[0].isDigit() || text[0] == u'/' || text[0] == u'-' || text[0] == u'.');
    if (dayCharacter) {
        if (m_typed.isEmpty())
            m_before = date();
        if (m_typed.size() < 10)
            m_typed += text;
        showTyped();
        return;
    }
    if (!m_typed.isEmpty()) {
        switch (e->key()) {
        case Qt::Key_Backspace:
            m_typed.chop(1);
            showTyped();
            return;
        case Qt::Key_Escape: // the day as it was; the next Escape is the window's
            setDate(m_before);
            showDay();
            return;
        case Qt::Key_Tab: // on to the next control, not to the next part of the day
        case Qt::Key_Backtab:
            takeTyped();
            QWidget::focusNextPrevChild(e->key() == Qt::Key_Tab &&
                                        !(e->modifiers() & Qt::ShiftModifier));
            return;
        default:
            takeTyped(); // Enter, Tab, the arrows: on the day typed
            break;
        }
    }
    QDateEdit::keyPressEvent(e);
}

QValidator::State DateBox::validate(QString& input, int& pos) const {
    // what is being typed is read by the box itself, never taken apart
    if (!m_typed.isEmpty() && input == m_typed)
        return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

void DateBox::fixup(QString& input) const {
    if (m_typed.isEmpty() || input != m_typed)
        QDateEdit::fixup(input);
}

void DateBox::focusOutEvent(QFocusEvent* e) {
    takeTyped();
    QDateEdit::focusOutEvent(e);
}

void DateBox::wheelEvent(QWheelEvent* e) {
    takeTyped();
    QDateEdit::wheelEvent(e);
}

void DateBox::mousePressEvent(QMouseEvent* e) {
    takeTyped();
    QDateEdit::mousePressEvent(e);
}

bool DateBox::eventFilter(QObject* watched, QEvent* e) {
    if (watched == lineEdit() && e->type() == QEvent::MouseButtonPress)
        takeTyped();
    return QDateEdit::eventFilter(watched, e);
}

} // namespace th
