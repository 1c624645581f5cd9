/*
 * Shows the download window: site, login name and password boxes, the list of remote files, and
 * buttons to fetch, post and go back. Connect opens the FTP connection on first use and lists the
 * site into both the list and m_listing in the same name order. It then fetches the selected rows,
 * or else the day's files, into the day folder; files dropped on the list are sent to the site
 * instead. Both transfers share one connection and the m_transferring flag, which refuses a second
 * transfer and holds back closing the window until the running one ends. Post to invoices posts
 * Template through the database connection, when there is one.
 */
#include "exchange/frmDownload.h"

#include "core/SettingsFile.h"
#include "platform/format/Clock.h"
#include "platform/format/Format.h"
#include "platform/net/MailTransport.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace th {

using namespace exchange;

namespace {

const QString Caption = QStringLiteral("Download New Accounts");

// The local files of a drop; empty when anything else is dropped.
QStringList droppedFiles(const QMimeData* m) {
    QStringList out;
    if (!m || !m->hasUrls())
        return out;
    for (const QUrl& u : m->urls()) {
        if (!u.isLocalFile() || !QFileInfo(u.toLocalFile()).isFile())
            return {};
        out << u.toLocalFile();
    }
    return out;
}

void paintRed(QLabel* l, bool red) {
    l->setStyleSheet(red ? QStringLiteral("color: red;") : QString());
}

} // namespace

// The list accepts only a drag that droppedFiles would take, so anything else shows a refusal
// cursor while dragged.
void DropList::dragEnterEvent(QDragEnterEvent* e) {
    if (droppedFiles(e->mimeData()).isEmpty())
        e->ignore();
    else
        e->acceptProposedAction();
}

void DropList::dragMoveEvent(QDragMoveEvent* e) {
    if (droppedFiles(e->mimeData()).isEmpty())
        e->ignore();
    else
        e->acceptProposedAction();
}

