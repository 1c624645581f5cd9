/*
 * The mail main window: a toolbar, menus, a message grid and two status panels, all driven by a
 * MailDesk that holds the session. The constructor points the desk's hooks at this window (the
 * password prompt, composing, waiting for the server, event processing between rows) before
 * creating the desk, then connects each command to a desk slot or a local handler. Each time the
 * desk signals changed, refresh reads its state back: which commands are enabled, the panel texts
 * and the rows. Dialogs opened here are modal and parented through dialogParent. A user close only
 * hides the window; closeRequested, or letterDone while hidden, deletes it.
 */
#include "messaging/frmSendEmail.h"
#include "messaging/AddressBook.h"
#include "messaging/frmAddressBook.h"
#include "messaging/frmCompose.h"
#include "messaging/frmMailLogOn.h"
#include "messaging/frmReadEmail.h"
#include "platform/db/Database.h"
#include "platform/format/Format.h"
#include "platform/ui/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace th {

namespace {

// The grid's columns and their widths in twips (1/1440 inch).
struct GridColumn {
    const char* title;
    int twips;
};
// Column 0 holds the id with no width and stays hidden; Subject's width acts as a floor, since the
// last section stretches.
constexpr GridColumn Columns[] = {
    {"ID", 0}, {"Read", 500}, {"Date Received", 900}, {"From", 2000}, {"Subject", 5000}};

} // namespace

