#pragma once
// "Edit Collector ID": the collector chooser of the field edit "Edit
// CollectorID". "Update" only hides the window: the caller reads the chosen
// identifier, and the next opening shows the list and the choice as left.

#include "core/Exchange.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace th {

class Connection;

class frmEditCollector : public QDialog {
    Q_OBJECT
public:
    // Lists the identifiers of the table Collectors and shows the account's
    // collector, or the first identifier when the account has none.
    frmEditCollector(Connection& c, Exchange& exchange, const QString& accountCollector,
                     QWidget* parent = nullptr);

    // Shows the account's own collector: an identifier the list does not
    // hold (imported, or in another letter case) is offered as it is, so
    // that "Update" keeps it; an account without one shows the first entry.
    void showCollectorOf(const QString& accountCollector);

    QComboBox* cboCollectors = nullptr;
    QLabel* lblCollector = nullptr; // the account's collector (not shown)
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    // "&Cancel", Escape and the close box: "Cancel" in value slot 0.
    void reject() override;

private:
    Exchange& m_x;
};

} // namespace th
