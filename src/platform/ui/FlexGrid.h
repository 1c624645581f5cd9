#pragma once
// A grid filled cell by cell: its titles and alignments from a format string
// (GridFormat.h), its column widths from twips, its rows from texts. Read
// only; a click on a cell is reported with its row and column.

#include "platform/format/GridFormat.h"

#include <QStringList>
#include <QTableWidget>

#include <vector>

namespace th {

class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(const QString& objectName, QWidget* parent = nullptr);

    // Titles, alignments and widths (twips; 0 or missing: what the title
    // needs); the rows are removed.
    void setFormat(const QString& format, const std::vector<int>& twips = {});
    // Replaces the rows; cells take their column's alignment. Columns widen
    // to what their values need.
    void setRows(const std::vector<QStringList>& rows);
    void setCellText(int row, int column, const QString& text);
    QString cellText(int row, int column) const;
    // Empties every cell, the titles included; rows and columns stay.
    void clearTexts();
    // The grid asks for the width of all its columns.
    void fitWidth();

private:
    std::vector<grid::Column> m_columns;
    QStringList m_titles;
};

} // namespace th
