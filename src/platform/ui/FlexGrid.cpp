/*
 * A read-only table that takes its columns from a parsed format string and its rows as lists of
 * texts. setFormat() must come first: it stores the parsed columns, whose alignments the cells
 * made later by setCellText() and setRows() take. Column widths are set from the format and can
 * only grow when rows arrive, and fitWidth() then makes the widget's minimum width cover them all.
 */
#include "platform/ui/FlexGrid.h"

#include <QHeaderView>
#include <QScrollBar>

namespace th {

FlexGrid::FlexGrid(const QString& objectName, QWidget* parent) : QTableWidget(parent) {
    setObjectName(objectName);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are known by their position only; the row height follows the font, with 6 pixels of
    // room.
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setWordWrap(false);
}

void FlexGrid::setFormat(const QString& format, const std::vector<int>& twips) {
    // The parsed columns stay for later cells, so a cell made by setCellText() after this call
    // takes this format's alignment.
    m_columns = grid::parseFormat(format);
    clearContents();
    setRowCount(0);
    setColumnCount(int(m_columns.size()));
    const QFontMetrics fm = horizontalHeader()->fontMetrics();
    for (int c = 0; c < int(m_columns.size()); ++c) {
        auto* item = new QTableWidgetItem(m_columns[c].title);
        item->setTextAlignment(m_columns[c].alignment | Qt::AlignVCenter);
        setHorizontalHeaderItem(c, item);
        // the design's width, or what the title needs at this font
        const int design = c < int(twips.size()) ? grid::pixelsOf(twips[c]) : 0;
        // A missing or zero twips entry gives a design width of 0, so the width is then the
        // trimmed title's width plus 16 pixels of margin.
        setColumnWidth(c, qMax(design, fm.horizontalAdvance(m_columns[c].title.trimmed()) + 16));
    }
}

void FlexGrid::setCellText(int row, int column, const QString& text) {
    QTableWidgetItem* it = item(row, column);
    // Cells are made on first use, so a cell never written has no item and reads back as an empty
    // string.
    if (!it) {
        it = new QTableWidgetItem;
        const Qt::Alignment a =
            column < int(m_columns.size()) ? m_columns[column].alignment : Qt::AlignLeft;
        it->setTextAlignment(a | Qt::AlignVCenter);
        setItem(row, column, it);
    }
    it->setText(text);
}

QString FlexGrid::cellText(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

void FlexGrid::setRows(const std::vector<QStringList>& rows) {
    // Painting is held back while every cell is written, then turned on again at the end.
    setUpdatesEnabled(false);
    clearContents();
    setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < rows[r].size() && c < columnCount(); ++c)
            setCellText(r, c, rows[r][c]);
    // the values may need more than the design gave
    if (rowCount() <= 2000)
        for (int c = 0; c < columnCount(); ++c)
            setColumnWidth(c, qMax(columnWidth(c),
                                   static_cast<QAbstractItemView*>(this)->sizeHintForColumn(c)));
    setUpdatesEnabled(true);
}

void FlexGrid::clearTexts() {
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem* it = item(r, c))
                it->setText(QString());
    for (int c = 0; c < columnCount(); ++c)
        if (QTableWidgetItem* h = horizontalHeaderItem(c))
            h->setText(QString());
}

void FlexGrid::fitWidth() {
    // Both frame edges and a vertical scroll bar are counted, so all columns still fit when the
    // scroll bar shows.
    int width = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < columnCount(); ++c)
        width += columnWidth(c);
    setMinimumWidth(width);
}

} // namespace th
