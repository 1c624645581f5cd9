#pragma once
// "Choose Portfolio": one portfolio of the account table, read afresh on a
// connection of its own each time the window is shown. "&OK" leaves the
// choice in the list's text; "&Cancel" leaves the list empty.

#include <optional>

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace th {

class frmChoosePortfolio : public QDialog {
    Q_OBJECT
public:
    // connectionText: the workbench's DBConnection.
    explicit frmChoosePortfolio(const QString& connectionText, QWidget* parent = nullptr);

    struct Result {
        QString portfolio;
    };
    // The portfolio chosen; empty when none was.
    std::optional<Result> result() const;

    QComboBox* cboSelectOne = nullptr;
    QLabel* lblSelected = nullptr; // repeats the list's text
    QLabel* lblHint = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fill();
    void showChoice(const QString& text);
    QString m_connection;
};

} // namespace th
