/*
 * Makes a read-only table view with single-row selection follow a recordset's position in both
 * directions. showCurrent selects the current row whenever the recordset moves or its list
 * changes, and the selection model's currentRowChanged moves the recordset to the row the user
 * picked. Grid rows are counted from zero while absolute positions are treated as starting at one,
 * so each direction adds or subtracts one. m_syncing stops the selection that showCurrent makes
 * from being sent back to the recordset.
 */
#include "platform/ui/DataGrid.h"
#include "platform/format/GridFormat.h"

#include <QHeaderView>

namespace th {

DataGrid::DataGrid(const QString& objectName, QWidget* parent)
    : QTableView(parent), m_model(new RecordsetModel(this)) {
    setObjectName(objectName);
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setWordWrap(false);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // A pick of the row that is already current makes no move, e.g. grid row 4 when
                // the absolute position is 5.
                if (m_syncing || !m_rs || !current.isValid() ||
                    current.row() + 1 == m_rs->absolutePosition())
                    return;
                try {
                    m_rs->setAbsolutePosition(current.row() + 1);
                } catch (const DbError& e) {
                    emit failed(e.message());
                }
            });
}

void DataGrid::setRecordset(Recordset* rs) {
    if (m_rs)
        disconnect(m_rs, nullptr, this, nullptr);
    m_rs = rs;
    m_model->setRecordset(rs);
    if (m_rs) {
        connect(m_rs, &Recordset::currentChanged, this, &DataGrid::showCurrent);
        connect(m_rs, &Recordset::listChanged, this, &DataGrid::showCurrent);
    }
    showCurrent();
}

void DataGrid::setTitles(const QStringList& titles) {
    m_model->setTitles(titles);
    m_model->headerDataChanged(Qt::Horizontal, 0, qMax(0, int(titles.size()) - 1));
}

void DataGrid::setWidths(const std::vector<int>& twips) {
    // the design's width, or what the title and the values need at this font
    const bool measureValues = m_model->rowCount() <= 2000;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        int w = c < int(twips.size()) ? grid::pixelsOf(twips[c]) : columnWidth(c);
        w = qMax(w, horizontalHeader()->sectionSizeHint(c));
        if (measureValues)
            w = qMax(w, static_cast<QAbstractItemView*>(this)->sizeHintForColumn(c));
        setColumnWidth(c, w);
    }
}

int DataGrid::columnsWidth() const {
    // This counts the frame on both sides, the row header, and 20 pixels of slack, then adds each
    // column's width.
    int width = 2 * frameWidth() + verticalHeader()->width() + 20;
    for (int c = 0; c < m_model->columnCount(); ++c)
        width += columnWidth(c);
    return width;
}

void DataGrid::showCurrent() {
    m_syncing = true;
    const int row = m_rs && m_rs->hasCurrent() ? m_rs->absolutePosition() - 1 : -1;
    if (row >= 0) {
        selectRow(row);
        scrollTo(m_model->index(row, 0));
    } else {
        clearSelection();
    }
    m_syncing = false;
}

} // namespace th
