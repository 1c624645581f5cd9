#pragma once
// "Add New Collector": a collector's identifier and name for the table
// Collectors.

#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;

namespace th {

class Connection;

class frmAddCollector : public QDialog {
    Q_OBJECT
public:
    explicit frmAddCollector(Connection& c, QWidget* parent = nullptr);

    std::array<QLineEdit*, 2> txtCollector{}; // identifier, name
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdBack = nullptr;

    // Checks the entry, stores the collector, says so and closes; an
    // identifier already in the list is refused and nothing is stored.
    void cmdAdd_Click();

private:
    Connection& m_c;
};

} // namespace th
