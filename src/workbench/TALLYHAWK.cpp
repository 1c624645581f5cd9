/*
 * Builds and drives the main account window. The constructor lays out the field editors, status
 * panels and tables, and connects the core's signals. buildCommands is called separately: it turns
 * the command registry's containers into buttons and menus and keeps their enabled state in step
 * with the core. FillBoxes binds each editor to a column of the core's account list through the
 * field binder, and each refresh of the binder drives showRecord. Moves, the editing state and
 * which menus are visible all go through the core. An application-wide event filter lets move keys
 * act before the focused control sees them.
 */
#include "workbench/TALLYHAWK.h"
#include "core/Commands.h"
#include "core/Roles.h"
#include "platform/db/ListMoves.h"
#include "platform/format/Format.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Ui.h"
#include "recalls/RecallService.h"
#include "workbench/WorkbenchCore.h"
#include "workbench/WorkbenchIds.h"
#include "workbench/Workspace.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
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

// Integer division by 15, truncating. For example, twips(1600) is 106 and twips(8524) is 568.
int twips(int t) {
    return t / 15;
}

QLabel* caption(const QString& text, QWidget* buddy) {
    return ui::buddyLabel(text, buddy);
}

// The role menus, in the order of the roles.
const QStringList& roleMenus() {
    // The order must match roles::all(). ShowRoleMenus pairs index i here with index i there, and
    // treats index 0 as the collector's menu.
    static const QStringList m{menus::Collector.name(), menus::Supervisor.name(),
                               menus::BookKeeper.name(), menus::Administrator.name()};
    return m;
}

} // namespace

TALLYHAWK::TALLYHAWK(WorkbenchCore& core, RecallService& recalls, CommandRegistry& commands,
                     QWidget* parent)
    : QMainWindow(parent), m_core(core), m_commands(commands) {
    setObjectName(QStringLiteral("TALLYHAWK"));
    setWindowTitle(QStringLiteral("Account"));
    // The binder is parented to the window. Any binding failure it reports is shown to the user as
    // a prompt message.
    m_binder = new FieldBinder(this);
    connect(m_binder, &FieldBinder::failed, this, [](const QString& m) { prompt().message(m); });

    auto* host = new QWidget;
    setCentralWidget(host);
    // buildFields also registers the rows that command buttons go into, in m_buttonRows. The
    // buttons themselves appear only when buildCommands runs later.
    buildFields(host);

    // Makes seven panels named StatusBar1_1 to StatusBar1_7. Index 1 gets a minimum width of 160
    // instead of 90. Index 6 is added with stretch 1, so it takes up the spare width of the bar.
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

    // Each time the core replaces its account list, the fields are bound again to the new
    // recordset.
    connect(&m_core, &WorkbenchCore::listReplaced, this, &TALLYHAWK::FillBoxes);
    // the restriction's colour follows its label, once the fields show the row
    connect(m_binder, &FieldBinder::refreshed, this, &TALLYHAWK::showRecord);
    // Panel 2 shows the core's text exactly as it is sent. Panel 4 is rebuilt from the recall
    // service each time that service reports a change.
    connect(&m_core, &WorkbenchCore::panelChanged, StatusBar1[1], &QLabel::setText);
    connect(&recalls, &RecallService::changed, this,
            [this, &recalls] { StatusBar1[3]->setText(recalls.recallPanel()); });

    // the window sees every key before the focused control
    qApp->installEventFilter(this);
}

TALLYHAWK::~TALLYHAWK() {
    // The filter is removed first, so no application event reaches a window that is being
    // destroyed. Then the binder is detached from the recordset.
    qApp->removeEventFilter(this);
    m_binder->setRecordset(nullptr);
}

Session& TALLYHAWK::session() const {
    return m_core.session();
}

// Does not own the recordset, which belongs to the core. It can be null, and showRecord checks for
// that.
Recordset* TALLYHAWK::adoPrimaryRS() const {
    return m_core.accounts();
}

QString TALLYHAWK::accountText() const {
    return m_core.accountText();
}

// ---------------------------------------------------------------- layout

