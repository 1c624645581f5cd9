#pragma once
// "Search By...": the kind of account search. "&Search" leaves the chosen
// kind as the dialog exchange keyword; "&Back" leaves the keyword empty.

#include "core/Exchange.h"

#include <QDialog>

#include <array>

class QRadioButton;

namespace th {

class frmSearchBy : public QDialog {
    Q_OBJECT
public:
    explicit frmSearchBy(Exchange& exchange, QWidget* parent = nullptr);

    // optSearch(0) "Account Number" to optSearch(7) "Start Date"
    std::array<QRadioButton*, 8> optSearch{};
    // The kind chosen so far.
    QString chosenKind() const { return m_kind; }

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    Exchange& m_x;
    QString m_kind;
};

} // namespace th