frmSendEmail::frmSendEmail(messaging::MailHooks hooks, std::function<Connection*()> addressBook,
                           QWidget* parent)
    : QMainWindow(parent), m_addressBook(std::move(addressBook)) {
    setObjectName(QStringLiteral("frmSendEmail"));
    setWindowTitle(QStringLiteral("Mail"));
    setWindowFlag(Qt::Window);

    // Cancel gives nullopt, otherwise the typed password; the user in the dialog's result is not
    // used.
    hooks.askPassword = [this](const mail::MailServer& s) -> std::optional<QString> {
        frmMailLogOn dlg(s.host, s.user, dialogParent());
        dlg.exec();
        if (!dlg.result())
            return std::nullopt;
        return dlg.result()->password;
    };
    hooks.compose = [this](const MailMessage& draft) { compose(draft); };
    hooks.waiting = [this] { return waitingForServer(); };
    hooks.waited = [this] { waitedForServer(); };
    // the window is redrawn while the table is rebuilt, but takes no command then
    hooks.between = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    // The hooks are moved into the desk here, so every hook has to be set before this line.
    m_desk = new messaging::MailDesk(std::move(hooks), this);

    // ---- the toolbar
    auto* bar = addToolBar(QStringLiteral("Mail"));
    bar->setObjectName(QStringLiteral("tbrMail"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setMovable(false);
    const auto tool = [bar](const char* key, const QString& caption) {
        QAction* a = bar->addAction(caption);
        a->setObjectName(QString::fromLatin1(key));
        return a;
    };
    QAction* logOn = tool("LogOn", QStringLiteral("Log On"));
    QAction* logOff = tool("logOff", QStringLiteral("Log Off"));
    QAction* fetch = tool("fetch", QStringLiteral("Fetch"));
    fetch->setToolTip(QStringLiteral("Fetch unread messages"));
    QAction* composeButton = tool("compose", QStringLiteral("Compose"));
    auto* addressMenu = new QMenu(this);
    addressMenu->setObjectName(QStringLiteral("mnuAddressEntries"));
    QAction* global = addressMenu->addAction(QStringLiteral("Global"));
    global->setObjectName(QStringLiteral("global"));
    QAction* recipient = addressMenu->addAction(QStringLiteral("Recepient"));
    recipient->setObjectName(QStringLiteral("recepient"));
    QAction* address = tool("address", QStringLiteral("Address Book"));
    address->setMenu(addressMenu);
    // When the action's widget is a QToolButton it opens its menu at once on a click.
    if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(address)))
        b->setPopupMode(QToolButton::InstantPopup); // the button itself does nothing

    // ---- the menus
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* mnuExit = file->addAction(QStringLiteral("E&xit"));
    mnuExit->setObjectName(QStringLiteral("mnuExit"));
    QMenu* mailMenu = menuBar()->addMenu(QStringLiteral("&Mail"));
    mailMenu->setObjectName(QStringLiteral("mnuMail"));
    QAction* mnuLogOn = mailMenu->addAction(QStringLiteral("Log O&n"));
    mnuLogOn->setObjectName(QStringLiteral("mnuLogOn"));
    QAction* mnuLogOff = mailMenu->addAction(QStringLiteral("Log O&ff"));
    mnuLogOff->setObjectName(QStringLiteral("mnuLogOff"));
    mnuTools = menuBar()->addMenu(QStringLiteral("&Tools"));
    mnuTools->setObjectName(QStringLiteral("mnuTools"));
    QAction* mnuCheck = mnuTools->addAction(QStringLiteral("&Check for New Mail"));
    mnuCheck->setObjectName(QStringLiteral("mnuCheck"));
    mnuCheck->setShortcut(QKeySequence(Qt::Key_F5));
    QAction* mnuAddress = mnuTools->addAction(QStringLiteral("Address Book"));
    mnuAddress->setObjectName(QStringLiteral("mnuAddress"));
    mnuAddress->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));

    // refresh sets these two lists against each other: the log-on commands are enabled only while
    // the session commands are not.
    m_logOnCommands = {logOn, mnuLogOn};
    m_sessionCommands = {logOff,    fetch,     composeButton,          address,  global,
                         recipient, mnuLogOff, mnuTools->menuAction(), mnuCheck, mnuAddress};

    connect(logOn, &QAction::triggered, m_desk, &messaging::MailDesk::LoginToEmail);
    connect(mnuLogOn, &QAction::triggered, m_desk, &messaging::MailDesk::LoginToEmail);
    connect(logOff, &QAction::triggered, m_desk, &messaging::MailDesk::logOff);
    connect(mnuLogOff, &QAction::triggered, m_desk, &messaging::MailDesk::logOff);
    connect(fetch, &QAction::triggered, m_desk, &messaging::MailDesk::fetch);
    connect(mnuCheck, &QAction::triggered, m_desk, &messaging::MailDesk::fetch);
    connect(composeButton, &QAction::triggered, this,
            [this] { m_desk->ComposeMessage(account ? account() : messaging::AccountMail()); });
    connect(global, &QAction::triggered, this, &frmSendEmail::globalAddressBook);
    connect(recipient, &QAction::triggered, this, [this] { showRecipient(false); });
    connect(mnuAddress, &QAction::triggered, this, [this] { showRecipient(true); });
    connect(mnuExit, &QAction::triggered, m_desk, &messaging::MailDesk::exit);

    // ---- the grid
    grdMess = new QTableWidget(0, int(std::size(Columns)));
    grdMess->setObjectName(QStringLiteral("grdMess"));
    grdMess->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdMess->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMess->setSelectionMode(QAbstractItemView::SingleSelection);
    grdMess->verticalHeader()->hide();
    grdMess->setWordWrap(false);
    grdMess->horizontalHeader()->setStretchLastSection(true);
    // At 96 dpi a twip is 96/1440, about 0.067 px, so Subject's 5000 twips come to about 333 px.
    const double pixelsPerTwip = grdMess->logicalDpiX() / 1440.0;
    for (int c = 0; c < int(std::size(Columns)); ++c) {
        grdMess->setHorizontalHeaderItem(
            c, new QTableWidgetItem(QString::fromLatin1(Columns[c].title)));
        grdMess->setColumnWidth(c, qRound(Columns[c].twips * pixelsPerTwip));
    }
    grdMess->setColumnHidden(0, true);
    grdMess->setMinimumHeight(260);
    grdMess->installEventFilter(this);
    // Both a change of the current cell and a click tell the desk; the click also covers the row
    // that is already current, where no change fires.
    connect(grdMess, &QTableWidget::currentCellChanged, this,
            [this](int row) { m_desk->selectRow(row); });
    connect(grdMess, &QTableWidget::cellClicked, this, [this](int row) { m_desk->selectRow(row); });
    connect(grdMess, &QTableWidget::cellDoubleClicked, this, [this](int row) { openMessage(row); });
    setCentralWidget(grdMess);

    // ---- the status bar
    sessionPanel = new QLabel;
    sessionPanel->setObjectName(QStringLiteral("SessID"));
    sessionPanel->setMinimumWidth(220);
    countPanel = new QLabel;
    countPanel->setObjectName(QStringLiteral("MsgCnt"));
    countPanel->setMinimumWidth(120);
    auto* sbrMapi = statusBar();
    sbrMapi->setObjectName(QStringLiteral("sbrMapi"));
    sbrMapi->addWidget(sessionPanel);
    sbrMapi->addWidget(countPanel);

    connect(m_desk, &messaging::MailDesk::changed, this, &frmSendEmail::refresh);
    const auto closeForGood = [this] {
        m_closing = true;
        // Setting WA_DeleteOnClose just before close makes this close delete the window, and
        // m_closing lets closeEvent accept it.
        setAttribute(Qt::WA_DeleteOnClose);
        close();
    };
    connect(m_desk, &messaging::MailDesk::closeRequested, this, closeForGood);
    // the window loaded for the collection letter goes with it; the one the
    // user has open stays, its session too
    connect(m_desk, &messaging::MailDesk::letterDone, this, [this, closeForGood] {
        // A hidden window is one that was loaded only for the letter and never shown by the user.
        if (!isVisible())
            closeForGood();
    });
    refresh();
}

