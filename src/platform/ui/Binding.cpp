/*
 * Keeps bound widgets and the current row of a recordset in step in both directions: refresh()
 * writes the row's values into every bound widget, and the widgets' change signals feed push() or
 * pushDate(), which put changed values into the row. Two flags break the loop this creates:
 * m_refreshing makes push ignore the signals that refresh itself causes, and m_pushing makes the
 * valueChanged handler skip refreshing after a typed value. Widgets are held by QPointer, so a
 * destroyed widget is skipped.
 */
#include "platform/ui/Binding.h"
#include "platform/format/Format.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextDocument>

namespace th {

FieldBinder::FieldBinder(QObject* parent) : QObject(parent) {}

void FieldBinder::setRecordset(Recordset* rs) {
    // The old recordset's connections are dropped so that its moves no longer refresh this binder;
    // the bindings themselves stay.
    if (m_rs)
        disconnect(m_rs, nullptr, this, nullptr);
    m_rs = rs;
    if (m_rs) {
        connect(m_rs, &Recordset::currentChanged, this, &FieldBinder::refresh);
        // a value set by code shows at once; one typed shows as it is already
        connect(m_rs, &Recordset::valueChanged, this, [this] {
            // Without the m_pushing check, a typed value would be formatted and written back into
            // the box being typed in, replacing its text and moving its cursor.
            if (!m_refreshing && !m_pushing)
                refresh();
        });
    }
    refresh();
}

void FieldBinder::bind(QLineEdit* box, const QString& column, Formatter form) {
    // A null formatter falls back to format::display, the form used for every other kind of
    // widget.
    m_bound.push_back({box, column, form ? form : &format::display});
    connect(box, &QLineEdit::textChanged, this, [this, box](const QString& t) { push(box, t); });
    refresh();
}

void FieldBinder::bind(QPlainTextEdit* box, const QString& column) {
    m_bound.push_back({box, column, &format::display});
    connect(box, &QPlainTextEdit::textChanged, this,
            [this, box] { push(box, box->toPlainText()); });
    refresh();
}

void FieldBinder::bind(QLabel* label, const QString& column) {
    m_bound.push_back({label, column, &format::display});
    refresh();
}

void FieldBinder::bind(QDateEdit* picker, const QString& column) {
    m_bound.push_back({picker, column, &format::display});
    connect(picker, &QDateEdit::dateChanged, this,
            [this, picker](const QDate& day) { pushDate(picker, day); });
    refresh();
}

void FieldBinder::clearBindings() {
    for (const Bound& b : m_bound)
        if (b.widget)
            disconnect(b.widget, nullptr, this, nullptr);
    m_bound.clear();
}

void FieldBinder::refresh() {
    m_refreshing = true;
    for (const Bound& b : m_bound) {
        if (!b.widget)
            continue;
        // A picker takes a QDate rather than text; an empty or unreadable value shows as the
        // minimum date, which pushDate reads back as an empty column.
        if (auto* d = qobject_cast<QDateEdit*>(b.widget)) {
            QDate day;
            if (m_rs && m_rs->hasCurrent()) {
                try {
                    day = m_rs->value(b.column).toDate();
                } catch (const DbError&) {
                    day = QDate();
                }
            }
            d->setDate(day.isValid() ? day : d->minimumDate());
            continue;
        }
        QString text;
        if (m_rs && m_rs->hasCurrent()) {
            try {
                text = b.form(m_rs->value(b.column));
            } catch (const DbError&) {
                text.clear();
            }
        }
        if (auto* e = qobject_cast<QLineEdit*>(b.widget)) {
            // Setting only a differing text leaves alone a box whose text already matches,
            // including its cursor.
            if (e->text() != text) {
                e->setText(text);
                e->setCursorPosition(0); // a long value shows its beginning
            }
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(b.widget)) {
            // the document alone: the box's cursor and scrolling start afresh anyway
            if (p->toPlainText() != text)
                p->document()->setPlainText(text);
        } else if (auto* l = qobject_cast<QLabel*>(b.widget)) {
            l->setText(text);
        }
    }
    m_refreshing = false;
    emit refreshed();
}

void FieldBinder::push(QWidget* w, const QString& text) {
    if (m_refreshing || !m_rs || !m_rs->hasCurrent())
        return;
    m_pushing = true;
    const auto done = qScopeGuard([this] { m_pushing = false; });
    for (const Bound& b : m_bound) {
        if (b.widget != w)
            continue;
        try {
            const int i = m_rs->fieldIndex(b.column);
            // The stored value is formatted and compared with the text, so a box still showing
            // what the row holds writes nothing, and a type conversion runs only on a real change.
            if (b.form(m_rs->value(i)) != text)
                m_rs->setValue(i, format::fromDisplay(text, m_rs->fieldType(i)));
        } catch (const DbError& e) {
            emit failed(e.message());
        }
    }
}

void FieldBinder::pushDate(QDateEdit* picker, const QDate& day) {
    if (m_refreshing || !m_rs || !m_rs->hasCurrent())
        return;
    m_pushing = true;
    const auto done = qScopeGuard([this] { m_pushing = false; });
    for (const Bound& b : m_bound) {
        if (b.widget != picker)
            continue;
        try {
            // The minimum date stands for no date, matching refresh; any other day is stored as it
            // is, and only a change in nullness or in the day is written.
            const QVariant value = day == picker->minimumDate() ? QVariant() : QVariant(day);
            const QVariant now = m_rs->value(b.column);
            if (now.isNull() != value.isNull() || now.toDate() != day)
                m_rs->setValue(b.column, value);
        } catch (const DbError& e) {
            emit failed(e.message());
        }
    }
}

} // namespace th
