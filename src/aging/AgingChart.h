#pragma once
// The bar chart over the aging window's grids: each bucket's total and the
// part of it not paid.

#include "aging/AgingReport.h"

#include <QChartView>

#include <array>

class QBarSet;

namespace th {

class AgingChart : public QChartView {
    Q_OBJECT
public:
    explicit AgingChart(QWidget* parent = nullptr);
    void setTotals(const std::array<aging::BucketTotals, 5>& totals);

    // What the bars show, in dollars, bucket by bucket.
    QList<qreal> totals() const;
    QList<qreal> unpaid() const;

private:
    QBarSet* m_total;
    QBarSet* m_unpaid;
};

} // namespace th
