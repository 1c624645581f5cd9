/*
 * A table model over a vector of aging lines it does not own. setLines swaps the vector inside a
 * model reset, and each cell is read from AgingLine::cell only when asked for.
 */
#include "aging/AgingLinesModel.h"

namespace th {

namespace {
// Column 9's cells and header are right-aligned; every other column is left-aligned.
const int ChargeColumn = 9;
}

void AgingLinesModel::setLines(const std::vector<aging::AgingLine>* lines) {
    beginResetModel();
    m_lines = lines;
    endResetModel();
}

const aging::AgingLine* AgingLinesModel::line(int row) const {
    // A row outside the vector, or no vector at all, gives null, which data turns into an empty
    // value.
    return m_lines && row >= 0 && row < int(m_lines->size()) ? &(*m_lines)[size_t(row)] : nullptr;
}

int AgingLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_lines ? 0 : int(m_lines->size());
}

int AgingLinesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : aging::AgingLine::Columns;
}

QVariant AgingLinesModel::data(const QModelIndex& index, int role) const {
    const aging::AgingLine* l = line(index.row());
    if (!l)
        return {};
    if (role == Qt::DisplayRole)
        return l->cell(index.column());
    if (role == Qt::TextAlignmentRole)
        return int((index.column() == ChargeColumn ? Qt::AlignRight : Qt::AlignLeft) |
                   Qt::AlignVCenter);
    return {};
}

QVariant AgingLinesModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return aging::lineTitles().value(section);
    if (role == Qt::TextAlignmentRole)
        return int((section == ChargeColumn ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

} // namespace th
