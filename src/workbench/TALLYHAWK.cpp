#include "workbench/TALLYHAWK.h"
#include "core/Passwords.h"
#include "core/Roles.h"
#include "core/frmOptions.h"
#include "core/frmSetDatabase.h"
#include "core/frmSetRunMode.h"
#include "core/frmUsers.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/ListMoves.h"
#include "platform/Prompt.h"
#include "platform/Ui.h"
#include "utilities/frmAbout.h"
#include "workbench/AccountLists.h"
#include "workbench/NoteWindows.h"
#include "workbench/frmChooseDirectory.h"
#include "workbench/frmHelp.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace th {

namespace {

// One row per field: column, label, role list (Tag), longest input.
struct FieldSpec {
    const char* column;
    const char* tag;
    int maxLength;
};
const std::array<FieldSpec, TALLYHAWK::FieldCount> Fields{{
    {"Account", "Supervisor", 0},
    {"Company", "Supervisor", 0},
    {"ADDRESS1", "COLLECTOR,SUPERVISOR", 0},
    {"ADDRESS2", "COLLECTOR,SUPERVISOR", 0},
    {"CITY", "COLLECTOR,SUPERVISOR", 0},
    {"STATE", "COLLECTOR,SUPERVISOR", 2},
    {"ZIP", "COLLECTOR,SUPERVISOR", 0},
    {"COM", "SUPERVISOR", 0},
    {"Email", "COLLECTOR,SUPERVISOR", 35},
    {"Contact", "SUPERVISOR", 30},
    {"Collector", "SUPERVISOR", 0},
    {"Start", "SUPERVISOR", 0},
    {"Phone", "Supervisor", 0},
    {"Fax", "Supervisor", 0},
    {"Status", "COLLECTOR,SUPERVISOR", 5},
    {"Balance", "SUPERVISOR", 0},
    {"LastWorked", "COLLECTOR,SUPERVISOR", 0},
}};

// The risk tables, one panel row each, and the columns every row shows.
const char* const RiskTables[] = {"RiskHundredThous", "RiskFiftyThous", "RiskTenThous",
                                  "RiskOneThous"};
const char* const RiskBands[] = {"100,000", "50,000", "10,000", "1,000"};
const char* const RiskHeaders[] = {"Total", "0-30", "31-60", "61-90",
                                   "91-120",        "120+", "91+ %"};

int twips(int t) { return t / 15; }

QLabel* caption(const QString& text, QWidget* buddy) { return ui::buddyLabel(text, buddy); }

} // namespace

const QStringList& TALLYHAWK::accountColumns() {
    static const QStringList cols = QStringLiteral(
                                        "COM,Account,Company,ADDRESS1,ADDRESS2,CITY,STATE,ZIP,"
                                        "Phone,Fax,Status,Balance,Notes,start,WatchStatus,"
                                        "WatchReason,Collector,QXNotes,Email,Contact,LastWorked")
                                        .split(u',');
    return cols;
}

const std::array<const char*, TALLYHAWK::FieldCount>& TALLYHAWK::fieldColumns() {
    static const std::array<const char*, FieldCount> cols = [] {
        std::array<const char*, FieldCount> c{};
        for (int i = 0; i < FieldCount; ++i)
            c[i] = Fields[i].column;
        return c;
    }();
    return cols;
}

TALLYHAWK::TALLYHAWK(QWidget* parent)
    : QMainWindow(parent), m_session(std::make_unique<Session>(QDir::currentPath())) {
    setObjectName(QStringLiteral("TALLYHAWK"));
    setWindowTitle(QStringLiteral("Account"));
    m_binder = new FieldBinder(this);
    connect(m_binder, &FieldBinder::failed, this, [](const QString& m) { prompt().message(m); });

    auto* host = new QWidget;
    setCentralWidget(host);
    buildFields(host);
    buildMenus();

    for (int i = 0; i < 7; ++i) {
        auto* panel = new QLabel;
        panel->setObjectName(QStringLiteral("StatusBar1_%1").arg(i + 1));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMinimumWidth(i == 1 ? 160 : 90);
        statusBar()->addWidget(panel, i == 6 ? 1 : 0);
        StatusBar1[i] = panel;
    }
    statusBar()->setSizeGripEnabled(true);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TALLYHAWK::Timer1_Timer);

    // the window sees every key before the focused control
    qApp->installEventFilter(this);
}

TALLYHAWK::~TALLYHAWK() {
    qApp->removeEventFilter(this);
    // the account recordset first, then the shared connection; errors are ignored
    m_binder->setRecordset(nullptr);
    m_recalls.reset();
    m_rs.reset();
    m_session->connection.reset();
}

// ---------------------------------------------------------------- layout

