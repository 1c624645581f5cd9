#pragma once
// "NOTES": every note of an account, the zoom of the workbench's notes.

#include <QDialog>

class QLineEdit;
class QTableWidget;

namespace th {

class Connection;

class frmNotes : public QDialog {
    Q_OBJECT
public:
    frmNotes(Connection& c, const QString& account, QWidget* parent = nullptr);
    QLineEdit* txtAccount = nullptr; // txtFields(0)
    QTableWidget* msfNotes = nullptr;
    // Loads the notes; false (after the message) when there are none.
    bool load();
    int exec() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    Connection& m_c;
    QString m_account;
};

} // namespace th
