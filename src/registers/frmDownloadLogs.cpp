/*
 * Lists the work directory's download logs, newest first, and shows the selected log's text
 * read-only in a fixed font. Changing the current list entry calls showLog through
 * currentTextChanged, and showLog reads that file into the text box. The constructor connects
 * first and then selects the first row.
 */
#include "registers/frmDownloadLogs.h"
#include "platform/ui/Ui.h"
#include "registers/Registers.h"

#include <QDate>
#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace th {

frmDownloadLogs::frmDownloadLogs(const QString& workDir, const QDate& today, QWidget* parent)
    : QDialog(parent), m_dir(workDir) {
    setObjectName(QStringLiteral("frmDownloadLogs"));
    setWindowTitle(QStringLiteral("Download Log"));

    lstLogs = new QListWidget;
    lstLogs->setObjectName(QStringLiteral("lstLogs"));
    txtLog = new QPlainTextEdit;
    txtLog->setObjectName(QStringLiteral("txtLog"));
    txtLog->setReadOnly(true);
    txtLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    cmdBack = ui::button(QStringLiteral("cmdBack"), QStringLiteral("&Back"));
    connect(cmdBack, &QPushButton::clicked, this, &QDialog::reject);

    auto* left = new QWidget;
    auto* ll = new QVBoxLayout(left);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(ui::buddyLabel(QStringLiteral("&Logs, newest first:"), lstLogs));
    ll->addWidget(lstLogs, 1);
    auto* right = new QWidget;
    auto* rl = new QVBoxLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(ui::buddyLabel(QStringLiteral("&Entries:"), txtLog));
    rl->addWidget(txtLog, 1);
    auto* split = new QSplitter;
    split->addWidget(left);
    split->addWidget(right);
    // The entries pane takes any extra width, and the list keeps about 160 pixels.
    split->setStretchFactor(1, 1);
    split->setSizes({160, 560});

    auto* l = new QVBoxLayout(this);
    l->addWidget(split, 1);
    l->addLayout(ui::buttonRow({cmdBack}));
    resize(760, 420);

    // The signal is connected before the rows are added and selected, so setCurrentRow(0) already
    // calls showLog for the newest log.
    connect(lstLogs, &QListWidget::currentTextChanged, this, &frmDownloadLogs::showLog);
    const QStringList logs = registers::downloadLogs(workDir, today);
    lstLogs->addItems(logs);
    // With no log, the list stays empty and the text box names the folder instead.
    if (logs.isEmpty())
        txtLog->setPlainText(QStringLiteral("There is no download log in %1.")
                                 .arg(QDir::toNativeSeparators(workDir)));
    else
        lstLogs->setCurrentRow(0);
}

void frmDownloadLogs::showLog(const QString& name) {
    // An empty name, when no entry is current, leaves the text box as it is.
    if (name.isEmpty())
        return;
    QString error;
    const QString text = registers::readLog(QDir(m_dir).filePath(name), &error);
    // A read error is shown in place of the log's text.
    txtLog->setPlainText(error.isEmpty() ? text : error);
}

} // namespace th
