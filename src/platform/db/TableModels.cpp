/*
 * Qt table models that let grids show database data: RecordsetModel reads cells straight from a
 * live Recordset, and ResultModel holds rows that were already read as values. RecordsetModel
 * listens to its recordset's signals. A list change resets the whole view, and a change of current
 * record repaints only that record's row. ResultModel turns each value into text only when a cell
 * is drawn, using the formatter set for its column. Views reach both models only through rowCount,
 * columnCount, data and headerData.
 */
#include "platform/db/TableModels.h"
#include "platform/format/Format.h"

namespace th {

// ---------------------------------------------------------------- grid model

RecordsetModel::RecordsetModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordsetModel::setRecordset(Recordset* rs) {
    // The reset brackets the swap so views drop every index into the old recordset before the row
    // and column counts change.
    beginResetModel();
    // Cuts every connection from the previous recordset, so its later signals no longer reach this
    // model.
    if (m_rs)
        disconnect(m_rs, nullptr, this, nullptr);
    m_rs = rs;
    if (m_rs) {
        // Rows may have been added, removed or reordered, so the whole view is rebuilt.
        connect(m_rs, &Recordset::listChanged, this, [this] {
            beginResetModel();
            endResetModel();
        });
        connect(m_rs, &Recordset::currentChanged, this, [this] {
            // The position is 1-based and 0 or less means no current record; position 3 repaints
            // grid row 2. The null check covers a recordset destroyed since it was set.
            if (m_rs && m_rs->absolutePosition() > 0) {
                const int r = m_rs->absolutePosition() - 1;
                emit dataChanged(index(r, 0), index(r, columnCount() - 1));
            }
        });
    }
    endResetModel();
}

int RecordsetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_rs ? 0 : m_rs->recordCount();
}

int RecordsetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !m_rs ? 0 : m_rs->fieldCount();
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const {
    if (!m_rs || !index.isValid())
        return {};
    const bool amount = m_amounts.contains(index.column());
    // Only amount columns get an alignment; other columns get none.
    if (role == Qt::TextAlignmentRole)
        return amount ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // A failed read from the recordset shows as an empty cell.
    try {
        const QVariant v = m_rs->valueAt(index.row(), index.column());
        // Editors get the plain display text, and only the shown text is formatted as an amount.
        return amount && role == Qt::DisplayRole ? format::amountOf(v) : format::display(v);
    } catch (const DbError&) {
        return {};
    }
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation o, int role) const {
    // Header alignment for amount columns is given even before a recordset is set.
    if (role == Qt::TextAlignmentRole && o == Qt::Horizontal && m_amounts.contains(section))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole || !m_rs)
        return {};
    if (o == Qt::Vertical)
        return section + 1;
    // Titles replace names by position; with 2 titles, column 3 falls back to fieldName(3).
    return section < m_titles.size() ? m_titles[section] : m_rs->fieldName(section);
}

// ---------------------------------------------------------------- rows read

ResultModel::ResultModel(const QStringList& columnTitles, QObject* parent)
    : QAbstractTableModel(parent), m_titles(columnTitles),
      m_formatters(columnTitles.size(), &format::display),
      m_alignments(columnTitles.size(), Qt::AlignLeft | Qt::AlignVCenter) {}

// A column outside the titles given to the constructor is ignored.
void ResultModel::setFormatter(int column, Formatter f) {
    if (column >= 0 && column < int(m_formatters.size()))
        m_formatters[column] = f;
}

void ResultModel::setAlignment(int column, Qt::Alignment a) {
    if (column >= 0 && column < int(m_alignments.size()))
        m_alignments[column] = a;
}

void ResultModel::setRows(std::vector<QVariantList> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// A row shorter than the columns yields empty text for the missing cells.
QString ResultModel::text(int row, int column) const {
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= m_rows[row].size() ||
        column >= int(m_formatters.size()))
        return {};
    return m_formatters[column](m_rows[row][column]);
}

int ResultModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ResultModel::columnCount(const QModelIndex& parent) const {
    // The column count comes from the titles, not from the rows.
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant ResultModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_alignments.at(size_t(index.column())));
    if (role != Qt::DisplayRole)
        return {};
    return text(index.row(), index.column());
}

QVariant ResultModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role == Qt::TextAlignmentRole && o == Qt::Horizontal && section >= 0 &&
        section < int(m_alignments.size()))
        return QVariant::fromValue(m_alignments[size_t(section)]);
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Horizontal)
        return m_titles.value(section);
    // Without row titles the rows are numbered from 1; past the last title the header is empty.
    return m_rowTitles.isEmpty() ? QVariant(section + 1) : QVariant(m_rowTitles.value(section));
}

} // namespace th
