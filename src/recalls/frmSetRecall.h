#pragma once
// "Recall": the day and time of a call-back for the account shown. "&Set"
// leaves "recall", the day and the time text in the dialog exchange;
// "&Cancel" empties it.

#include "core/Exchange.h"

#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;

namespace th {

class UpDown;

class frmSetRecall : public QDialog {
    Q_OBJECT
public:
    frmSetRecall(Exchange& exchange, const QString& account, QWidget* parent = nullptr);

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

    Exchange& m_x;
    QString m_account;
};

} // namespace th