void DropList::dropEvent(QDropEvent* e) {
    const QStringList files = droppedFiles(e->mimeData());
    if (files.isEmpty()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    emit filesDropped(files);
}

// Every path built below starts from the work directory with its trailing separator added.
frmDownload::frmDownload(const QString& workDir, Connection* connection, FtpConnector connector,
                         QWidget* parent)
    : QDialog(parent), m_workDir(withTrailingSeparator(workDir)), m_connection(connection),
      m_connector(std::move(connector)) {
    setObjectName(QStringLiteral("frmDownload"));
    setWindowTitle(Caption);

    const char* const names[] = {"txt(0)", "txt(1)", "txt(2)"};
    const char* const labels[] = {"FTP Site:", "Login Name:", "Password:"};
    auto* boxes = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        txt[i] = new QLineEdit;
        txt[i]->setObjectName(QString::fromLatin1(names[i]));
        // The filter selects a box's text when the box gains focus (see eventFilter).
        txt[i]->installEventFilter(this);
        boxes->addWidget(ui::buddyLabel(QString::fromLatin1(labels[i]), txt[i]), i, 0);
        boxes->addWidget(txt[i], i, 1);
    }
    txt[2]->setEchoMode(QLineEdit::Password);
    boxes->setColumnStretch(1, 1);

    lstData = new DropList;
    lstData->setObjectName(QStringLiteral("lstData"));
    lstData->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstData->setAcceptDrops(true);
    lstData->setDropIndicatorShown(false);
    lstData->installEventFilter(this);
    lstData->setMinimumSize(520, 200);
    connect(lstData, &DropList::filesDropped, this, &frmDownload::DropFiles);
    // Moving the current row updates the Processed panel.
    connect(lstData, &QListWidget::currentRowChanged, this, [this] { SetPanels(); });

    lblGET = new QLabel;
    lblGET->setObjectName(QStringLiteral("lblGET"));
    lblGET->setWordWrap(true);
    // Leaves room for two lines, as the "Sending:" caption and its path take.
    lblGET->setMinimumHeight(lblGET->fontMetrics().height() * 2 + 4);
    lblStat = new QLabel(QStringLiteral("Bytes Received:"));
    lblStat->setObjectName(QStringLiteral("lblStat"));
    lblBR = new QLabel(QStringLiteral("0"));
    lblBR->setObjectName(QStringLiteral("lblBR"));
    // Wide enough for ten digits, so the byte count does not resize its row as it grows.
    lblBR->setMinimumWidth(lblBR->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));

    cmdConnect = ui::button(QStringLiteral("cmdConnect"), QStringLiteral("&Connect"));
    cmdPost = ui::button(QStringLiteral("cmdPost"), QStringLiteral("&Post to invoices"));
    cmdBack = ui::button(QStringLiteral("cmdBack"), QStringLiteral("&Back"));
    // Posting needs the database. Without a connection the button stays off, and cmdPost_Click
    // also returns at once.
    cmdPost->setEnabled(m_connection != nullptr);
    cmdConnect->setDefault(true);
    connect(cmdConnect, &QPushButton::clicked, this, &frmDownload::cmdConnect_Click);
    connect(cmdPost, &QPushButton::clicked, this, &frmDownload::cmdPost_Click);
    connect(cmdBack, &QPushButton::clicked, this, &QDialog::reject);

    sbrMain = new QStatusBar;
    sbrMain->setObjectName(QStringLiteral("sbrMain"));
    sbrMain->setSizeGripEnabled(false);
    for (QLabel*& p : panels) {
        p = new QLabel;
        p->setFrameShape(QFrame::Panel);
        p->setFrameShadow(QFrame::Sunken);
        sbrMain->addWidget(p, 1);
    }

    auto* status = new QHBoxLayout;
    status->addWidget(lblStat);
    status->addWidget(lblBR);
    status->addStretch();

    auto* main = new QVBoxLayout(this);
    main->addLayout(boxes);
    main->addWidget(ui::buddyLabel(QStringLiteral("Data Information"), lstData));
    main->addWidget(lstData, 1);
    main->addWidget(lblGET);
    main->addLayout(status);
    main->addLayout(ui::buttonRow({cmdConnect, cmdPost, cmdBack}));
    main->addWidget(sbrMain);

    // the site and login name of Ftp.dat, the password of the netrc file
    m_settings = readFtpSettings(m_workDir);
    // A Failed read is only a warning here. The window still opens, with the boxes filled from
    // what the settings hold, for the user to type a site.
    if (m_settings.status == FtpSettings::Failed)
        prompt().message(m_settings.error, Caption, Prompt::Icon::Warning);
    txt[0]->setText(m_settings.site.host);
    txt[1]->setText(m_settings.site.user);
    // netrc is searched only when Ftp.dat names a site.
    if (!m_settings.site.host.isEmpty())
        txt[2]->setText(
            netrcPassword(m_settings.site.host, m_settings.site.user).value_or(QString()));
    SetPanels();
}

frmDownload::~frmDownload() {
    closeConnection();
}

void frmDownload::SetPanels() {
    panels[0]->setText(QStringLiteral("Waiting: ") + QString::number(lstData->count()));
    // no entry chosen is said so, not shown as an index of -1
    const int row = lstData->currentRow();
    panels[1]->setText(QStringLiteral("Processed: ") +
                       (row < 0 ? QStringLiteral("none") : QString::number(row)));
    panels[2]->setText(QStringLiteral("Running: ") + format::dayText(clock().today()));
}

// The selection is deferred with a zero-time timer so that it runs after the box's own focus
// handling, which would otherwise drop it.
bool frmDownload::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        for (QLineEdit* box : txt)
            if (watched == box)
                QTimer::singleShot(0, box, &QLineEdit::selectAll);
    } else if (watched == lstData && e->type() == QEvent::KeyPress) {
        // Swallowing the key keeps it from reaching the dialog, where Return would press the
        // default &Connect button.
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true; // Enter in the list does nothing
    }
    return QDialog::eventFilter(watched, e);
}

void frmDownload::showError(const QString& text) {
    prompt().message(text, Caption, Prompt::Icon::Critical);
}

// Does nothing without a connection, so the error paths, done and the destructor may each call it.
// After it, the next transfer logs on anew through ensureConnected.
void frmDownload::closeConnection() {
    if (!m_ftp)
        return;
    m_command = QStringLiteral("QUIT");
    m_ftp->close();
    m_ftp.reset();
}

