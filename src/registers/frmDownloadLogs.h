#pragma once
// The download logs of the work directory (MMDDYY.FTP), newest day first:
// the list of logs, and the chosen log's text, read only.

#include <QDialog>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace th {

class frmDownloadLogs : public QDialog {
    Q_OBJECT
public:
    frmDownloadLogs(const QString& workDir, const QDate& today, QWidget* parent = nullptr);

    QListWidget* lstLogs = nullptr;
    QPlainTextEdit* txtLog = nullptr;
    QPushButton* cmdBack = nullptr;

private:
    void showLog(const QString& name);

    QString m_dir;
};

} // namespace th