QAction* frmSendEmail::action(const QString& key) const {
    return findChild<QAction*>(key);
}

QMenu* frmSendEmail::menu(const QString& name) const {
    return findChild<QMenu*>(name);
}

QWidget* frmSendEmail::dialogParent() {
    return isVisible() || !parentWidget() ? static_cast<QWidget*>(this) : parentWidget();
}

void frmSendEmail::refresh() {
    const bool on = m_desk->sessionCommandsOn();
    for (QAction* a : m_logOnCommands)
        a->setEnabled(!on);
    for (QAction* a : m_sessionCommands)
        a->setEnabled(on);
    mnuTools->setEnabled(on);
    sessionPanel->setText(m_desk->sessionPanel());
    countPanel->setText(m_desk->countPanel());

    const std::vector<messaging::MailRow>& rows = m_desk->rows();
    // Blocking the grid's signals keeps setCurrentCell and the item updates from calling selectRow
    // on the desk during the refresh.
    const QSignalBlocker quiet(grdMess);
    // The table counts as rebuilt when the row count changed or the desk has no current row; a
    // refresh of the same size with a current row only rewrites texts.
    const bool rebuilt = grdMess->rowCount() != int(rows.size()) || m_desk->current() < 0;
    grdMess->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const messaging::MailRow& m = rows[r];
        const QString cells[] = {QString::number(m.id), m.read, format::dayText(m.received.date()),
                                 m.from, m.subject};
        for (int c = 0; c < int(std::size(cells)); ++c) {
            QTableWidgetItem* item = grdMess->item(r, c);
            // Each cell's item is created once and reused, so a later refresh only changes its
            // text.
            if (!item)
                grdMess->setItem(r, c, item = new QTableWidgetItem);
            item->setText(cells[c]);
        }
    }
    if (m_desk->current() < 0) // a new table: no row is selected yet
        grdMess->setCurrentCell(-1, -1);
    if (!rebuilt)
        return; // a row marked read: the widths the user may have set stay
    // each column is as wide as its twips, or wider when its title or a cell
    // needs more room at this screen's font
    const double pixelsPerTwip = grdMess->logicalDpiX() / 1440.0;
    // Column 0 is hidden and the last column stretches, so only the columns between them are sized
    // here.
    for (int c = 1; c + 1 < int(std::size(Columns)); ++c) {
        grdMess->resizeColumnToContents(c);
        grdMess->setColumnWidth(
            c, std::max(grdMess->columnWidth(c), qRound(Columns[c].twips * pixelsPerTwip)));
    }
    int width = 0;
    for (int c = 1; c < int(std::size(Columns)); ++c)
        width += std::max(grdMess->columnWidth(c), qRound(Columns[c].twips * pixelsPerTwip));
    grdMess->setMinimumWidth(width + 2 * grdMess->frameWidth() +
                             grdMess->verticalScrollBar()->sizeHint().width());
}

