/*
 * Presents a ReportData to Qt views as a flat table whose cells come from the report's row() and
 * whose alignments come from its columns. setReport resets the model and the one-row cache
 * together, so text() never returns a row of the previous report.
 */
#include "platform/report/ReportModel.h"

namespace th {

ReportModel::ReportModel(QObject* parent) : QAbstractTableModel(parent) {}

void ReportModel::setReport(const ReportData& report) {
    beginResetModel();
    m_report = report;
    m_cachedRow = -1;
    m_cached.clear();
    endResetModel();
}

QString ReportModel::text(int row, int column) const {
    if (row < 0 || row >= rowCount())
        return {};
    // A view asks for every cell of a row in turn, so five columns of row 7 cost one row(7) call
    // instead of five, which matters when a ReportRows source makes each row when it is read.
    if (m_cachedRow != row) {
        m_cached = m_report.row(row);
        m_cachedRow = row;
    }
    // value() gives an empty string for a column past the row's end, so a short row shows blank
    // cells.
    return m_cached.value(column);
}

int ReportModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_report.rowCount());
}

int ReportModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_report.columns.size());
}

QVariant ReportModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_report.columns[size_t(index.column())].alignment |
                                   Qt::AlignVCenter);
    return {};
}

QVariant ReportModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, o, role);
    if (role == Qt::DisplayRole)
        return m_report.columns[size_t(section)].title;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_report.columns[size_t(section)].alignment | Qt::AlignVCenter);
    return {};
}

} // namespace th
