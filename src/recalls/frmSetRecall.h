#pragma once
// "Recall": the day and time of a call-back for the account shown. "&Set"
// answers "recall", the day and the time text; "&Cancel" answers nothing.

#include "core/DialogResult.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;

namespace th {

class UpDown;

class frmSetRecall : public QDialog {
    Q_OBJECT
public:
    frmSetRecall(const QString& account, QWidget* parent = nullptr);
    // "&Set": "recall", the day (as ISO text) and the time text.
    const DialogResult& answer() const { return m_result; }

    // The chosen time as hour, ":", minutes, a blank and AM or PM: "9:00 AM".
    QString timeText() const;

    QLabel* Label6 = nullptr; // "Account:"
    QLabel* lblAccount = nullptr;
    QLabel* Label3 = nullptr; // "Day"
    QDateEdit* DTPicker1 = nullptr;
    QLabel* Label1 = nullptr; // "Time"
    QLabel* Label2 = nullptr; // the hour
    QLabel* Label4 = nullptr; // the minutes
    QLabel* Label5 = nullptr; // AM or PM
    UpDown* UpDown1 = nullptr;
    UpDown* UpDown2 = nullptr;
    UpDown* UpDown3 = nullptr;
    QPushButton* cmdSetRecall = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void cmdSetRecall_Click();
    void cmdCancel_Click();

    DialogResult m_result;
    QString m_account;
};

} // namespace th
