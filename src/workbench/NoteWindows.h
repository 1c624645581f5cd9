#pragma once
// The windows of a note: the code list ("Codes"), the note text ("Note")
// and the zoom window that shows every note of an account ("NOTES").

#include "core/Exchange.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QTableWidget;

namespace th {

class Connection;

// The twelve note codes, in the order they are offered.
const QStringList& noteCodes();
// A note text as stored: every apostrophe becomes a backtick.
QString CheckStringOnApostroph(const QString& text);

class frmCodes : public QDialog {
    Q_OBJECT
public:
    frmCodes(Exchange& exchange, QWidget* parent = nullptr);
    QListWidget* lstCodes = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    void cmdOK();
    Exchange& m_x;
};

class frmNoteText : public QDialog {
    Q_OBJECT
public:
    frmNoteText(Exchange& exchange, QWidget* parent = nullptr);
    QLineEdit* Text1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    Exchange& m_x;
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