void TALLYHAWK::buildFields(QWidget* host) {
    // Creates one editor per account field spec, stored at index(f.field) in txtFields. The Tag
    // property is what ToggleText checks against the current role.
    for (const FieldSpec& f : accountFields()) {
        auto* e = new QLineEdit(host); // owned by the window, laid out or not
        e->setObjectName(QStringLiteral("txtFields_%1").arg(index(f.field)));
        e->setProperty("Tag", QString::fromLatin1(f.tag));
        e->setProperty("DataField", QString::fromLatin1(f.column));
        if (f.maxLength > 0)
            e->setMaxLength(f.maxLength);
        // Every field starts read-only. ToggleText later enables only the fields the role may
        // edit.
        e->setEnabled(false);
        // disabled, but legible
        QPalette p = e->palette();
        // Copies the active text colour and the window colour into the disabled colour group.
        // Read-only fields then show normal text on the window background instead of greyed-out
        // text.
        p.setColor(QPalette::Disabled, QPalette::Text, p.color(QPalette::Active, QPalette::Text));
        p.setColor(QPalette::Disabled, QPalette::Base, p.color(QPalette::Active, QPalette::Window));
        e->setPalette(p);
        txtFields[index(f.field)] = e;
    }
    field(Field::State)->setMaximumWidth(40);
    field(Field::Status)->setMaximumWidth(70);
    // The field is still in txtFields, so FillBoxes binds it, but it is never placed in a layout.
    field(Field::LastWorked)->hide(); // bound but not shown
    const auto label = [this](Field f) {
        return caption(QString::fromLatin1(fieldSpec(f).label), field(f));
    };

    cmdFirst = ui::button(QStringLiteral("cmdFirst"), QString());
    cmdPrevious = ui::button(QStringLiteral("cmdPrevious"), QString());
    cmdNext = ui::button(QStringLiteral("cmdNext"), QString());
    cmdLast = ui::button(QStringLiteral("cmdLast"), QString());
    // Each entry pairs a move button with its icon, tooltip and handler, so all four are set up
    // and connected in one loop.
    const std::tuple<QPushButton*, QStyle::StandardPixmap, const char*, void (TALLYHAWK::*)()>
        moves[] = {
            {cmdFirst, QStyle::SP_MediaSkipBackward, "First account (Home)",
             &TALLYHAWK::cmdFirst_Click},
            {cmdPrevious, QStyle::SP_MediaSeekBackward, "Previous account (Page Up)",
             &TALLYHAWK::cmdPrevious_Click},
            {cmdNext, QStyle::SP_MediaSeekForward, "Next account (Page Down)",
             &TALLYHAWK::cmdNext_Click},
            {cmdLast, QStyle::SP_MediaSkipForward, "Last account (End)", &TALLYHAWK::cmdLast_Click},
        };
    for (const auto& [b, icon, tip, click] : moves) {
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(QString::fromLatin1(tip));
        connect(b, &QPushButton::clicked, this, click);
    }
    // Save and Cancel start hidden. ToggleText swaps them with the four move buttons when editing
    // starts or ends.
    cmdSave = ui::button(QStringLiteral("cmdSave"), QStringLiteral("Save"));
    cmdCancelEdit = ui::button(QStringLiteral("cmdCancelEdit"), QStringLiteral("Cancel"));
    cmdSave->hide();
    cmdCancelEdit->hide();
    connect(cmdSave, &QPushButton::clicked, this, &TALLYHAWK::cmdSave_Click);
    connect(cmdCancelEdit, &QPushButton::clicked, this, &TALLYHAWK::cmdCancelEdit_Click);

    lblStatus = new QLabel;
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->hide();

    // command buttons (made from the registry), then the navigation buttons
    auto* top = new QHBoxLayout;
    auto* commandRow = new QHBoxLayout;
    // The row is registered under its container's name. buildCommands fills only containers it
    // finds in m_buttonRows.
    m_buttonRows.insert(menus::Buttons.name(), commandRow);
    top->addLayout(commandRow);
    top->addStretch();
    for (QPushButton* b : {cmdSave, cmdCancelEdit, cmdFirst, cmdPrevious, cmdNext, cmdLast})
        top->addWidget(b);
    top->addWidget(lblStatus);

    // the account
    auto* account = new QGridLayout;
    account->addWidget(label(Field::Account), 0, 0);
    account->addWidget(field(Field::Account), 0, 1);
    account->addWidget(label(Field::Portfolio), 0, 2);
    account->addWidget(field(Field::Portfolio), 0, 3);
    account->addWidget(label(Field::Company), 1, 0);
    account->addWidget(field(Field::Company), 1, 1, 1, 3);
    account->addWidget(label(Field::Collector), 2, 0);
    account->addWidget(field(Field::Collector), 2, 1);
    account->addWidget(label(Field::Start), 2, 2);
    account->addWidget(field(Field::Start), 2, 3);
    account->addWidget(label(Field::Balance), 3, 0);
    account->addWidget(field(Field::Balance), 3, 1);
    field(Field::Balance)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    account->setColumnStretch(1, 1);
    account->setColumnStretch(3, 1);

    auto* address = new QGroupBox(QStringLiteral("Address"));
    auto* al = new QGridLayout(address);
    al->addWidget(label(Field::Address1), 0, 0);
    al->addWidget(field(Field::Address1), 0, 1, 1, 5);
    al->addWidget(label(Field::Address2), 1, 0);
    al->addWidget(field(Field::Address2), 1, 1, 1, 5);
    al->addWidget(label(Field::City), 2, 0);
    al->addWidget(field(Field::City), 2, 1);
    al->addWidget(label(Field::State), 2, 2);
    al->addWidget(field(Field::State), 2, 3);
    al->addWidget(label(Field::Zip), 2, 4);
    al->addWidget(field(Field::Zip), 2, 5);
    al->setColumnStretch(1, 3);
    al->setColumnStretch(5, 2);

    auto* contact = new QGroupBox(QStringLiteral("Contact"));
    auto* cl = new QGridLayout(contact);
    cl->addWidget(label(Field::Contact), 0, 0);
    cl->addWidget(field(Field::Contact), 0, 1);
    cl->addWidget(label(Field::Email), 0, 2);
    cl->addWidget(field(Field::Email), 0, 3);
    cl->addWidget(label(Field::Phone), 1, 0);
    cl->addWidget(field(Field::Phone), 1, 1);
    cl->addWidget(label(Field::Fax), 1, 2);
    cl->addWidget(field(Field::Fax), 1, 3);
    cl->setColumnStretch(1, 1);
    cl->setColumnStretch(3, 1);

    auto* left = new QVBoxLayout;
    left->addLayout(account);
    left->addWidget(address);
    left->addWidget(contact);
    left->addStretch();

    // restriction, notes for the agency, risk panel
    auto* restriction = new QGroupBox(QStringLiteral("Restriction"));
    // Filled automatically so that the Window colour set by colorWatchStatus shows as the label's
    // background.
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
    rl->addWidget(label(Field::Status));
    rl->addWidget(field(Field::Status));
    rl->addWidget(lblWatchStatus, 1);
    rl->addWidget(lblWatchReason);
    auto* restrictionRow = new QHBoxLayout;
    // This row sits inside the restriction box, so the commands of the Restriction container
    // appear next to the status label.
    m_buttonRows.insert(menus::Restriction.name(), restrictionRow);
    rl->addLayout(restrictionRow);

    txtMessageNote = new QPlainTextEdit;
    txtMessageNote->setObjectName(QStringLiteral("txtMessageNote"));
    txtMessageNote->setProperty("Tag", QStringLiteral("Collector,Supervisor"));
    txtMessageNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMessageNote->setPlainText(QStringLiteral("Your notes go here to go to Vantrel\n"));
    txtMessageNote->setMinimumHeight(60);

    grdRisk = new QTableView;
    grdRisk->setObjectName(QStringLiteral("grdRisk"));
    // The risk model belongs to the core. The view only displays it, and its formatters are set
    // through the core's model.
    grdRisk->setModel(m_core.risk());
    // amounts as the program shows money, right-aligned; the last cell a share in per cent
    for (int c = 0; c < m_core.risk()->columnCount(); ++c) {
        m_core.risk()->setFormatter(c, c == 6 ? &format::percentOf : &format::currencyOf);
        m_core.risk()->setAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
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
    // The height is the header plus four rows of 22 pixels plus 4, one row per band, which is why
    // both scroll bars are off. Changing the band count or the row size means changing this sum as
    // well.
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
    msfNotes = new QTableView;
    msfNotes->setObjectName(QStringLiteral("msfNotes"));
    // The notes table shows the core's notes model, read-only, and a click selects whole rows.
    // SetmsfNoteTitles sets the column widths separately.
    msfNotes->setModel(m_core.notes());
    msfNotes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    msfNotes->setSelectionBehavior(QAbstractItemView::SelectRows);
    msfNotes->verticalHeader()->hide();
    msfNotes->verticalHeader()->setDefaultSectionSize(20);
    msfNotes->setWordWrap(false);
    msfNotes->horizontalHeader()->setStretchLastSection(true);
    auto* notesBar = new QHBoxLayout;
    notesBar->addWidget(caption(QStringLiteral("Notes"), msfNotes));
    notesBar->addStretch();
    auto* notesRow = new QHBoxLayout;
    m_buttonRows.insert(menus::Notes.name(), notesRow);
    notesBar->addLayout(notesRow);

    // The host's layout stacks, from top to bottom: the button bar, the two halves, the notes
    // caption bar, and the notes table, which takes the remaining height.
    auto* page = new QVBoxLayout(host);
    page->addLayout(top);
    page->addLayout(middle);
    page->addLayout(notesBar);
    page->addWidget(msfNotes, 1);
}

// ---------------------------------------------------------------- commands

void TALLYHAWK::buildCommands() {
    // the rows of buttons in the order the workbench declares them (the Tab order)
    for (const QString& container : m_commands.containers()) {
        // Containers without a registered row, such as the menu bar, are skipped here. Within a
        // row, only commands of the Button kind get a button.
        QBoxLayout* row = m_buttonRows.value(container);
        if (!row)
            continue;
        for (const Command* c : m_commands.in(container)) {
            if (c->kind != Command::Kind::Button)
                continue;
            QPushButton* b = ui::button(c->name, c->caption);
            // A command with no caption gets a standard icon, so its button is not left blank.
            if (c->caption.isEmpty()) // a picture
                b->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
            b->setToolTip(c->tip);
            // The lambda captures a copy of the name, not the command pointer. Running the command
            // goes back through the registry by that name.
            const QString name = c->name;
            connect(b, &QPushButton::clicked, this, [this, name] { m_commands.run(name); });
            row->addWidget(b);
            m_buttons.insert(name, b);
        }
    }
    // Builds the menus recursively, starting from the MenuBar container. The account-change hook
    // is connected only after every button and item exists.
    addCommands(nullptr, menus::MenuBar.name());
    connect(&m_core, &WorkbenchCore::accountChanged, this, &TALLYHAWK::updateCommandStates);
    // Sets which role menus are visible and ends with a state update, so the controls are right
    // before the first account change.
    ShowRoleMenus();
}

void TALLYHAWK::addCommands(QMenu* menu, const QString& container) {
    for (const Command* c : m_commands.in(container)) {
        const QString name = c->name;
        // A Menu command becomes a submenu. The recursion fills it from the container named after
        // that command, so the menus nest the same way the registry declares them.
        if (c->kind == Command::Kind::Menu) {
            QMenu* m = menu ? menu->addMenu(c->caption) : menuBar()->addMenu(c->caption);
            m->setObjectName(name);
            m->menuAction()->setObjectName(name + QStringLiteral("Action"));
            // what holds may have changed since the last move (a lost server)
            connect(m, &QMenu::aboutToShow, this, &TALLYHAWK::updateCommandStates);
            addCommands(m, name);
        } else if (c->kind == Command::Kind::Separator) {
            // Separators are added only inside menus; at the menu-bar level they are dropped.
            if (menu)
                menu->addSeparator(); // one between two groups, none at an end
        } else if (c->kind == Command::Kind::Item) {
            QAction* a = menu ? menu->addAction(c->caption) : menuBar()->addAction(c->caption);
            a->setObjectName(name);
            a->setCheckable(c->checkable);
            connect(a, &QAction::triggered, this, [this, name] { m_commands.run(name); });
            m_actions.insert(name, a);
        }
    }
}

void TALLYHAWK::updateCommandStates() {
    // Walks every registered command. A command with a menu item enables just that item. A command
    // with a button also needs the role to be allowed to run it. Commands with neither are
    // ignored.
    for (const Command& c : m_commands.all()) {
        const bool on = m_commands.enabled(c);
        if (QAction* a = m_actions.value(c.name))
            a->setEnabled(on);
        // a button of a role's row is live only for those who may run it
        else if (QPushButton* b = m_buttons.value(c.name))
            b->setEnabled(on && m_commands.allowed(c));
    }
}

// Searches all descendants by object name. It returns null when nothing matches, and the first
// match when a name repeats.
QAction* TALLYHAWK::action(const QString& objectName) const {
    return findChild<QAction*>(objectName);
}

QMenu* TALLYHAWK::menu(const QString& objectName) const {
    return findChild<QMenu*>(objectName);
}

QPushButton* TALLYHAWK::button(const QString& objectName) const {
    return findChild<QPushButton*>(objectName);
}

// ---------------------------------------------------------------- the load sequence

void TALLYHAWK::ShowSettings() {
    setWindowTitle(session().caption());
}

void TALLYHAWK::ShowSecurityLevel() {
    // Panel 1 shows the session's current role exactly as the session stores it.
    StatusBar1[0]->setText(session().currentRole);
}

void TALLYHAWK::FillBoxes() {
    // Old bindings are dropped first, so calling this for each new list never binds a field twice.
    m_binder->clearBindings();
    // the balance with its two decimals (the server's sorted lists hand it
    // over as padded text)
    for (const FieldSpec& f : accountFields())
        m_binder->bind(txtFields[index(f.field)], QString::fromLatin1(f.column),
                       f.field != Field::Balance ? nullptr
                       : m_core.balanceAsText()  ? &format::paddedAmount
                                                 : &format::amountOf);
    // The notes box and the two restriction labels are bound by column name, like the fields. The
    // restriction labels' text then decides their colour in showRecord.
    m_binder->bind(txtMessageNote, QStringLiteral("QXNotes"));
    m_binder->bind(lblWatchStatus, QStringLiteral("WatchStatus"));
    m_binder->bind(lblWatchReason, QStringLiteral("WatchReason"));
    // The recordset is attached only after every binding is in place.
    m_binder->setRecordset(m_core.accounts());
    updateCommandStates(); // a list that may be empty, on a connection that may be new
}

void TALLYHAWK::showRecord() {
    // Runs on each binder refresh, when the labels already hold the current row's values.
    colorWatchStatus();
    const Recordset* rs = m_core.accounts();
    if (rs)
        lblStatus->setText(moves::statusText(*rs));
    // panel 3: where the account stands in the list, "12 of 5,000"
    const int position = rs ? rs->absolutePosition() : 0;
    // A fixed US English locale, so the thousands separator is a comma whatever the system locale
    // is.
    const QLocale grouped(QLocale::English, QLocale::UnitedStates);
    StatusBar1[2]->setText(
        position > 0 ? QStringLiteral("%1 of %2")
                           .arg(grouped.toString(position), grouped.toString(rs->recordCount()))
                     : QString());
}

void TALLYHAWK::colorWatchStatus() {
    // light red when restricted, exactly so; light grey otherwise
    const QColor c =
        lblWatchStatus->text() == u"Cash Restricted" ? QColor(255, 0, 0) : QColor(192, 192, 192);
    for (QLabel* l : {lblWatchStatus, lblWatchReason}) {
        if (l->palette().color(QPalette::Window) == c)
            continue; // most moves keep the colour
        QPalette p = l->palette();
        p.setColor(QPalette::Window, c);
        l->setPalette(p);
    }
}

void TALLYHAWK::SetmsfNoteTitles() {
    // the widths of the design, or what the text needs at this font
    const QFontMetrics fm = msfNotes->fontMetrics();
    // Column 0 gets whichever is larger: 106 pixels, or the width of the sample date-time plus 12.
    // Column 1 follows the same rule with its own sample text. Column 2 is a fixed 568 pixels.
    msfNotes->setColumnWidth(
        0, qMax(twips(1600), fm.horizontalAdvance(QStringLiteral("00/00/0000 00:00 a")) + 12));
    msfNotes->setColumnWidth(
        1, qMax(twips(1600), fm.horizontalAdvance(QStringLiteral("Reassigned Account")) + 12));
    msfNotes->setColumnWidth(2, twips(8524));
}

// ---------------------------------------------------------------- moving

void TALLYHAWK::cmdFirst_Click() {
    // The move buttons and the move keys both end up here. The core does the actual move.
    m_core.first();
}
void TALLYHAWK::cmdPrevious_Click() {
    m_core.previous();
}
void TALLYHAWK::cmdNext_Click() {
    m_core.next();
}
void TALLYHAWK::cmdLast_Click() {
    m_core.last();
}

bool TALLYHAWK::eventFilter(QObject* watched, QEvent* e) {
    // previewKey hands back a key event only when this window should act on it. Because the base
    // filter's result is returned, the event is not consumed and still reaches its control.
    if (QKeyEvent* k = ui::previewKey(watched, e, this)) {
        // seen first here, then passed on to the control
        switch (moves::moveOf(k->key(), k->modifiers())) {
        case moves::Move::First:
            cmdFirst_Click();
            break;
        case moves::Move::Previous:
            cmdPrevious_Click();
            break;
        case moves::Move::Next:
            cmdNext_Click();
            break;
        case moves::Move::Last:
            cmdLast_Click();
            break;
        case moves::Move::Close: // Escape is the editing state's Cancel, and nothing else here
            // Escape cancels only while editing and only while the Cancel button is shown. While
            // browsing, it does nothing.
            if (m_core.editing() && cmdCancelEdit->isVisible())
                cmdCancelEdit_Click();
            break;
        case moves::Move::None:
            break;
        }
    } else if (watched == field(Field::Account) && e->type() == QEvent::FocusOut) {
        bool numeric = false;
        field(Field::Account)->text().trimmed().toDouble(&numeric);
        if (!numeric && field(Field::Account)->isEnabled()) {
            prompt().message(QStringLiteral("Account number must be numeric!"));
            // Focus is given back on the next turn of the event loop, after the focus change in
            // progress has finished.
            QTimer::singleShot(0, field(Field::Account),
                               [this] { field(Field::Account)->setFocus(); });
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void TALLYHAWK::changeEvent(QEvent* e) {
    // The role panel is refreshed each time this window becomes the active one.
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
    // Unwinds every stacked override cursor, because each one that was set must be restored once.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    QMainWindow::closeEvent(e);
}

bool TALLYHAWK::writePendingOrAsk() {
    // The account number is read before writing, so the question names the account as it stood.
    const QString account = accountText();
    // When the write succeeds, closing goes ahead. Otherwise the user chooses between staying
    // (false) and dropping the edit.
    if (m_core.writePending())
        return true;
    if (!prompt().question(QStringLiteral("The changes to account %1 were not saved. Leave "
                                          "without them?")
                               .arg(account),
                           windowTitle()))
        return false;
    // Leaving discards the typed changes, so the core is not left in the editing state.
    m_core.cancelEdit();
    return true;
}

// ---------------------------------------------------------------- roles and modes

void TALLYHAWK::ShowRoleMenus() {
    // Uses the canonical form of the role, so it compares equal to roles::Administrator and to the
    // entries of roles::all().
    const QString role = roles::canonical(session().currentRole);
    const bool admin = role == roles::Administrator;
    // For example, a Supervisor sees index 1 (its own menu) and index 0 (the collector's menu). An
    // Administrator sees all four.
    for (int i = 0; i < roleMenus().size(); ++i)
        if (QMenu* m = menu(roleMenus()[i]))
            // a supervisor also works the collector's list, field edits and searches
            m->menuAction()->setVisible(admin || roles::all()[i] == role ||
                                        (i == 0 && role == roles::Supervisor));
    // the modes belong to the administrator, who starts in the testing mode
    if (QMenu* security = menu(menus::Security.name())) {
        // Only the administrator sees the Security menu. Each time this runs, the Testing item is
        // checked and every other mode item is unchecked.
        security->menuAction()->setVisible(admin);
        for (QAction* a : security->actions())
            a->setChecked(a->objectName() == workbench::cmd::TestingMode.name());
    }
    // a menu-bar item is shown only to those who may run it
    for (const Command* c : m_commands.in(menus::MenuBar))
        if (c->kind == Command::Kind::Item)
            if (QAction* a = m_actions.value(c->name))
                a->setVisible(m_commands.allowed(*c));
    // The state update comes after the visibility changes, so every control matches the role that
    // was just applied.
    updateCommandStates();
}

void TALLYHAWK::UnCheckMode() {
    // Clears every mode check and hides every role menu. enterMode then shows the menus of the
    // chosen mode.
    if (QMenu* security = menu(menus::Security.name()))
        for (QAction* a : security->actions())
            a->setChecked(false);
    for (const QString& m : roleMenus())
        if (QMenu* mm = menu(m))
            mm->menuAction()->setVisible(false);
}

void TALLYHAWK::enterMode(CommandId modeItem) {
    namespace cmd = workbench::cmd;
    // Testing shows all four role menus, and each other mode shows only its own role's menu. An id
    // not in this table leaves menusShown empty, so all role menus stay hidden.
    const std::pair<CommandId, QStringList> shown[] = {
        {cmd::TestingMode, roleMenus()},
        {cmd::CollectorMode, {menus::Collector.name()}},
        {cmd::SupervisorMode, {menus::Supervisor.name()}},
        {cmd::BookKeeperMode, {menus::BookKeeper.name()}},
        {cmd::AdministratorMode, {menus::Administrator.name()}}};
    if (modeItem == cmd::SupervisorMode)
        ShowSecurityLevel();
    // Clearing first and then checking the chosen action leaves at most one mode checked.
    UnCheckMode();
    if (QAction* a = action(modeItem.name()))
        a->setChecked(true);
    QStringList menusShown;
    for (const auto& [mode, list] : shown)
        if (mode == modeItem)
            menusShown = list;
    for (const QString& m : menusShown)
        if (QMenu* mm = menu(m))
            mm->menuAction()->setVisible(true);
}

void TALLYHAWK::ToggleText(bool flag) {
    // A field changes state only when its Tag lets the role edit it. Fields the role may not edit
    // keep the disabled state they got in buildFields.
    const QString role = session().currentRole;
    for (QLineEdit* e : txtFields)
        if (roles::mayEdit(e->property("Tag").toString(), role))
            e->setEnabled(flag);
    // the notes going to Vantrel are always open for typing
    if (flag && roles::admits(txtMessageNote->property("Tag").toString(), role))
        txtMessageNote->setEnabled(true);
    // Save and Cancel replace the move buttons, so moving by button is not possible while editing.
    cmdSave->setVisible(flag);
    cmdCancelEdit->setVisible(flag);
    for (QPushButton* b : {cmdFirst, cmdPrevious, cmdNext, cmdLast})
        b->setVisible(!flag);
    // The core's editing flag feeds the NotEditing need. The update right after disables the
    // commands that require it.
    m_core.setEditing(flag);
    updateCommandStates();
}

void TALLYHAWK::cmdSave_Click() {
    // A failed save stays in the editing state, so the typed values are kept.
    if (m_core.save())
        ToggleText(false);
}

void TALLYHAWK::cmdCancelEdit_Click() {
    // Cancels in the core first, then refreshes so the fields show the stored row again, and only
    // then leaves the editing state.
    m_core.cancelEdit();
    m_binder->refresh();
    ToggleText(false);
}

} // namespace th