void TALLYHAWK::buildFields(QWidget* host) {
    for (int i = 0; i < FieldCount; ++i) {
        auto* e = new QLineEdit;
        e->setObjectName(QStringLiteral("txtFields_%1").arg(i));
        e->setProperty("Tag", QString::fromLatin1(Fields[i].tag));
        e->setProperty("DataField", QString::fromLatin1(Fields[i].column));
        if (Fields[i].maxLength > 0)
            e->setMaxLength(Fields[i].maxLength);
        e->setEnabled(false);
        txtFields[i] = e;
    }
    // the fields are disabled but must stay legible
    for (QLineEdit* e : txtFields) {
        QPalette p = e->palette();
        p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Active, QPalette::Text));
        p.setColor(QPalette::Disabled, QPalette::Base, p.color(QPalette::Active, QPalette::Window));
        e->setPalette(p);
    }
    txtFields[5]->setMaximumWidth(40);
    txtFields[16]->hide(); // LastWorked is bound but not shown

    const auto button = &ui::button;
    cmdSearch = button(QStringLiteral("cmdSearch"), QStringLiteral("Search"));
    cmdRecall = button(QStringLiteral("cmdRecall"), QStringLiteral("Recall"));
    cmdEditRecalls = button(QStringLiteral("cmdEditRecalls"), QStringLiteral("Edit Recalls"));
    cmdPayments = button(QStringLiteral("cmdPayments"), QStringLiteral("Payments"));
    cmdViewer = button(QStringLiteral("cmdViewer"), QStringLiteral("Invoices"));
    cmdContact = button(QStringLiteral("cmdContact"), QStringLiteral("Contact"));
    cmdZoomNotes = button(QStringLiteral("cmdZoomNotes"), QString());
    cmdAddNote = button(QStringLiteral("cmdAddNote"), QStringLiteral("Add &Note"));
    cmdRestrict = button(QStringLiteral("cmdRestrict"), QStringLiteral("Change"));
    cmdFirst = button(QStringLiteral("cmdFirst"), QString());
    cmdPrevious = button(QStringLiteral("cmdPrevious"), QString());
    cmdNext = button(QStringLiteral("cmdNext"), QString());
    cmdLast = button(QStringLiteral("cmdLast"), QString());
    cmdZoomNotes->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdZoomNotes->setToolTip(QStringLiteral("Show all notes of the account"));
    cmdFirst->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    cmdPrevious->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    cmdNext->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    cmdLast->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    cmdFirst->setToolTip(QStringLiteral("First account (Home)"));
    cmdPrevious->setToolTip(QStringLiteral("Previous account (Page Up)"));
    cmdNext->setToolTip(QStringLiteral("Next account (Page Down)"));
    cmdLast->setToolTip(QStringLiteral("Last account (End)"));
    for (QPushButton* b : {cmdPayments, cmdViewer})
        b->setEnabled(false); // switched on with the window it opens
    connect(cmdSearch, &QPushButton::clicked, this, &TALLYHAWK::cmdSearch_Click);
    connect(cmdRecall, &QPushButton::clicked, this, &TALLYHAWK::ShowRecall);
    connect(cmdEditRecalls, &QPushButton::clicked, this, &TALLYHAWK::cmdEditRecalls_Click);
    connect(cmdContact, &QPushButton::clicked, this, &TALLYHAWK::cmdContact_Click);
    connect(cmdRestrict, &QPushButton::clicked, this, [this] {
        if (allowed(roles::Supervisor))
            cmdRestrict_Click();
    });
    connect(cmdFirst, &QPushButton::clicked, this, &TALLYHAWK::cmdFirst_Click);
    connect(cmdPrevious, &QPushButton::clicked, this, &TALLYHAWK::cmdPrevious_Click);
    connect(cmdNext, &QPushButton::clicked, this, &TALLYHAWK::cmdNext_Click);
    connect(cmdLast, &QPushButton::clicked, this, &TALLYHAWK::cmdLast_Click);

    cmdSave = button(QStringLiteral("cmdSave"), QStringLiteral("Save"));
    cmdCancelEdit = button(QStringLiteral("cmdCancelEdit"), QStringLiteral("Cancel"));
    cmdSave->hide();
    cmdCancelEdit->hide();
    connect(cmdSave, &QPushButton::clicked, this, &TALLYHAWK::cmdSave_Click);
    connect(cmdCancelEdit, &QPushButton::clicked, this, &TALLYHAWK::cmdCancelEdit_Click);
    connect(cmdAddNote, &QPushButton::clicked, this, &TALLYHAWK::cmdAddNote_Click);
    connect(cmdZoomNotes, &QPushButton::clicked, this, &TALLYHAWK::cmdZoomNotes_Click);

    lblStatus = new QLabel;
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->hide();

    // command buttons, then the navigation buttons
    auto* top = new QHBoxLayout;
    for (QPushButton* b : {cmdSearch, cmdRecall, cmdEditRecalls, cmdPayments, cmdViewer, cmdContact})
        top->addWidget(b);
    top->addStretch();
    for (QPushButton* b : {cmdSave, cmdCancelEdit, cmdFirst, cmdPrevious, cmdNext, cmdLast})
        top->addWidget(b);
    top->addWidget(lblStatus);

    // the account
    auto* account = new QGridLayout;
    account->addWidget(caption(QStringLiteral("Account:"), txtFields[0]), 0, 0);
    account->addWidget(txtFields[0], 0, 1);
    account->addWidget(caption(QStringLiteral("Portfolio:"), txtFields[7]), 0, 2);
    account->addWidget(txtFields[7], 0, 3);
    account->addWidget(caption(QStringLiteral("Company:"), txtFields[1]), 1, 0);
    account->addWidget(txtFields[1], 1, 1, 1, 3);
    account->addWidget(caption(QStringLiteral("Collector"), txtFields[10]), 2, 0);
    account->addWidget(txtFields[10], 2, 1);
    account->addWidget(caption(QStringLiteral("Start"), txtFields[11]), 2, 2);
    account->addWidget(txtFields[11], 2, 3);
    account->addWidget(caption(QStringLiteral("Balance"), txtFields[15]), 3, 0);
    account->addWidget(txtFields[15], 3, 1);
    account->setColumnStretch(1, 1);
    account->setColumnStretch(3, 1);

    auto* address = new QGroupBox(QStringLiteral("Address"));
    auto* al = new QGridLayout(address);
    al->addWidget(caption(QStringLiteral("Street"), txtFields[2]), 0, 0);
    al->addWidget(txtFields[2], 0, 1, 1, 5);
    al->addWidget(caption(QStringLiteral("Street 2"), txtFields[3]), 1, 0);
    al->addWidget(txtFields[3], 1, 1, 1, 5);
    al->addWidget(caption(QStringLiteral("City"), txtFields[4]), 2, 0);
    al->addWidget(txtFields[4], 2, 1);
    al->addWidget(caption(QStringLiteral("State"), txtFields[5]), 2, 2);
    al->addWidget(txtFields[5], 2, 3);
    al->addWidget(caption(QStringLiteral("Zip"), txtFields[6]), 2, 4);
    al->addWidget(txtFields[6], 2, 5);
    al->setColumnStretch(1, 3);
    al->setColumnStretch(5, 2);

    auto* contact = new QGroupBox(QStringLiteral("Contact"));
    auto* cl = new QGridLayout(contact);
    cl->addWidget(caption(QStringLiteral("Contact"), txtFields[9]), 0, 0);
    cl->addWidget(txtFields[9], 0, 1);
    cl->addWidget(caption(QStringLiteral("Email"), txtFields[8]), 0, 2);
    cl->addWidget(txtFields[8], 0, 3);
    cl->addWidget(caption(QStringLiteral("Phone"), txtFields[12]), 1, 0);
    cl->addWidget(txtFields[12], 1, 1);
    cl->addWidget(caption(QStringLiteral(" Fax"), txtFields[13]), 1, 2);
    cl->addWidget(txtFields[13], 1, 3);
    cl->setColumnStretch(1, 1);
    cl->setColumnStretch(3, 1);

    auto* left = new QVBoxLayout;
    left->addLayout(account);
    left->addWidget(address);
    left->addWidget(contact);
    left->addStretch();

    // restriction, notes for the agency, risk panel
    auto* restriction = new QGroupBox(QStringLiteral("Restriction"));
    lblWatchStatus = new QLabel;
    lblWatchStatus->setObjectName(QStringLiteral("lblWatchStatus"));
    lblWatchStatus->setAutoFillBackground(true);
    lblWatchStatus->setFrameShape(QFrame::Panel);
    lblWatchStatus->setFrameShadow(QFrame::Sunken);
    lblWatchStatus->setMinimumWidth(130);
    lblWatchReason = new QLabel;
    lblWatchReason->setObjectName(QStringLiteral("lblWatchReason"));
    lblWatchReason->setAutoFillBackground(true);
    lblWatchReason->hide();
    auto* rl = new QHBoxLayout(restriction);
    rl->addWidget(caption(QStringLiteral("Status"), txtFields[14]));
    rl->addWidget(txtFields[14]);
    rl->addWidget(lblWatchStatus, 1);
    rl->addWidget(lblWatchReason);
    rl->addWidget(cmdRestrict);
    txtFields[14]->setMaximumWidth(70);

    txtMessageNote = new QPlainTextEdit;
    txtMessageNote->setObjectName(QStringLiteral("txtMessageNote"));
    txtMessageNote->setProperty("Tag", QStringLiteral("Collector,Supervisor"));
    txtMessageNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMessageNote->setPlainText(QStringLiteral("Your notes go here to go to Vantrel\n"));
    txtMessageNote->setMinimumHeight(60);

    QStringList riskHeaders, riskBands;
    for (const char* h : RiskHeaders)
        riskHeaders << QString::fromLatin1(h);
    for (const char* b : RiskBands)
        riskBands << QString::fromLatin1(b);
    riskModel = new ResultModel(riskHeaders, this);
    riskModel->setRowTitles(riskBands);
    riskModel->setRows(std::vector<QVariantList>(4));
    grdRisk = new QTableView;
    grdRisk->setObjectName(QStringLiteral("grdRisk"));
    grdRisk->setModel(riskModel);
    grdRisk->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRisk->setSelectionMode(QAbstractItemView::NoSelection);
    grdRisk->setFocusPolicy(Qt::NoFocus);
    grdRisk->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grdRisk->horizontalHeader()->setMinimumSectionSize(40);
    grdRisk->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grdRisk->setToolTip(QStringLiteral("Total balance, open amounts by age in days, and the "
                                       "share older than 90 days"));
    grdRisk->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdRisk->verticalHeader()->setDefaultSectionSize(22);
    grdRisk->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdRisk->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdRisk->setFixedHeight(grdRisk->horizontalHeader()->sizeHint().height() + 4 * 22 + 4);
    auto* risk = new QGroupBox(QStringLiteral("Risk by balance band"));
    auto* kl = new QVBoxLayout(risk);
    kl->addWidget(grdRisk);

    auto* right = new QVBoxLayout;
    right->addWidget(restriction);
    right->addWidget(caption(QStringLiteral("Notes going to Vantrel"), txtMessageNote));
    right->addWidget(txtMessageNote, 1);
    right->addWidget(risk);

    auto* middle = new QHBoxLayout;
    // the risk panel's seven amounts need the wider half
    middle->addLayout(left, 3);
    middle->addLayout(right, 4);

    // the notes
    notesModel = new ResultModel(
        {QStringLiteral("Date"), QStringLiteral("Code"), QStringLiteral("Note")}, this);
    notesModel->setFormatter(0, &format::noteStampOf);
    msfNotes = new QTableView;
    msfNotes->setObjectName(QStringLiteral("msfNotes"));
    msfNotes->setModel(notesModel);
    msfNotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    msfNotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    msfNotes->verticalHeader()->hide();
    msfNotes->verticalHeader()->setDefaultSectionSize(20);
    msfNotes->setWordWrap(false);
    msfNotes->horizontalHeader()->setStretchLastSection(true);
    auto* notesBar = new QHBoxLayout;
    notesBar->addWidget(caption(QStringLiteral("Notes"), msfNotes));
    notesBar->addStretch();
    notesBar->addWidget(cmdZoomNotes);
    notesBar->addWidget(cmdAddNote);

    auto* page = new QVBoxLayout(host);
    page->addLayout(top);
    page->addLayout(middle);
    page->addLayout(notesBar);
    page->addWidget(msfNotes, 1);
}

