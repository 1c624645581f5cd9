#pragma once
// "Download New Accounts": the client's FTP site (connect, list, fetch the
// day's files into the day folder, send dropped files) and posting the
// imported lines to the invoices.

#include "exchange/Download.h"

#include <QDialog>
#include <QListWidget>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace th {

class Connection;

// The list of remote files, which also takes files dropped on it.
class DropList : public QListWidget {
    Q_OBJECT
public:
    using QListWidget::QListWidget;
signals:
    void filesDropped(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};

class frmDownload : public QDialog {
    Q_OBJECT
public:
    // connection: for posting (may be null); connector: how the site is reached.
    frmDownload(const QString& workDir, Connection* connection,
                exchange::FtpConnector connector = exchange::defaultConnector(),
                QWidget* parent = nullptr);
    ~frmDownload() override;

    QLineEdit* txt[3] = {}; // FTP site, login name, password
    DropList* lstData = nullptr;
    QLabel* lblGET = nullptr;
    QLabel* lblStat = nullptr;
    QLabel* lblBR = nullptr;
    QPushButton* cmdConnect = nullptr;
    QPushButton* cmdPost = nullptr;
    QPushButton* cmdBack = nullptr;
    QStatusBar* sbrMain = nullptr;
    QLabel* panels[3] = {}; // "Waiting: ", "Processed: ", "Running: "

    // The pending FTP action: "DIR", "PUT" or "QUIT".
    QString transferCommand() const { return m_command; }

    void cmdConnect_Click();
    // Sends the files under their remote names.
    void DropFiles(const QStringList& paths);
    void cmdPost_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void done(int r) override;

private:
    void SetPanels();
    void StartTransfer();
    // At rest: the count beside lblStat, which is no longer red.
    void EndTransfer(const QString& count);
    bool ensureConnected();
    void showError(const QString& text);
    void closeConnection();
    // While a transfer runs (it lets events through), a close waits for its end.
    void beginTransfer();
    void endTransfer();

    QString m_workDir;
    Connection* m_connection;
    exchange::FtpConnector m_connector;
    exchange::FtpSettings m_settings;
    std::unique_ptr<ftp::FtpConnection> m_ftp;
    QList<ftp::FtpEntry> m_listing;
    QString m_command = QStringLiteral("DIR");
    bool m_transferring = false;
    std::optional<int> m_closeAsked; // the result of a close asked for during a transfer
};

} // namespace th
