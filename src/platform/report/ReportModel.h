#pragma once
// A grid's view of a report: its column titles and alignments, its rows as
// they are shown. A report whose rows are made when read (ReportRows) makes
// only the rows the grid paints, each once while it is painted.

#include "platform/report/ReportData.h"

#include <QAbstractTableModel>

namespace th {

class ReportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReportModel(QObject* parent = nullptr);
    void setReport(const ReportData& report);
    const ReportData& report() const { return m_report; }
    QString text(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    ReportData m_report;
    // the row last made, asked for again by each of its cells
    mutable qsizetype m_cachedRow = -1;
    mutable QStringList m_cached;
};

} // namespace th