QAction* TALLYHAWK::action(const QString& objectName) const {
    return findChild<QAction*>(objectName);
}

QMenu* TALLYHAWK::menu(const QString& objectName) const { return findChild<QMenu*>(objectName); }

void TALLYHAWK::buildMenus() {
    auto addMenu = [this](QWidget* parent, const QString& name, const QString& text) {
        QMenu* m = parent == menuBar() ? menuBar()->addMenu(text)
                                       : static_cast<QMenu*>(parent)->addMenu(text);
        m->setObjectName(name);
        m->menuAction()->setObjectName(name + QStringLiteral("Action"));
        return m;
    };
    // an item; without a handler it stays disabled until its window exists
    auto item = [this](QMenu* m, const QString& name, const QString& text,
                       std::function<void()> handler = {}) {
        QAction* a = m->addAction(text);
        a->setObjectName(name);
        if (handler)
            connect(a, &QAction::triggered, this, handler);
        else
            a->setEnabled(false);
        return a;
    };

    QMenu* files = addMenu(menuBar(), QStringLiteral("mnuFiles"), QStringLiteral("&Files"));
    item(files, QStringLiteral("mnuFilePageSetup"), QStringLiteral("Page Set&up..."));
    item(files, QStringLiteral("mnuFilePrint"), QStringLiteral("&Print..."));
    item(files, QStringLiteral("mnuFilePrintNotes"), QStringLiteral("Print &Notes"));
    files->addSeparator();
    item(files, QStringLiteral("mnuFileExit"), QStringLiteral("&Exit"),
         [this] { emit exitRequested(); });

    QMenu* collector =
        addMenu(menuBar(), QStringLiteral("mnuCollector"), QStringLiteral("&Collector"));
    item(collector, QStringLiteral("mnuChangeCollector"), QStringLiteral("Change Collector"),
         [this] { mnuChangeCollector_Click(); });
    item(collector, QStringLiteral("mnuFilter"), QStringLiteral("&Filter"),
         [this] { mnuFilter_Click(); });
    item(collector, QStringLiteral("mnuFindCheck"), QStringLiteral("Find &Check"));
    QMenu* editFields =
        addMenu(collector, QStringLiteral("mnuEditFields"), QStringLiteral("&Edit Fields"));
    const char* editItems[] = {"Edit Contact/EMail", "Edit CollectorID", "Edit Phone/Fax",
                               "Edit Address", "Edit Status"};
    for (int i = 0; i < 5; ++i)
        item(editFields, QStringLiteral("sbmEditFields_%1").arg(i), QString::fromLatin1(editItems[i]),
             [this, i] {
                 if (allowed(roles::Collector))
                     sbmEditFields_Click(i);
             });
    item(collector, QStringLiteral("mnuEditCollectorAccount"),
         QStringLiteral("&Edit Collector Account"), [this] {
             if (allowed(roles::Collector))
                 ToggleText(true);
         });
    item(collector, QStringLiteral("mnuCalculator"), QStringLiteral("&Calculator"));
    item(collector, QStringLiteral("mnuSendInvoice"), QStringLiteral("&Send Invoice"));
    item(collector, QStringLiteral("mnuAddContact"), QStringLiteral("&Add Contact"),
         [this] { mnuAddContact_Click(); });
    item(collector, QStringLiteral("mniPortfolio"), QStringLiteral("&Portfolio..."),
         [this] { mniPortfolio_Click(); });
    collector->addSeparator();
    item(collector, QStringLiteral("mniInvoiceList"), QStringLiteral("Account &Invoice List"));

    QMenu* reports = addMenu(menuBar(), QStringLiteral("mnuReports"), QStringLiteral("&Reports"));
    item(reports, QStringLiteral("mnuBalanceReport"), QStringLiteral("&Balance Report"));
    item(reports, QStringLiteral("mnuDebtorReport"), QStringLiteral("&Debtor Report"));
    item(reports, QStringLiteral("mnuLastWorked"), QStringLiteral("&Last Worked"));
    reports->addSeparator();
    item(reports, QStringLiteral("mniAgingReport"), QStringLiteral("&Aging Report"));
    item(reports, QStringLiteral("mniPlacementRegister"), QStringLiteral("Placement &Register"));
    item(reports, QStringLiteral("mniDailyRecipients"), QStringLiteral("Daily Report Re&cipients"));

    QAction* newAccount = menuBar()->addAction(QStringLiteral("&New Account"));
    newAccount->setObjectName(QStringLiteral("mnuNewAccount"));
    connect(newAccount, &QAction::triggered, this, [this] {
        if (allowed(roles::Supervisor))
            mnuAddAccount_Click();
    });

    QMenu* supervisor =
        addMenu(menuBar(), QStringLiteral("mnuSupervisor"), QStringLiteral("&Supervisor"));
    auto supervisorItem = [&](const char* name, const char* text, void (TALLYHAWK::*run)()) {
        item(supervisor, QString::fromLatin1(name), QString::fromLatin1(text), [this, run] {
            if (allowed(roles::Supervisor))
                (this->*run)();
        });
    };
    supervisorItem("mnuAddCollector", "&Add Collector", &TALLYHAWK::mnuAddCollector_Click);
    supervisorItem("mnuAssignAccounts", "&Assign Accounts", &TALLYHAWK::mnuAssignAccounts_Click);
    supervisorItem("mnuAddAccount", "&Add Account", &TALLYHAWK::mnuAddAccount_Click);
    supervisorItem("mnuEditAccount", "&Edit Account", &TALLYHAWK::mnuEditAccount_Click);
    supervisorItem("mnuDeleteAccount", "&Delete Account", &TALLYHAWK::mnuDeleteAccount_Click);
    supervisorItem("mnuChangeRestriction", "&Change Restriction", &TALLYHAWK::cmdRestrict_Click);

    QMenu* bookkeeper =
        addMenu(menuBar(), QStringLiteral("mnuBookKeeper"), QStringLiteral("&BookKeeper"));
    item(bookkeeper, QStringLiteral("mnuLedgerBook"), QStringLiteral("&Ledger Book"));
    item(bookkeeper, QStringLiteral("mnuTransmitPayments"), QStringLiteral("&Transmit Payments"));
    bookkeeper->addSeparator();
    item(bookkeeper, QStringLiteral("mniPaymentScreen"), QStringLiteral("&Payment Screen"));

    QMenu* admin =
        addMenu(menuBar(), QStringLiteral("mnuAdministrator"), QStringLiteral("&Administrator"));
    item(admin, QStringLiteral("mnuOptions"), QStringLiteral("Options"), [this] {
        if (allowed(roles::Administrator))
            openAdminWindow(new frmOptions(*m_session, this));
    });
    item(admin, QStringLiteral("mnuSetRunMode"), QStringLiteral("Set &Run Mode"), [this] {
        if (allowed(roles::Administrator))
            openAdminWindow(new frmSetRunMode(this));
    });
    item(admin, QStringLiteral("mnuSetDatabaseLocation"), QStringLiteral("&Set Database Location"),
         [this] {
             if (allowed(roles::Administrator))
                 openAdminWindow(new frmSetDatabase(*m_session, this));
         });
    item(admin, QStringLiteral("mniUsers"), QStringLiteral("&Users..."), [this] {
        if (!allowed(roles::Administrator))
            return;
        Passwords passwords(m_session->path(QStringLiteral("Password.dat")));
        if (const QString e = passwords.load(); !e.isEmpty()) {
            prompt().message(e);
            return;
        }
        auto* dlg = new frmUsers(passwords, this);
        connect(dlg, &frmUsers::storeFailed, this, [dlg] {
            dlg->reject();
            QCoreApplication::exit(1); // a password that cannot be stored ends the program
        });
        openAdminWindow(dlg);
    });
    item(admin, QStringLiteral("mnuFTPDownload"), QStringLiteral("&FTP Download "));
    item(admin, QStringLiteral("mnuWorkstationSetup"), QStringLiteral("&Workstation Setup"));
    QMenu* aging = addMenu(admin, QStringLiteral("mnuAging"), QStringLiteral("&Aging"));
    item(aging, QStringLiteral("mnuAgingRunOptions"), QStringLiteral("&Run Options"));
    item(aging, QStringLiteral("mnuAgingCompile"), QStringLiteral("&Compile"));
    item(aging, QStringLiteral("mnuAgingAlwaysCompile"), QStringLiteral("&Always Compile"));
    item(aging, QStringLiteral("mnuAgingLogFiles"), QStringLiteral("Aging Log Files"));

    QMenu* tracking = addMenu(menuBar(), QStringLiteral("mnuTracking"), QStringLiteral("&Tracking"));
    const char* logs[] = {"&Download Log",     "Invoice Log",      "Paid Log",
                          "Adjustment Log",    "Check Deposit Log", "Short Pay Log"};
    for (int i = 0; i < 6; ++i)
        item(tracking, QStringLiteral("mnuTrackingLog_%1").arg(i), QString::fromLatin1(logs[i]));

    QMenu* security = addMenu(menuBar(), QStringLiteral("mnuSecurity"), QStringLiteral("S&ecurity"));
    const char* modes[][2] = {{"mnuTestingMode", "&Testing"},
                              {"mnuCollectorMode", "&Collector Mode"},
                              {"mnuSupervisorMode", "&Supervisor Mode"},
                              {"mnuBookKeeperMode", "&Bookkeeper Mode"},
                              {"mnuAdministratorMode", "&Administrator Mode"}};
    for (const auto& m : modes) {
        const QString name = QString::fromLatin1(m[0]);
        QAction* a = item(security, name, QString::fromLatin1(m[1]), [this, name] {
            if (allowed(roles::Administrator))
                enterMode(name);
        });
        a->setCheckable(true);
        a->setChecked(name == u"mnuTestingMode");
    }

    QMenu* help = addMenu(menuBar(), QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    item(help, QStringLiteral("mnuHelpContext"), QStringLiteral("&Context"), [this] { showHelp(); });
    item(help, QStringLiteral("mnuHelpSearch"), QStringLiteral("&Search For Help On..."),
         [this] { showHelp(); });
    item(help, QStringLiteral("mnuHelpAbout"), QStringLiteral("&About"), [this] {
        frmAbout about(this);
        about.exec();
    });
}

void TALLYHAWK::openAdminWindow(QDialog* dlg) {
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->exec();
}

void TALLYHAWK::showHelp() {
    if (frmHelp::helpSource().isEmpty()) {
        prompt().message(QStringLiteral("Unable to display Help Contents. There is no Help "
                                        "associated with this project."),
                         windowTitle());
        return;
    }
    auto* help = new frmHelp(this);
    help->setAttribute(Qt::WA_DeleteOnClose);
    help->show(); // beside the workbench, not in its way
}

// ---------------------------------------------------------------- load sequence

bool TALLYHAWK::Form_Load() {
    Session& s = *m_session;
    // 1. the database kind
    if (const QString error = s.SelectKind(); !error.isEmpty()) {
        prompt().message(error);
        return false;
    }
    // 2. the work directory
    {
        frmChooseDirectory chooser(s, this);
        chooser.exec();
    }
    // 3. - 5. role, user name, caption: the user who logged in
    s.currentRole = m_loginRole.isEmpty() ? roles::Collector : m_loginRole;
    const FirstLine settings = s.LoadSettings();
    if (settings.status == FirstLine::Failed) {
        prompt().message(QStringLiteral("There was a problem loading the settings."));
        prompt().message(settings.error);
        return false;
    }
    if (!m_loginName.isEmpty())
        s.userName = m_loginName;
    ShowSettings();
    ShowRoleMenus();
    // 6. the shared connection and the account list
    try {
        OpenTable();
    } catch (const DbError& e) {
        prompt().message(e.kind() == DbError::Kind::NotFound
                             ? QStringLiteral("The database is not found!")
                             : e.message());
        return false;
    }
    // 7. - 12.
    FillBoxes();
    LoadRecallData();
    SetmsfNoteTitles();
    LoadNotes();
    RefreshRisk();
    Timer1->start();
    ShowSecurityLevel();
    return true;
}

void TALLYHAWK::setLogin(const QString& userName, const QString& role) {
    m_loginName = userName;
    m_loginRole = roles::canonical(role);
}

void TALLYHAWK::ShowSettings() { setWindowTitle(m_session->caption()); }

void TALLYHAWK::ShowSecurityLevel() { StatusBar1[0]->setText(m_session->currentRole); }

void TALLYHAWK::setFilterPanel(const QString& text) { StatusBar1[1]->setText(text); }

void TALLYHAWK::OpenTable() {
    Session& s = *m_session;
    s.DBConnection = s.GetConnectionString();
    s.OpenConnection();
    OpenAccountList(AccountLists::localAll());
    setFilterPanel(QStringLiteral("ALL"));
}

TableQuery TALLYHAWK::accountList() {
    TableQuery q;
    q.table = QStringLiteral("Account");
    q.columns = accountColumns();
    q.key = QStringLiteral("Account");
    // the table's natural order is the order of its key
    q.orderBy = QStringLiteral("Account");
    return q;
}

void TALLYHAWK::OpenAccountList(const AccountList& list) {
    // opened before the open list is closed: a list that cannot be read
    // leaves the one that was open
    auto rs = std::make_unique<Recordset>(*m_session->connection, list.query, LockType::Optimistic);
    if (m_rs)
        CloseTable();
    m_rs = std::move(rs);
    m_balanceAsText = list.balanceAsText;
}

void TALLYHAWK::CloseTable() {
    m_binder->setRecordset(nullptr);
    m_rs.reset();
    QCoreApplication::processEvents();
}

void TALLYHAWK::FillBoxes() {
    m_binder->clearBindings();
    for (int i = 0; i < FieldCount; ++i)
        m_binder->bind(txtFields[i], QString::fromLatin1(Fields[i].column),
                       i == 15 && m_balanceAsText ? &format::paddedAmount : nullptr);
    m_binder->bind(txtMessageNote, QStringLiteral("QXNotes"));
    m_binder->bind(lblWatchStatus, QStringLiteral("WatchStatus"));
    m_binder->bind(lblWatchReason, QStringLiteral("WatchReason"));
    m_binder->setRecordset(m_rs.get());
    if (m_rs) {
        connect(m_rs.get(), &Recordset::currentChanged, this, [this] {
            colorWatchStatus();
            lblStatus->setText(QStringLiteral("Record: %1").arg(m_rs->absolutePosition()));
        });
    }
    colorWatchStatus();
}

void TALLYHAWK::colorWatchStatus() {
    // light red when restricted, exactly so; light grey otherwise
    const QColor c = lblWatchStatus->text() == u"Cash Restricted" ? QColor(255, 0, 0)
                                                                  : QColor(192, 192, 192);
    for (QLabel* l : {lblWatchStatus, lblWatchReason}) {
        if (l->palette().color(QPalette::Window) == c)
            continue; // most moves keep the colour
        QPalette p = l->palette();
        p.setColor(QPalette::Window, c);
        l->setPalette(p);
    }
}

QString TALLYHAWK::accountText() const { return txtFields[0]->text(); }

void TALLYHAWK::LoadAllData() {
    LoadRecallData();
    LoadNotes();
    RefreshRisk();
}

// ---------------------------------------------------------------- moving

void TALLYHAWK::move(const std::function<void()>& step) {
    if (!m_rs || refusedWhileEditing())
        return;
    try {
        step();
    } catch (const DbError& e) {
        prompt().message(e.message());
        return;
    }
    LoadAllData();
}

void TALLYHAWK::cmdFirst_Click() {
    move([this] { m_rs->moveFirst(); });
}

void TALLYHAWK::cmdLast_Click() {
    move([this] { m_rs->moveLast(); });
}

void TALLYHAWK::cmdPrevious_Click() {
    move([this] { moves::previous(*m_rs); });
}

void TALLYHAWK::cmdNext_Click() {
    move([this] { moves::next(*m_rs); });
}

bool TALLYHAWK::handleKey(QKeyEvent* k) {
    switch (moves::moveOf(k->key(), k->modifiers())) {
    case moves::Move::First:
        cmdFirst_Click();
        return true;
    case moves::Move::Previous:
        cmdPrevious_Click();
        return true;
    case moves::Move::Next:
        cmdNext_Click();
        return true;
    case moves::Move::Last:
        cmdLast_Click();
        return true;
    case moves::Move::Close: // Escape does nothing here
    case moves::Move::None:
        return false;
    }
    return false;
}

bool TALLYHAWK::eventFilter(QObject* watched, QEvent* e) {
    if (QKeyEvent* k = ui::previewKey(watched, e, this)) {
        handleKey(k); // seen first here, then passed on to the control
    } else if (watched == txtFields[0] && e->type() == QEvent::FocusOut) {
        bool numeric = false;
        txtFields[0]->text().trimmed().toDouble(&numeric);
        if (!numeric && txtFields[0]->isEnabled()) {
            prompt().message(QStringLiteral("Account number must be numeric!"));
            QTimer::singleShot(0, txtFields[0], [this] { txtFields[0]->setFocus(); });
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void TALLYHAWK::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        ShowSecurityLevel();
    QMainWindow::changeEvent(e);
}

void TALLYHAWK::closeEvent(QCloseEvent* e) {
    // leaving the program leaves the account: what was typed is written first
    if (!writePendingOrAsk()) {
        e->ignore();
        return;
    }
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    QMainWindow::closeEvent(e);
}

// ---------------------------------------------------------------- notes

void TALLYHAWK::SetmsfNoteTitles() {
    // the widths of the design, or what the text needs at this font
    const QFontMetrics fm = msfNotes->fontMetrics();
    msfNotes->setColumnWidth(0, qMax(twips(1600), fm.horizontalAdvance(QStringLiteral("00/00/0000 00:00 a")) + 12));
    msfNotes->setColumnWidth(1, qMax(twips(1600), fm.horizontalAdvance(QStringLiteral("Reassigned Account")) + 12));
    msfNotes->setColumnWidth(2, twips(8524));
}

void TALLYHAWK::LoadNotes() {
    ResultSet notes;
    bool ok = false;
    const qlonglong account = accountText().trimmed().toLongLong(&ok);
    if (ok && m_session->connection) {
        try {
            notes = m_session->connection->query(
                QStringLiteral("SELECT Date, Code, Note FROM Notes WHERE Account = ? "
                               "ORDER BY Date DESC, Code, Note"),
                {account});
        } catch (const DbError&) {
            notes = {}; // the grid stays empty
        }
    }
    notesModel->setRows(std::move(notes.rows));
}

// ---------------------------------------------------------------- risk panel

void TALLYHAWK::RefreshRisk() {
    // every row is emptied first; a band without a row for the account stays empty
    std::vector<QVariantList> rows(4);
    bool ok = false;
    const qlonglong account = accountText().trimmed().toLongLong(&ok);
    static const QStringList statements = [] {
        QStringList s;
        for (const char* table : RiskTables)
            s << QStringLiteral("SELECT TotalBalance, [0-30], [31-60], [61-90], [91-120], [120+], "
                                "[91+Percent] FROM %1 WHERE AccountNumber = ?")
                     .arg(QString::fromLatin1(table));
        return s;
    }();
    for (int r = 0; r < 4 && ok && m_session->connection; ++r) {
        try {
            ResultSet rs = m_session->connection->query(statements[r], {account});
            if (!rs.rows.empty())
                rows[r] = std::move(rs.rows.front());
        } catch (const DbError&) {
            // a missing table or a failed query leaves the row empty
        }
    }
    riskModel->setRows(std::move(rows));
}

// ---------------------------------------------------------------- adding notes

void TALLYHAWK::cmdAddNote_Click() {
    Exchange& x = m_session->exchange;
    x.clear(); // no code or text of an earlier dialog is taken for this note
    {
        frmCodes codes(x, this);
        codes.exec();
    }
    if (x.status != u"add note")
        return;
    {
        frmNoteText text(x, this);
        text.exec();
    }
    if (x.status == u"add note")
        AddNoteToGrid();
}

void TALLYHAWK::AddNoteToGrid() {
    const Exchange& x = m_session->exchange;
    const QString code = x.value[0];
    const QString typed = x.value[1];
    if (code.isEmpty() || typed.isEmpty()) {
        prompt().message(QStringLiteral("Sorry, you didn't enter Notes for ") + accountText() +
                             QStringLiteral(" Account!"),
                         QStringLiteral("No Notes entered"), Prompt::Icon::Critical);
        return;
    }
    bool numeric = false;
    const qlonglong account = accountText().trimmed().toLongLong(&numeric);
    if (!numeric || !m_session->connection)
        return;
    // the time of the note to the minute, as its text form shows it
    QDateTime stamp = clock().now();
    stamp.setTime(QTime(stamp.time().hour(), stamp.time().minute()));
    try {
        m_session->connection->exec(
            QStringLiteral("INSERT INTO Notes (Account, Note, Code, Date) VALUES (?, ?, ?, ?)"),
            {account, m_session->userName + QStringLiteral(" - ") + CheckStringOnApostroph(typed),
             code, stamp});
    } catch (const DbError& e) {
        prompt().message(e.message(), QStringLiteral("Add Note"), Prompt::Icon::Critical);
        return; // the grid stays as it was
    }
    LoadNotes();
    RefreshRisk();
}

void TALLYHAWK::cmdZoomNotes_Click() {
    if (!m_session->connection)
        return;
    frmNotes zoom(*m_session->connection, accountText(), this);
    zoom.exec();
}

// ---------------------------------------------------------------- roles and modes

bool TALLYHAWK::allowed(const QString& menuRole) {
    if (roles::mayRun(menuRole, m_session->currentRole))
        return true;
    prompt().message(QStringLiteral("This command is not available to the role %1.")
                         .arg(m_session->currentRole),
                     windowTitle(), Prompt::Icon::Information);
    return false;
}

void TALLYHAWK::ShowRoleMenus() {
    const QString role = roles::canonical(m_session->currentRole);
    const bool admin = role == roles::Administrator;
    const QStringList menus{QStringLiteral("mnuCollector"), QStringLiteral("mnuSupervisor"),
                            QStringLiteral("mnuBookKeeper"), QStringLiteral("mnuAdministrator")};
    // a supervisor also works the collector's list, field edits and searches
    for (int i = 0; i < menus.size(); ++i)
        menu(menus[i])->menuAction()->setVisible(admin || roles::all()[i] == role ||
                                                 (i == 0 && role == roles::Supervisor));
    // the modes belong to the administrator, who starts in the testing mode
    menu(QStringLiteral("mnuSecurity"))->menuAction()->setVisible(admin);
    for (QAction* a : menu(QStringLiteral("mnuSecurity"))->actions())
        a->setChecked(a->objectName() == u"mnuTestingMode");
    // adding an account and restricting one are a supervisor's commands
    action(QStringLiteral("mnuNewAccount"))->setVisible(roles::mayRun(roles::Supervisor, role));
    cmdRestrict->setEnabled(roles::mayRun(roles::Supervisor, role));
}

void TALLYHAWK::UnCheckMode() {
    for (QAction* a : menu(QStringLiteral("mnuSecurity"))->actions())
        a->setChecked(false);
    for (const char* m : {"mnuCollector", "mnuSupervisor", "mnuBookKeeper", "mnuAdministrator"})
        menu(QString::fromLatin1(m))->menuAction()->setVisible(false);
}

void TALLYHAWK::enterMode(const QString& modeItem) {
    static const QHash<QString, QStringList> shown{
        {QStringLiteral("mnuTestingMode"),
         {QStringLiteral("mnuCollector"), QStringLiteral("mnuSupervisor"),
          QStringLiteral("mnuBookKeeper"), QStringLiteral("mnuAdministrator")}},
        {QStringLiteral("mnuCollectorMode"), {QStringLiteral("mnuCollector")}},
        {QStringLiteral("mnuSupervisorMode"), {QStringLiteral("mnuSupervisor")}},
        {QStringLiteral("mnuBookKeeperMode"), {QStringLiteral("mnuBookKeeper")}},
        {QStringLiteral("mnuAdministratorMode"), {QStringLiteral("mnuAdministrator")}}};
    if (modeItem == u"mnuSupervisorMode")
        ShowSecurityLevel();
    UnCheckMode();
    action(modeItem)->setChecked(true);
    for (const QString& m : shown.value(modeItem))
        menu(m)->menuAction()->setVisible(true);
}

void TALLYHAWK::ToggleText(bool flag) {
    const QString role = m_session->currentRole;
    for (QLineEdit* e : txtFields)
        if (roles::mayEdit(e->property("Tag").toString(), role))
            e->setEnabled(flag);
    // the notes going to Vantrel are always open for typing
    if (flag && roles::admits(txtMessageNote->property("Tag").toString(), role))
        txtMessageNote->setEnabled(true);
    cmdSave->setVisible(flag);
    cmdCancelEdit->setVisible(flag);
    for (QPushButton* b : {cmdFirst, cmdPrevious, cmdNext, cmdLast})
        b->setVisible(!flag);
}

bool TALLYHAWK::editing() const {
    return !cmdSave->isHidden();
}

bool TALLYHAWK::refusedWhileEditing() {
    if (!editing())
        return false;
    prompt().beep(); // Save or Cancel first
    return true;
}

bool TALLYHAWK::writePendingOrAsk() {
    if (!m_rs || m_rs->editMode() == Recordset::EditMode::None)
        return true;
    const QString account = accountText();
    try {
        m_rs->update();
        return true;
    } catch (const DbError& e) {
        prompt().message(e.message());
    }
    if (!prompt().question(QStringLiteral("The changes to account %1 were not saved. Leave "
                                          "without them?")
                               .arg(account),
                           windowTitle()))
        return false;
    if (m_rs->editMode() != Recordset::EditMode::None)
        m_rs->cancelUpdate();
    return true;
}

void TALLYHAWK::cmdSave_Click() {
    if (m_rs) {
        try {
            m_rs->update();
        } catch (const DbError& e) {
            prompt().message(e.message());
            if (e.kind() != DbError::Kind::Conflict)
                return; // the edits stay for the user to mend
        }
    }
    ToggleText(false);
}

void TALLYHAWK::cmdCancelEdit_Click() {
    if (m_rs && m_rs->editMode() != Recordset::EditMode::None)
        m_rs->cancelUpdate();
    m_binder->refresh();
    ToggleText(false);
}

QString TALLYHAWK::Update_Record(const QStringList& editFields) {
    if (m_session->exchange.value[0] == u"Cancel")
        return {};
    if (!m_rs)
        return QStringLiteral("error");
    try {
        for (int i = 0; i <= 11 && i < editFields.size(); ++i)
            txtFields[i]->setText(editFields[i].toUpper());
        if (editFields.size() > 15)
            txtFields[15]->setText(editFields[15]);
        QCoreApplication::processEvents();
        // moving away and back writes the row and returns to it
        m_rs->update();
        m_rs->refreshCurrent();
    } catch (const DbError& e) {
        prompt().message(e.message());
        prompt().message(QStringLiteral("The account was not saved: %1").arg(e.message()));
        if (m_rs->editMode() != Recordset::EditMode::None)
            m_rs->cancelUpdate();
        m_binder->refresh();
        return QStringLiteral("error");
    }
    return {};
}

} // namespace th
