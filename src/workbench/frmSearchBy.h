#pragma once
// "Search By...": the kind of account search. "&Search" leaves the chosen
// kind as the dialog exchange keyword; "&Back" leaves the keyword empty.

#include <QDialog>

#include <optional>

#include <array>

class QRadioButton;

namespace th {

class frmSearchBy : public QDialog {
    Q_OBJECT
public:
    explicit frmSearchBy(QWidget* parent = nullptr);
    struct Result {
        QString kind; // "Account Number"
    };
    // The kind chosen; empty after "&Back".
    const std::optional<Result>& result() const { return m_result; }

    // optSearch(0) "Account Number" to optSearch(7) "Start Date"
    std::array<QRadioButton*, 8> optSearch{};
    // The kind chosen so far.
    QString chosenKind() const { return m_kind; }

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::optional<Result> m_result;
    QString m_kind;
};

} // namespace th
