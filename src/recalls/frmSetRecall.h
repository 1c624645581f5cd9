#pragma once
// "Recall": the day and time of a call-back for the account shown. The time
// is stepped with the spinners or typed into its box. "&Set" answers the
// day and the time text (after asking when that time has passed: such a
// recall never reminds); "&Cancel" answers nothing.

#include <QDate>
#include <QDialog>

#include <optional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace th {

class UpDown;

class frmSetRecall : public QDialog {
    Q_OBJECT
public:
    frmSetRecall(const QString& account, QWidget* parent = nullptr);
    // "&Set": "recall", the day (as ISO text) and the time text.
    struct Result {
        QDate day;
        QString time; // as typed: "12:30 PM"
    };
    // The recall set; empty after "&Cancel", Escape or the close box.
    const std::optional<Result>& result() const { return m_result; }

    // The chosen time as hour, ":", minutes, a blank and AM or PM: "9:00 AM";
    // empty while the typed time is none.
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
    QLineEdit* txtTime = nullptr; // the time as typed, or as the spinners set it
    QPushButton* cmdSetRecall = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void cmdSetRecall_Click();
    void cmdCancel_Click();
    // The spinners' time into the box, and a typed time onto the spinners.
    void showSteppedTime();
    void takeTypedTime(const QString& text);

    std::optional<Result> m_result;
    QString m_account;
};

} // namespace th
