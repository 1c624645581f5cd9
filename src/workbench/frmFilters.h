#pragma once
// "Filters": the choice of the account list. Its buttons name the whole list,
// the sort orders, a time zone and a collector; while the dialog exchange
// keyword is "collector" or "time zone" it shows that list instead.

#include "core/Exchange.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QPushButton;

namespace th {

class frmFilters : public QDialog {
    Q_OBJECT
public:
    // How the window closed, beyond Accepted (a choice in the exchange) and
    // Rejected (no choice): the workbench shows the zone list or the
    // collector filter window next.
    enum Outcome { ShowTimeZones = 2, ShowCollectorFilter = 3 };

    // collectors: the list shown while the keyword is "collector".
    frmFilters(Exchange& exchange, const QStringList& collectors, QWidget* parent = nullptr);

    // cmdFilter(0) "ALL", (3) "TIME ZONE", (4) "COLLECTOR", (5) "ALPHA SORT",
    // (6) "NUMERIC SORT", (7) "HIGH TO LOW BALANCE", (8) "OLDEST DATE FIRST";
    // 1 and 2 are not used.
    std::array<QPushButton*, 9> cmdFilter{};
    QLabel* lblSelectOne = nullptr;
    QComboBox* cboSelectOne = nullptr;
    QPushButton* cmdSelect = nullptr; // "FILTER"

    void done(int r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void showList(const QString& label, const QStringList& entries);
    void showButtons();
    void choose(const QString& keyword, int outcome = Accepted);
    void cmdSelect_Click();

    Exchange& m_x;
};

} // namespace th
