#pragma once
// The ledger rows of a search as the search and correction windows show
// them: the ten ledger columns with their titles, at their design widths or
// what their titles need, the amounts with two decimals.

#include "platform/db/TableModels.h"

#include <QTreeView>

class QHeaderView;

namespace th {

// A model of the ten ledger columns.
ResultModel* newCheckModel(QObject* parent);
// Gives the header's columns their widths; returns the width of them all.
int setCheckWidths(QHeaderView* header);

// The list in report view (lvwResults).
class CheckList : public QTreeView {
    Q_OBJECT
public:
    explicit CheckList(QWidget* parent = nullptr);
    void setRows(std::vector<QVariantList> rows);
    void clear();
    int rowCount() const;
    QString text(int row, int column) const;
    // The width that shows every column whole.
    int designWidth() const { return m_width; }

private:
    ResultModel* m_model;
    int m_width = 0;
};

} // namespace th
