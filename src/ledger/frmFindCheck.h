#pragma once
// "Find Check": chooses the check search kind and opens the result window
// "Search Page" with it; the chooser is gone when that window closes.

#include "platform/db/Database.h"

#include <QDialog>

class QPushButton;

namespace th {

class frmFindCheck : public QDialog {
    Q_OBJECT
public:
    explicit frmFindCheck(Connection& c, QWidget* parent = nullptr);
    ~frmFindCheck() override;

    QPushButton* cmdAccount = nullptr;
    QPushButton* cmdCheckNo = nullptr;
    QPushButton* cmdCheckAmt = nullptr;
    QPushButton* cmdBack = nullptr;

private:
    // Sets the check search kind, hides the chooser and shows the results.
    void choose(const QString& kind);

    Connection& m_c;
};

} // namespace th
