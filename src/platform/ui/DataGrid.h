#pragma once
// A grid bound to a recordset: one row per record, the recordset's current
// row selected and in view; a row the user picks becomes the current row.

#include "platform/db/Recordset.h"
#include "platform/db/TableModels.h"

#include <QPointer>
#include <QTableView>

#include <vector>

namespace th {

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(const QString& objectName, QWidget* parent = nullptr);

    void setRecordset(Recordset* rs); // or none
    Recordset* recordset() const { return m_rs; }
    RecordsetModel* recordsetModel() const { return m_model; }
    // Column titles in place of the column names.
    void setTitles(const QStringList& titles);
    // Columns of amounts: two decimals, right-aligned (display only).
    void setAmountColumns(const QList<int>& columns) { m_model->setAmountColumns(columns); }
    // Column widths in twips, widened to what the titles and values need;
    // the columns beyond them keep theirs, widened alike.
    void setWidths(const std::vector<int>& twips);
    // The width that shows every column.
    int columnsWidth() const;
    // Shows the recordset's current row.
    void showCurrent();

signals:
    // A pick of the user could not make the row current.
    void failed(const QString& message);

private:
    RecordsetModel* m_model;
    QPointer<Recordset> m_rs;
    bool m_syncing = false;
};

} // namespace th
