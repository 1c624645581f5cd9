#pragma once
// The lines of one age bucket for a grid: each cell is made when the grid
// shows it, so a bucket of many thousands of lines is shown at once.

#include "aging/AgingReport.h"

#include <QAbstractTableModel>

namespace th {

class AgingLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setLines(const std::vector<aging::AgingLine>* lines); // not owned; null: none
    const aging::AgingLine* line(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

private:
    const std::vector<aging::AgingLine>* m_lines = nullptr;
};

} // namespace th
