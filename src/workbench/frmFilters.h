#pragma once
// "Filters": the choice of the account list. Its buttons name the whole list,
// the sort orders, a time zone and a collector; opened with the keyword
// "collector" or "time zone" it shows that list instead. It answers the
// choice's keyword, and the value chosen in a list.

#include "core/Keywords.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QPushButton;

namespace th {

class frmFilters : public QDialog {
    Q_OBJECT
public:
    // How the window closed, beyond Accepted (a choice in answer()) and
    // Rejected (no choice): the workbench shows the zone list or the
    // collector filter window next.
    enum Outcome { ShowTimeZones = 2, ShowCollectorFilter = 3 };

    // keyword: "collector" or "time zone" shows that list; collectors: the
    // list shown for "collector".
    frmFilters(const QString& keyword, const QStringList& collectors, QWidget* parent = nullptr);
    // The choice: a keyword of the account list ("filter", "collector", ...)
    // and the value chosen in a list ("ALL" for the whole list).
    struct Result {
        QString keyword;
        QString value;
    };
    const Result& result() const { return m_result; }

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

    Result m_result;
};

} // namespace th
