#pragma once
// The entry window of an account search: caption and prompt of the kind, a
// text box (a masked date box "##/##/##" for a start date), "&Search" and
// "&Cancel". "&Search" leaves the kind's keyword and the value in the dialog
// exchange, or an empty keyword when nothing was typed; "&Cancel" changes
// nothing.

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;

namespace th {

struct SearchKind;

class frmSearchEntry : public QDialog {
    Q_OBJECT
public:
    frmSearchEntry(const SearchKind& kind, QWidget* parent = nullptr);
    struct Result {
        QString value; // empty when nothing was typed
    };
    // "&Search": the value typed; empty after "&Cancel".
    const std::optional<Result>& result() const { return m_result; }

    QLabel* lblPrompt = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* MaskBox1 = nullptr; // the start date

    // What "&Search" takes: the trimmed text, or the masked date as shown,
    // unfilled positions as blanks; empty when nothing was typed.
    QString value() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void cmdSearch_Click();
    std::optional<Result> m_result;
    const SearchKind& m_kind;
    bool m_date;
};

} // namespace th
