#pragma once
// "Cash Restrict": why an account is restricted. "&OK", a double click or
// Enter answers "add note" with the reason in value slot 0; "&Cancel"
// empties the keyword.

#include <QDialog>

#include <optional>

class QListWidget;
class QPushButton;

namespace th {

class frmCashRestrict : public QDialog {
    Q_OBJECT
public:
    // The reasons offered, in their order.
    static const QStringList& reasons();

    explicit frmCashRestrict(QWidget* parent = nullptr);
    struct Result {
        QString reason;
    };
    // The reason chosen; empty after "&Cancel".
    const std::optional<Result>& result() const { return m_result; }

    QListWidget* lstReasons = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdOK_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void reject() override;

private:
    std::optional<Result> m_result;
};

} // namespace th
