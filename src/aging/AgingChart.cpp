/*
 * A bar chart view with two bar sets: each bucket's total and its unpaid part. They sit over
 * category labels taken from the aging::bucket titles and a dollar value axis. setTotals replaces
 * both sets' values and rescales the axis, and totals and unpaid read the bar values back.
 */
#include "aging/AgingChart.h"
#include "aging/AgingPass.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QValueAxis>

namespace th {

namespace {

// Cents to dollars: 12345 cents becomes 123.45.
qreal dollars(Money m) {
    return qreal(m.cents()) / 100.0;
}

} // namespace

AgingChart::AgingChart(QWidget* parent)
    : QChartView(parent), m_total(new QBarSet(QStringLiteral("Total"))),
      m_unpaid(new QBarSet(QStringLiteral("Unpaid"))) {
    setObjectName(QStringLiteral("chtAging"));
    setRenderHint(QPainter::Antialiasing);
    auto* series = new QBarSeries;
    series->append(m_total);
    series->append(m_unpaid);
    QChart* c = chart(); // the view's own: a chart set in its place would leave it behind
    c->addSeries(series);
    c->setAnimationOptions(QChart::NoAnimation);
    c->legend()->setAlignment(Qt::AlignRight);
    c->setMargins(QMargins(4, 4, 4, 4));
    auto* categories = new QBarCategoryAxis;
    for (int i = 0; i < aging::BucketCount; ++i)
        categories->append(aging::bucket(i).title);
    c->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    auto* values = new QValueAxis;
    values->setLabelFormat(QStringLiteral("$%.0f"));
    c->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
    setMinimumHeight(170);
    setMaximumHeight(210);
    // Fills the bars from five value-initialized totals, so the axis has a range before any
    // account is shown.
    setTotals({});
}

void AgingChart::setTotals(const std::array<aging::BucketTotals, 5>& totals) {
    m_total->remove(0, m_total->count());
    m_unpaid->remove(0, m_unpaid->count());
    // credits go below the line
    qreal top = 0, bottom = 0;
    for (const aging::BucketTotals& t : totals) {
        m_total->append(dollars(t.total));
        m_unpaid->append(dollars(t.unpaid));
        top = qMax(top, qMax(dollars(t.total), dollars(t.unpaid)));
        bottom = qMin(bottom, qMin(dollars(t.total), dollars(t.unpaid)));
    }
    // The first vertical axis is the value axis added in the constructor; the cast guards against
    // a missing or different axis.
    auto* values = qobject_cast<QValueAxis*>(chart()->axes(Qt::Vertical).value(0));
    if (values) {
        // whole dollars on the axis: a span of at least $10 each way keeps
        // its labels apart (an empty account would read "$0 $0 $1 $1")
        values->setRange(bottom < 0 ? qMin(bottom * 1.1, -10.0) : 0.0, qMax(top * 1.1, 10.0));
        values->applyNiceNumbers();
    }
}

QList<qreal> AgingChart::totals() const {
    QList<qreal> out;
    for (int i = 0; i < m_total->count(); ++i)
        out << m_total->at(i);
    return out;
}

QList<qreal> AgingChart::unpaid() const {
    QList<qreal> out;
    for (int i = 0; i < m_unpaid->count(); ++i)
        out << m_unpaid->at(i);
    return out;
}

} // namespace th
