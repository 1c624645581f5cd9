#pragma once
// "Search By...": the kind of account search. "&Search" leaves the chosen
// kind as the dialog exchange keyword; "&Back" leaves the keyword empty.

#include "core/DialogResult.h"

#include <QDialog>

#include <array>

class QRadioButton;

namespace th {

class frmSearchBy : public QDialog {
    Q_OBJECT
public:
    explicit frmSearchBy(QWidget* parent = nullptr);
    // The kind chosen as the keyword ("Account Number"); none after "&Back".
    const DialogResult& answer() const { return m_result; }

    // optSearch(0) "Account Number" to optSearch(7) "Start Date"
    std::array<QRadioButton*, 8> optSearch{};
    // The kind chosen so far.
    QString chosenKind() const { return m_kind; }

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    DialogResult m_result;
    QString m_kind;
};

} // namespace th