void frmDownload::done(int r) {
    // the connection is in use under the transfer that let this close through
    if (m_transferring) {
        // The close is only recorded. endTransfer replays it once the transfer's scope ends, so
        // the connection is not destroyed while fetchFiles or put is using it.
        m_closeAsked = r;
        return;
    }
    closeConnection();
    QDialog::done(r);
}

void frmDownload::beginTransfer() {
    m_transferring = true;
    // Each transfer starts with no close pending.
    m_closeAsked.reset();
}

void frmDownload::endTransfer() {
    m_transferring = false;
    // The pending close is cleared before done runs, so done finds no transfer and no request and
    // goes through at once.
    if (const std::optional<int> r = std::exchange(m_closeAsked, std::nullopt))
        done(*r);
}

bool frmDownload::ensureConnected() {
    if (m_ftp)
        return true;
    // The other settings of Ftp.dat are kept. Only host and user come from the boxes, which the
    // user may have changed.
    ftp::FtpSite site = m_settings.site;
    site.host = txt[0]->text().trimmed();
    site.user = txt[1]->text().trimmed();
    if (site.host.isEmpty()) {
        showError(QStringLiteral("Type the FTP site first."));
        txt[0]->setFocus();
        return false;
    }
    try {
        m_ftp = m_connector(site, txt[2]->text());
    } catch (const ftp::FtpError& e) {
        // A refused log-on is logged like a failed listing, under "Connect" and the site.
        appendDownloadLog(m_workDir, QStringLiteral("Connect ") + site.host, e.message);
        showError(e.message);
        return false;
    }
    return true;
}

void frmDownload::StartTransfer() {
    // The counter is cleared and the caption turns red until EndTransfer.
    m_command = QStringLiteral("DIR");
    lblBR->clear();
    paintRed(lblStat, true);
}

void frmDownload::EndTransfer(const QString& count) {
    lblBR->setText(count);
    paintRed(lblStat, false);
}