bool frmSendEmail::eventFilter(QObject* watched, QEvent* e) {
    if (watched == grdMess && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Enter with no current row falls through to the grid's normal key handling.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && grdMess->currentRow() >= 0) {
            openMessage(grdMess->currentRow());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void frmSendEmail::closeEvent(QCloseEvent* e) {
    // Only the close started by closeForGood reaches here with m_closing set.
    if (m_closing) {
        QMainWindow::closeEvent(e);
        return;
    }
    e->ignore(); // the close box hides it: the session stays open
    hide();
}

void frmSendEmail::openMessage(int row) {
    const std::optional<MailMessage> m = m_desk->openRow(row);
    // openRow answers nothing when the row cannot be opened, and then no window is shown.
    if (!m)
        return;
    frmReadEmail read(
        *m, m_desk->me(), [this](const MailMessage& draft) { compose(draft); }, dialogParent());
    read.exec();
}

QList<MailAddress> frmSendEmail::search(const QString& typed) const {
    // The connection is fetched again for each search; without one the search answers an empty
    // list rather than an error.
    Connection* c = m_addressBook ? m_addressBook() : nullptr;
    if (!c)
        return {};
    return messaging::searchAddresses(*c, typed);
}

void frmSendEmail::compose(const MailMessage& draft) {
    frmCompose w(
        draft, [this](const MailMessage& m) { return m_desk->send(m); },
        [this](const QString& typed) { return search(typed); }, dialogParent());
    w.exec();
}

void frmSendEmail::showRecipient(bool quiet) {
    const std::optional<QList<MailAddress>> who = m_desk->currentRecipients();
    if (!who) {
        // The menu's shortcut passes quiet, so with no current recipient only the toolbar's
        // command beeps.
        if (!quiet)
            prompt().beep();
        return;
    }
    prompt().message(messaging::addressLine(*who), QStringLiteral("Recepient"));
}

// The windows are redrawn while the server is waited for; after a moment a
// window says so and offers Cancel. Until it is shown no input is taken, and
// once shown it is modal, so no other command runs in the meantime.
bool frmSendEmail::waitingForServer() {
    if (!m_waitingSince.isValid())
        m_waitingSince.start();
    if (!m_wait && m_waitingSince.elapsed() >= 400) {
        m_wait = new QProgressDialog(QStringLiteral("Waiting for the mail server..."),
                                     QStringLiteral("&Cancel"), 0, 0, dialogParent());
        m_wait->setObjectName(QStringLiteral("dlgMailWait"));
        m_wait->setWindowTitle(QStringLiteral("Mail"));
        m_wait->setWindowModality(Qt::ApplicationModal);
        // It shows at once, and with auto-close and auto-reset off, wasCanceled stays true after
        // Cancel until the dialog is deleted.
        m_wait->setMinimumDuration(0);
        m_wait->setAutoClose(false);
        m_wait->setAutoReset(false);
        // Escape and the close box cancel as the button does
        connect(m_wait, &QDialog::rejected, m_wait, &QProgressDialog::cancel);
        m_wait->show();
    }
    QCoreApplication::processEvents(m_wait ? QEventLoop::AllEvents
                                           : QEventLoop::ExcludeUserInputEvents);
    // The answer turns false only once the user cancels; true means keep waiting.
    return !m_wait || !m_wait->wasCanceled();
}

void frmSendEmail::waitedForServer() {
    m_waitingSince.invalidate();
    // When the wait ended before the dialog appeared, m_wait is nullptr and the delete does
    // nothing.
    delete m_wait;
    m_wait = nullptr;
}

void frmSendEmail::globalAddressBook() {
    frmAddressBook book([this](const QString& typed) { return search(typed); }, dialogParent());
    book.exec();
    const std::optional<frmAddressBook::Result> chosen = book.result();
    if (!chosen)
        return;
    MailMessage draft;
    draft.from = m_desk->me();
    (chosen->box == frmAddressBook::Box::Cc ? draft.cc : draft.to) = chosen->addresses;
    compose(draft);
}

} // namespace th
