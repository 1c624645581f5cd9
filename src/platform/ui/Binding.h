#pragma once
// Binding of text boxes and labels to the current row of a recordset.
// Bound controls show the current row after every move; what the user types
// (or code puts) into a bound box goes into the row's edit buffer and is
// written when the recordset leaves the row or is updated. The grids' models
// are in TableModels.h.

#include "platform/db/Recordset.h"
#include "platform/db/TableModels.h"

#include <QObject>
#include <QPointer>

#include <vector>

class QDate;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace th {

class FieldBinder : public QObject {
    Q_OBJECT
public:
    explicit FieldBinder(QObject* parent = nullptr);

    // Drops every binding and binds to another recordset (or none).
    void setRecordset(Recordset* rs);
    Recordset* recordset() const { return m_rs; }

    // The box shows the column's value in the given form; what is typed is
    // read back by the column's type, and a text equal to what the box showed
    // changes nothing.
    void bind(QLineEdit* box, const QString& column, Formatter form = nullptr);
    void bind(QPlainTextEdit* box, const QString& column);
    void bind(QLabel* label, const QString& column); // shows only
    // The picker shows the column's day and puts the day picked into the
    // row. A row without a day shows the picker at its minimum date (give it
    // a special value text, e.g. a blank, to show nothing there), and the
    // minimum date picked empties the column.
    void bind(QDateEdit* picker, const QString& column);
    void clearBindings();

    // Shows the current row in every bound control.
    void refresh();

signals:
    // A bound control could not take its value into the row.
    void failed(const QString& message);
    // The bound controls show the current row anew.
    void refreshed();

private:
    struct Bound {
        QPointer<QWidget> widget;
        QString column;
        Formatter form;
    };
    void push(QWidget* w, const QString& text);
    void pushDate(QDateEdit* picker, const QDate& day);

    QPointer<Recordset> m_rs;
    std::vector<Bound> m_bound;
    bool m_refreshing = false;
    bool m_pushing = false; // what is typed goes into the row
};

} // namespace th
