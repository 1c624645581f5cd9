#pragma once
// Binding of text boxes, labels and grids to the current row of a recordset.
// Bound controls show the current row after every move; what the user types
// (or code puts) into a bound box goes into the row's edit buffer and is
// written when the recordset leaves the row or is updated.

#include "platform/Recordset.h"

#include <QAbstractTableModel>
#include <QObject>
#include <QPointer>

#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace th {

// How a control or a grid cell shows a value (format::display unless set).
using Formatter = QString (*)(const QVariant&);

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
    void clearBindings();

    // Shows the current row in every bound control.
    void refresh();

signals:
    // A bound control could not take its value into the row.
    void failed(const QString& message);

private:
    struct Bound {
        QPointer<QWidget> widget;
        QString column;
        Formatter form;
    };
    void push(QWidget* w, const QString& text);

    QPointer<Recordset> m_rs;
    std::vector<Bound> m_bound;
    bool m_refreshing = false;
    bool m_pushing = false; // what is typed goes into the row
};

// A grid's view of a recordset: one grid row per record, all columns.
class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(QObject* parent = nullptr);
    void setRecordset(Recordset* rs);
    Recordset* recordset() const { return m_rs; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    QPointer<Recordset> m_rs;
};

// A grid's view of rows already read: the rows are kept as values and turned
// into text only when a cell is shown.
class ResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ResultModel(const QStringList& columnTitles, QObject* parent = nullptr);
    void setRowTitles(const QStringList& titles) { m_rowTitles = titles; }
    // How a column shows its values (format::display when not set).
    void setFormatter(int column, Formatter f);
    // Replaces every row; a row may be shorter than the columns (empty cells).
    void setRows(std::vector<QVariantList> rows);
    void clear() { setRows({}); }
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    QStringList m_titles, m_rowTitles;
    std::vector<Formatter> m_formatters;
    std::vector<QVariantList> m_rows;
};

} // namespace th
