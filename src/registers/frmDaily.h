#pragma once
// The daily-report recipients: the list kept in MAILDATA.DAT in the work
// directory, one recipient a line, edited and saved.

#include <QDialog>

class QAction;
class QLabel;
class QPlainTextEdit;

namespace th {

class frmDaily : public QDialog {
    Q_OBJECT
public:
    // Reads the list from MAILDATA.DAT in the directory; a file that cannot
    // be read says so once and leaves the box empty.
    explicit frmDaily(const QString& workDir, QWidget* parent = nullptr);

    // Writes the box's text to MAILDATA.DAT and says "Saved!"; false when it
    // could not be written (and said why).
    bool Savex_Click();

    QLabel* lblSendTo = nullptr;
    QPlainTextEdit* txtEmailData = nullptr;
    QAction* Savex = nullptr;
    QAction* Exitx = nullptr;

protected:
    // "&Exit", Escape and the close box: a list changed since it was read or
    // saved is saved first if the user says so; Cancel stays in the window.
    void reject() override;

private:
    void Form_Load();

    QString m_file;
};

} // namespace th