void frmDownload::cmdConnect_Click() {
    // A click while a transfer runs is ignored.
    if (m_transferring)
        return;
    BusyCursor busy;
    lblStat->setText(QStringLiteral("Bytes Received:"));
    StartTransfer();
    qint64 received = 0;
    // Runs on every way out, an early return or an exception included, and shows the bytes
    // received. Being made before end, it runs after endTransfer.
    const auto rest = qScopeGuard([&] { EndTransfer(QString::number(received)); });
    if (!ensureConnected())
        return;
    // the selected files, else the day's files of the listing
    QList<ftp::FtpEntry> wanted;
    // The selection is read before the list is rebuilt. Its rows index the previous listing, which
    // the list showed in the same order.
    for (const QListWidgetItem* item : lstData->selectedItems()) {
        const int row = lstData->row(item);
        if (row >= 0 && row < m_listing.size())
            wanted << m_listing[row];
    }
    beginTransfer();
    const auto end = qScopeGuard([this] { endTransfer(); });
    try {
        m_listing = m_ftp->list();
        // Sorted by name so that list row i shows m_listing[i], which the selection step relies
        // on.
        std::sort(m_listing.begin(), m_listing.end(),
                  [](const ftp::FtpEntry& a, const ftp::FtpEntry& b) { return a.name < b.name; });
        lstData->clear();
        QStringList badTimes;
        int timeError = 0;
        for (const ftp::FtpEntry& e : m_listing) {
            // a name is shown, never obeyed: control characters are not shown
            QString line = listingLine(e);
            for (QChar& ch : line)
                if (ch.unicode() < 0x20)
                    ch = u' ';
            lstData->addItem(line);
            // Directories are not counted, and only the last refusal number is kept for the
            // message. Example: three files with bad times are named "3 files".
            if (const FileDate d = fileTimeToDate(e.fileTime); !e.directory && d.error != 0) {
                badTimes << e.name;
                timeError = d.error;
            }
        }
        SetPanels();
        if (!badTimes.isEmpty())
            prompt().message(QStringLiteral("The time of %1 on the site cannot be converted "
                                            "(error %2): it is shown as no date.")
                                 .arg(badTimes.size() == 1
                                          ? badTimes[0]
                                          : QStringLiteral("%1 files").arg(badTimes.size()))
                                 .arg(timeError),
                             Caption, Prompt::Icon::Warning);
        // With no usable row selected, the files dated today are taken.
        if (wanted.isEmpty())
            wanted = daysFiles(m_listing, clock().today());
        const QString folder = dayFolder(m_workDir, clock().today());
        QStringList failed;
        const QStringList got = fetchFiles(
            *m_ftp, wanted, folder, m_workDir,
            [&](qint64 n) {
                received = n;
                lblBR->setText(QString::number(n));
                // Paints the count while the transfer blocks. User input is left out, so no click
                // can start a second transfer.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            },
            &failed);
        lblGET->setText(
            got.isEmpty()
                ? QStringLiteral("No file of today to fetch.")
                : QStringLiteral("Received %1 file(s) into %2").arg(got.size()).arg(folder));
        if (!failed.isEmpty()) {
            constexpr qsizetype Shown = 20; // the log has them all
            QString lines = failed.mid(0, Shown).join(u'\n');
            // Example: 25 failures show the first 20 and "... and 5 more".
            if (failed.size() > Shown)
                lines += QStringLiteral("\n... and %1 more").arg(failed.size() - Shown);
            showError(QStringLiteral("These files were not fetched (the download log %1 has "
                                     "each):\n%2")
                          .arg(downloadLogPath(m_workDir, clock().today()), lines));
        }
        if (!got.isEmpty()) // what the day folder holds now
            prompt().message(folderListing(folder), Caption, Prompt::Icon::Information);
    } catch (const ftp::FtpError& e) {
        appendDownloadLog(m_workDir, QStringLiteral("Connect ") + txt[0]->text().trimmed(),
                          e.message);
        // Dropping the connection on any FTP error makes the next Connect log on again.
        closeConnection();
        showError(e.message);
    }
}

void frmDownload::DropFiles(const QStringList& paths) {
    if (m_transferring)
        return;
    m_command = QStringLiteral("PUT");
    if (!ensureConnected()) {
        StartTransfer();
        EndTransfer(QStringLiteral("0"));
        return;
    }
    beginTransfer();
    const auto end = qScopeGuard([this] { endTransfer(); });
    const qsizetype n = paths.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QString& path = paths[i];
        lblGET->setText(QStringLiteral("Sending:\n") + path);
        const QString name = remoteName(path);
        // The counter counts down the files left: with three files it shows 3, 2 and 1 as each is
        // sent.
        lblBR->setText(QString::number(n - i));
        lblStat->setText(QStringLiteral("Sending File(s)"));
        paintRed(lblStat, true);
        BusyCursor busy;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Stops the rest of the drop if the connection has been closed meanwhile.
        if (!m_ftp)
            break;
        // A path that yields no usable remote name is logged and skipped; the others are still
        // sent.
        if (name.isEmpty()) {
            appendDownloadLog(m_workDir, path, QStringLiteral("not a file name: not sent"));
            continue;
        }
        try {
            m_ftp->put(path, name);
            // The log pairs the local path with the remote name it was sent under.
            appendDownloadLog(m_workDir, path, name);
        } catch (const ftp::FtpError& e) {
            appendDownloadLog(m_workDir, path, e.message);
            // A failed send closes the connection and ends the drop; the files after it are not
            // tried.
            closeConnection();
            showError(e.message);
            break;
        }
    }
    BusyCursor busy;
    // as "&Connect" leaves it, the caption staying "Sending File(s)"; none left to send
    StartTransfer();
    EndTransfer(QStringLiteral("0"));
}

void frmDownload::cmdPost_Click() {
    if (!m_connection)
        return;
    BusyCursor busy;
    // An empty notifier is given. Without a file name, the history row of the posting is named
    // "Template".
    DownloadRun run(*m_connection, m_workDir, {});
    const PostResult r = run.PostToInvoices();
    if (!r.ok()) {
        showError(r.error);
        return;
    }
    // Skipped counts lines whose invoice number and air waybill Invoice already held or that came
    // earlier in Template.
    prompt().message(QStringLiteral("Post to invoices: %1 rows added, %2 skipped (already in "
                                    "Invoice).")
                         .arg(r.added)
                         .arg(r.skipped),
                     Caption, Prompt::Icon::Information);
}

} // namespace th
