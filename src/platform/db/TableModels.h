#pragma once
// The models behind grids: a recordset shown row by row, and rows already
// read. Qt Core only: logic classes can fill them and tests read them
// without windows.

#include "platform/db/Recordset.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace th {

// How a control or a grid cell shows a value (format::display unless set).
using Formatter = QString (*)(const QVariant&);

// A grid's view of a recordset: one grid row per record, all columns.
class RecordsetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(QObject* parent = nullptr);
    void setRecordset(Recordset* rs);
    Recordset* recordset() const { return m_rs; }
    // Column titles in place of the column names (an engine may fold their case).
    void setTitles(const QStringList& titles) { m_titles = titles; }
    // Columns of amounts: two decimals, right-aligned (display only).
    void setAmountColumns(const QList<int>& columns) { m_amounts = columns; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    QPointer<Recordset> m_rs;
    QStringList m_titles;
    QList<int> m_amounts;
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
    // How a column's cells and title are aligned (left unless set).
    void setAlignment(int column, Qt::Alignment a);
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
    std::vector<Qt::Alignment> m_alignments;
    std::vector<QVariantList> m_rows;
};

} // namespace th
