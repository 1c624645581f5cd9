/*
 * Builds the ledger result list. newCheckModel makes the model over listTitles with the amount
 * column formatted and right-aligned. setCheckWidths sizes each header section, and CheckList
 * passes rows, clearing and reads straight to its model. The width it reports adds both frame
 * edges and a vertical scroll bar to the columns' total.
 */
#include "ledger/CheckList.h"
#include "ledger/CheckSearch.h"
#include "platform/format/Format.h"
#include "platform/format/GridFormat.h"

#include <QHeaderView>
#include <QScrollBar>

namespace th {

ResultModel* newCheckModel(QObject* parent) {
    auto* m = new ResultModel(ledger::listTitles(), parent);
    m->setFormatter(ledger::AmountColumn, &format::amountOf);
    m->setAlignment(ledger::AmountColumn, Qt::AlignRight | Qt::AlignVCenter);
    return m;
}

int setCheckWidths(QHeaderView* header) {
    const QFontMetrics fm = header->fontMetrics();
    const QStringList& titles = ledger::listTitles();
    int all = 0;
    for (int c = 0; c < titles.size(); ++c) {
        // the design's width, or what the title needs with the header's padding
        const int w = qMax(grid::pixelsOf(ledger::listTwips()[c]),
                           fm.horizontalAdvance(titles[c]) + 2 * fm.averageCharWidth() + 8);
        header->resizeSection(c, w);
        all += w;
    }
    return all;
}

CheckList::CheckList(QWidget* parent) : QTreeView(parent), m_model(newCheckModel(this)) {
    setObjectName(QStringLiteral("lvwResults"));
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without this the last column would stretch, and the summed widths would no longer describe
    // the header.
    header()->setStretchLastSection(false);
    // Frame on both sides plus the scroll bar's width, so every column still shows whole when the
    // bar appears.
    m_width = setCheckWidths(header()) + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
}

void CheckList::setRows(std::vector<QVariantList> rows) {
    m_model->setRows(std::move(rows));
}

void CheckList::clear() {
    m_model->clear();
}

int CheckList::rowCount() const {
    return m_model->rowCount();
}

QString CheckList::text(int row, int column) const {
    return m_model->text(row, column);
}

} // namespace th
