#pragma once
// "AEROVELL": the client's invoice lines of an account by customer name,
// with record navigation; modeless, read again each time it becomes active.

#include "payments/QueryBrowser.h"

class QLabel;
class QPushButton;

namespace th {

class frmFindAccount : public QueryBrowser {
    Q_OBJECT
public:
    frmFindAccount(const QString& connectionText, const QString& account,
                   QWidget* parent = nullptr);

    // Shows another account's lines (read at once when the window is open).
    void setAccount(const QString& account);

    QLabel* lblAccount = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* cmdFirst = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdLast = nullptr;

protected:
    void loaded() override;
    void moved() override;
};

} // namespace th
