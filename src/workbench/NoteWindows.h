#pragma once
// The windows of a note: the code list ("Codes"), the note text ("Note")
// and the zoom window that shows every note of an account ("NOTES").

#include "core/DialogResult.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QTableWidget;

namespace th {

class Connection;

// Opens with the first code current and selected. "&OK", a double click or
// Enter: "add note" with the selected code; without a selection the list
// beeps and stays open. "&Cancel", Escape and the close box: no keyword.
class frmCodes : public QDialog {
    Q_OBJECT
public:
    explicit frmCodes(QWidget* parent = nullptr);
    const DialogResult& answer() const { return m_result; }
    QListWidget* lstCodes = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    void cmdOK();
    DialogResult m_result;
};

// "&Save": "add note" with the text typed as the second value; "&Cancel":
// no keyword.
class frmNoteText : public QDialog {
    Q_OBJECT
public:
    explicit frmNoteText(QWidget* parent = nullptr);
    const DialogResult& answer() const { return m_result; }
    QLineEdit* Text1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    DialogResult m_result;
};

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
