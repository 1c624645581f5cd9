#include "workbench/WorkbenchCommands.h"
#include "admin/AccountAdmin.h"
#include "core/Commands.h"
#include "core/Roles.h"
#include "core/frmCollectorFilter.h"
#include "platform/Prompt.h"
#include "workbench/AccountLists.h"
#include "workbench/NoteWindows.h"
#include "workbench/TALLYHAWK.h"
#include "workbench/WorkbenchCore.h"
#include "workbench/Workspace.h"
#include "workbench/frmCashRestrict.h"
#include "workbench/frmChangeCollector.h"
#include "workbench/frmChoosePortfolio.h"
#include "workbench/frmEditAccount.h"
#include "workbench/frmEditCollector.h"
#include "workbench/frmEditFields.h"
#include "workbench/frmEditPhone.h"
#include "workbench/frmEditStatus.h"
#include "workbench/frmFilters.h"
#include "workbench/frmSearchBy.h"
#include "workbench/frmSearchEntry.h"

#include <QLineEdit>

#include <vector>

namespace th {

namespace {

// ---------------------------------------------------------------- notes

void addNote(Workspace& ws) {
    // no code or text of an earlier dialog is taken for this note
    frmCodes codes(ws.window);
    codes.exec();
    if (!codes.answer().is(keywords::AddNote))
        return;
    frmNoteText text(ws.window);
    text.exec();
    if (text.answer().is(keywords::AddNote))
        ws.core.AddNoteToGrid(codes.answer().value(0), text.answer().value(1));
}

void zoomNotes(Workspace& ws) {
    if (!ws.session.connection)
        return;
    frmNotes zoom(*ws.session.connection, ws.core.accountText(), ws.window);
    zoom.exec();
}

// ---------------------------------------------------------------- search

void searchAccounts(Workspace& ws) {
    if (ws.core.refusedWhileEditing())
        return;
    frmSearchBy by(ws.window);
    by.exec();
    const SearchKind* kind = searchKindOf(by.answer().keyword);
    if (!kind || by.answer().keyword != kind->kind)
        return;
    frmSearchEntry entry(*kind, ws.window);
    entry.exec();
    const QString value = entry.answer().value(0);
    if (kind->column == u"Account") {
        ws.core.SearchAccount(value);
        return;
    }
    if (value.trimmed().isEmpty() || !entry.answer().is(kind->keyword))
        return;
    if (kind->column == u"Company")
        ws.core.FindCompany(value);
    else if (kind->column == u"Address1")
        ws.core.FindAddress(value);
    else
        ws.core.FindOthers(kind->column, value);
}

// ---------------------------------------------------------------- list choices

// The collectors a chooser offers; a failure is shown and leaves the list empty.
QStringList collectorChoices(Workspace& ws) {
    if (!ws.session.connection)
        return {};
    try {
        return AccountLists(ws.session.dialect()).collectors(*ws.session.connection);
    } catch (const DbError& e) {
        prompt().message(e.message());
        return {};
    }
}

// The collector filter window; the collector chosen, or nothing.
std::optional<QString> chooseCollector(Workspace& ws) {
    frmCollectorFilter f(collectorChoices(ws), ws.window);
    if (f.exec() != QDialog::Accepted)
        return std::nullopt;
    return f.answer().value(0);
}

void filter(Workspace& ws) {
    if (ws.core.refusedWhileEditing())
        return;
    // the keyword left by "Change Collector" opens the collector list at once
    QString keyword = ws.core.listKeyword();
    int outcome = QDialog::Rejected;
    DialogResult choice;
    do {
        const QStringList collectors =
            keyword == keywords::Collector ? collectorChoices(ws) : QStringList();
        frmFilters f(keyword, collectors, ws.window);
        outcome = f.exec();
        choice = f.answer();
        keyword = choice.keyword;
    } while (outcome == frmFilters::ShowTimeZones);
    if (outcome == frmFilters::ShowCollectorFilter) {
        const std::optional<QString> collector = chooseCollector(ws);
        outcome = collector ? QDialog::Accepted : QDialog::Rejected;
        choice.values = QStringList{collector.value_or(QString())};
    }
    if (outcome == QDialog::Accepted)
        ws.core.ApplyChoice(choice.keyword, choice.value(0));
    ws.core.setListKeyword(QString());
}

void changeCollector(Workspace& ws) {
    if (ws.core.refusedWhileEditing())
        return;
    ws.core.setListKeyword(QString());
    {
        frmChangeCollector f(ws.window);
        f.exec();
        if (!f.answer().is(keywords::Collector))
            return;
    }
    const std::optional<QString> collector = chooseCollector(ws);
    if (!collector)
        return; // no collector chosen: nothing changes
    // the keyword stays "collector": "&Filter" then offers the collectors at once
    ws.core.setListKeyword(keywords::Collector);
    ws.core.SetFilter(*collector, keywords::Collector);
}

void choosePortfolio(Workspace& ws) {
    if (ws.core.refusedWhileEditing())
        return;
    DialogResult choice;
    {
        frmChoosePortfolio f(ws.session.DBConnection, ws.window);
        f.exec();
        choice = f.answer();
    }
    if (choice.is(keywords::Filter))
        ws.core.SetFilter(choice.value(0), keywords::Filter);
}

// ---------------------------------------------------------------- field edits

// A window that stays loaded while only hidden: made at its first opening,
// shown again with the account's own value after, and closed for good by
// "&Cancel".
template <typename Window, typename Make, typename Show>
DialogResult keptWindow(QWidget* parent, Make make, Show show) {
    auto* w = parent->findChild<Window*>();
    if (!w)
        w = make();
    else
        show(*w);
    w->exec();
    DialogResult answer = w->answer();
    if (answer.cancelled())
        delete w;
    return answer;
}

// The fields each "&Edit Fields" item changes, in the order its window shows them.
const std::vector<Field>& itemFields(int item) {
    static const std::vector<Field> fields[] = {
        {Field::Contact, Field::Email},
        {Field::Collector},
        {Field::Phone, Field::Fax},
        {Field::Address1, Field::Address2, Field::City, Field::State, Field::Zip},
        {Field::Status},
    };
    return fields[item];
}

void editFields(Workspace& ws, int item) {
    WorkbenchCore& core = ws.core;
    if (!core.accounts() || !core.accounts()->hasCurrent() || !ws.session.connection ||
        core.refusedWhileEditing())
        return;
    const QString role = ws.session.currentRole;
    const std::vector<Field>& fields = itemFields(item);
    // a field edit changes only the fields the role may change
    std::vector<bool> open;
    bool any = false;
    for (Field f : fields) {
        open.push_back(roles::mayEdit(QString::fromLatin1(fieldSpec(f).tag), role));
        any = any || open.back();
    }
    if (!any) {
        prompt().message(QStringLiteral("This command is not available to the role %1.").arg(role),
                         ws.session.caption(), Prompt::Icon::Information);
        return;
    }
    // the boxes start from the row read afresh, never from a value that could not be read
    const std::optional<QStringList> texts = core.editTexts();
    if (!texts)
        return;
    const auto text = [&texts](Field f) { return texts->value(index(f)); };

    DialogResult answer;
    switch (item) {
    case 0:
    case 3: {
        frmEditFields w(ws.window);
        if (item == 0)
            w.showContact(text(Field::Contact), text(Field::Email));
        else
            w.showAddress(text(Field::Address1), text(Field::Address2), text(Field::City),
                          text(Field::State), text(Field::Zip));
        w.allowChanges(open);
        w.exec();
        answer = w.answer();
        break;
    }
    case 1: {
        const QString own = text(Field::Collector);
        answer = keptWindow<frmEditCollector>(
            ws.window, [&] { return new frmEditCollector(*ws.session.connection, own, ws.window); },
            [&](frmEditCollector& w) { w.showCollectorOf(own); });
        break;
    }
    case 2: {
        frmEditPhone w(text(Field::Phone), text(Field::Fax), ws.window);
        w.allowChanges(open[0], open[1]);
        w.exec();
        answer = w.answer();
        break;
    }
    case 4: {
        const QString own = text(Field::Status);
        answer = keptWindow<frmEditStatus>(
            ws.window, [&] { return new frmEditStatus(own, ws.window); },
            [&](frmEditStatus& w) { w.showStatus(own); });
        break;
    }
    }
    if (answer.cancelled())
        return;
    if (item == 1 && answer.value(0).isEmpty())
        return; // no collector to choose from: the account keeps its own

    std::vector<std::pair<Field, QString>> values;
    for (size_t i = 0; i < fields.size(); ++i)
        if (open[i])
            values.emplace_back(fields[i], answer.value(int(i)));
    try {
        core.writeFields(values);
    } catch (const DbError& e) {
        // the workbench shows what the list holds; only a change by another
        // workstation or a lost server is worth a word. After a lost server
        // the change stays pending and the next move writes it.
        const bool lost = e.kind() == DbError::Kind::ConnectionLost;
        if (lost || e.kind() == DbError::Kind::Conflict)
            prompt().message(e.message());
        if (!lost)
            core.cancelEdit();
    }
}

// ---------------------------------------------------------------- the account

void editAccount(Workspace& ws) {
    WorkbenchCore& core = ws.core;
    if (!core.accounts() || !core.accounts()->hasCurrent() || !ws.session.connection ||
        core.refusedWhileEditing())
        return;
    const std::optional<QStringList> texts = core.editTexts();
    if (!texts)
        return;
    const QString before = core.accountText().trimmed();
    QStringList collectors;
    try {
        collectors = admin::collectorIds(*ws.session.connection);
    } catch (const DbError& e) {
        prompt().message(e.message()); // the account's own collector stays acceptable
    }
    frmEditAccount w(
        *texts, collectors, [&core](const QStringList& t) { return core.Update_Record(t); },
        ws.window);
    w.exec();
    if (w.answer().cancelled())
        return;
    // a new account number is a new key: the account is shown under it
    const std::optional<qlonglong> after = admin::wholeNumber(w.answer().value(0));
    if (after && QString::number(*after) != before)
        core.showAccount(*after, false);
    else
        core.LoadAllData();
}

void toggleRestriction(Workspace& ws) {
    WorkbenchCore& core = ws.core;
    if (!core.accounts() || !core.accounts()->hasCurrent() || core.refusedWhileEditing())
        return;
    QString reason;
    if (!admin::restricted(core)) {
        frmCashRestrict why(ws.window);
        why.exec();
        if (!why.answer().is(keywords::AddNote))
            return; // cancelled: the account stays as it was
        reason = why.answer().value(0);
    }
    admin::toggleRestriction(core, reason);
}

} // namespace

void registerWorkbenchCommands(Workspace& ws, TALLYHAWK& view) {
    CommandRegistry& r = ws.commands;
    const QString none;
    const auto run = [&ws](void (*f)(Workspace&)) { return [&ws, f] { f(ws); }; };

    // the buttons
    r.addButton(QStringLiteral("cmdSearch"), places::Buttons, QStringLiteral("Search"), none,
                run(&searchAccounts));
    r.addButton(QStringLiteral("cmdRecall"), places::Buttons, QStringLiteral("Recall"), none);
    r.addButton(QStringLiteral("cmdEditRecalls"), places::Buttons, QStringLiteral("Edit Recalls"),
                none);
    r.addButton(QStringLiteral("cmdPayments"), places::Buttons, QStringLiteral("Payments"), none);
    r.addButton(QStringLiteral("cmdViewer"), places::Buttons, QStringLiteral("Invoices"), none);
    r.addButton(QStringLiteral("cmdAging"), places::Buttons, QStringLiteral("Aging"), none);
    r.addButton(QStringLiteral("cmdContact"), places::Buttons, QStringLiteral("Contact"), none);
    r.add({Command::Kind::Button, QStringLiteral("cmdZoomNotes"), places::Notes, QString(), none,
           run(&zoomNotes), false, QStringLiteral("Show all notes of the account")});
    r.addButton(QStringLiteral("cmdAddNote"), places::Notes, QStringLiteral("Add &Note"), none,
                run(&addNote));
    r.addButton(QStringLiteral("cmdRestrict"), places::Restriction, QStringLiteral("Change"),
                roles::Supervisor, run(&toggleRestriction));

    // "&Files"
    r.addMenu(places::Files, places::MenuBar, QStringLiteral("&Files"));
    r.addItem(QStringLiteral("mnuPageSetup"), places::Files, QStringLiteral("Page Set&up..."),
              none);
    r.addItem(QStringLiteral("mnuPrint"), places::Files, QStringLiteral("&Print..."), none);
    r.addItem(QStringLiteral("mnuPrintNotes"), places::Files, QStringLiteral("Print &Notes"), none);
    r.addItem(QStringLiteral("mnuPrintPreview"), places::Files, QStringLiteral("Print Pre&view"),
              none);
    r.addSeparator(places::Files);
    r.addItem(QStringLiteral("mnuFileExit"), places::Files, QStringLiteral("&Exit"), none,
              [&view] { emit view.exitRequested(); });

    // "&Collector"
    r.addMenu(places::Collector, places::MenuBar, QStringLiteral("&Collector"), roles::Collector);
    r.addItem(QStringLiteral("mnuChangeCollector"), places::Collector,
              QStringLiteral("Change Collector"), none, run(&changeCollector));
    r.addItem(QStringLiteral("mnuFilter"), places::Collector, QStringLiteral("&Filter"), none,
              run(&filter));
    r.addItem(QStringLiteral("mnuFindCheck"), places::Collector, QStringLiteral("Find &Check"),
              none);
    r.addMenu(places::EditFields, places::Collector, QStringLiteral("&Edit Fields"));
    const char* editItems[] = {"Edit Contact/EMail", "Edit CollectorID", "Edit Phone/Fax",
                               "Edit Address", "Edit Status"};
    for (int i = 0; i < 5; ++i)
        r.addItem(QStringLiteral("sbmEditFields_%1").arg(i), places::EditFields,
                  QString::fromLatin1(editItems[i]), roles::Collector,
                  [&ws, i] { editFields(ws, i); });
    r.addItem(QStringLiteral("mnuEditCollectorAccount"), places::Collector,
              QStringLiteral("Edit Co&llector Account"), roles::Collector,
              [&view] { view.ToggleText(true); });
    r.addItem(QStringLiteral("mnuCalculator"), places::Collector, QStringLiteral("Calc&ulator"),
              none);
    r.addItem(QStringLiteral("mnuSendInvoice"), places::Collector, QStringLiteral("&Send Invoice"),
              none);
    r.addItem(QStringLiteral("mnuAddContact"), places::Collector, QStringLiteral("&Add Contact"),
              none);
    r.addItem(QStringLiteral("mnuCollectorPrintNotes"), places::Collector,
              QStringLiteral("Print&Notes"), none);
    r.addItem(QStringLiteral("mniPortfolio"), places::Collector, QStringLiteral("&Portfolio..."),
              none, run(&choosePortfolio));
    r.addSeparator(places::Collector);
    r.addItem(QStringLiteral("mniInvoiceList"), places::Collector,
              QStringLiteral("Account &Invoice List"), none);

    // "&Reports"
    r.addMenu(places::Reports, places::MenuBar, QStringLiteral("&Reports"));
    r.addItem(QStringLiteral("mniBalanceReport"), places::Reports,
              QStringLiteral("&Balance Report"), none);
    r.addItem(QStringLiteral("mniDebtorReport"), places::Reports, QStringLiteral("&Debtor Report"),
              none);
    r.addItem(QStringLiteral("mnuLastworked"), places::Reports, QStringLiteral("&Last Worked"),
              none);
    r.addSeparator(places::Reports);
    r.addItem(QStringLiteral("mniAgingReport"), places::Reports, QStringLiteral("&Aging Report"),
              none);
    r.addItem(QStringLiteral("mniPlacementRegister"), places::Reports,
              QStringLiteral("Placement &Register"), none);
    r.addItem(QStringLiteral("mniDailyRecipients"), places::Reports,
              QStringLiteral("Daily Report Re&cipients"), none);

    // "Ne&w Account" (Alt+N is "Add &Note"), "&Supervisor"
    r.addItem(QStringLiteral("mnuEnterNewAccount"), places::MenuBar, QStringLiteral("Ne&w Account"),
              roles::Supervisor);
    r.addMenu(places::Supervisor, places::MenuBar, QStringLiteral("&Supervisor"),
              roles::Supervisor);
    r.addItem(QStringLiteral("mnuAddCollector"), places::Supervisor,
              QStringLiteral("Add C&ollector"), roles::Supervisor);
    r.addItem(QStringLiteral("mnuAssignAccounts"), places::Supervisor,
              QStringLiteral("A&ssign Accounts"), roles::Supervisor);
    r.addItem(QStringLiteral("mnuAddAccount"), places::Supervisor, QStringLiteral("&Add Account"),
              roles::Supervisor);
    r.addItem(QStringLiteral("mnuEditAccount"), places::Supervisor, QStringLiteral("&Edit Account"),
              roles::Supervisor, run(&editAccount));
    r.addItem(QStringLiteral("mnuDeleteAccount"), places::Supervisor,
              QStringLiteral("&Delete Account"), roles::Supervisor);
    r.addItem(QStringLiteral("mnuChangeRestriction"), places::Supervisor,
              QStringLiteral("&Change Restriction"), roles::Supervisor, run(&toggleRestriction));

    // "&BookKeeper"
    r.addMenu(places::BookKeeper, places::MenuBar, QStringLiteral("&BookKeeper"),
              roles::BookKeeper);
    r.addItem(QStringLiteral("mnuLedgerBook"), places::BookKeeper, QStringLiteral("&Ledger Book"),
              roles::BookKeeper);
    r.addItem(QStringLiteral("mnuTransmitPayments"), places::BookKeeper,
              QStringLiteral("&Transmit Payments"), roles::BookKeeper);
    r.addSeparator(places::BookKeeper);
    r.addItem(QStringLiteral("mniPaymentScreen"), places::BookKeeper,
              QStringLiteral("&Payment Screen"), roles::BookKeeper);

    // "&Administrator"
    r.addMenu(places::Administrator, places::MenuBar, QStringLiteral("&Administrator"),
              roles::Administrator);
    r.addItem(QStringLiteral("mnuOptions"), places::Administrator, QStringLiteral("Options"),
              roles::Administrator);
    r.addItem(QStringLiteral("mnuSetRunMode"), places::Administrator,
              QStringLiteral("Set &Run Mode"), roles::Administrator);
    r.addItem(QStringLiteral("mnuSetDatabaseLocation"), places::Administrator,
              QStringLiteral("&Set Database Location"), roles::Administrator);
    r.addItem(QStringLiteral("mniUsers"), places::Administrator, QStringLiteral("&Users..."),
              roles::Administrator);
    r.addItem(QStringLiteral("mnuFTPDownload"), places::Administrator,
              QStringLiteral("&FTP Download "), roles::Administrator);
    r.addItem(QStringLiteral("mnuWorkstationSetup"), places::Administrator,
              QStringLiteral("&Workstation Setup"), roles::Administrator);
    r.addMenu(places::Aging, places::Administrator, QStringLiteral("&Aging"));
    r.addItem(QStringLiteral("mnuAgingRunOptions"), places::Aging, QStringLiteral("Run &Options"),
              roles::Administrator);
    r.addItem(QStringLiteral("mnuAgingCompile"), places::Aging, QStringLiteral("&Compile"),
              roles::Administrator);
    r.addItem(QStringLiteral("mnuAgingAlwaysCompile"), places::Aging,
              QStringLiteral("&Always Compile"), roles::Administrator);
    r.addItem(QStringLiteral("mnuAgingLogFiles"), places::Aging, QStringLiteral("Aging Log Files"),
              roles::Administrator);

    // "&Tracking"
    r.addMenu(places::Tracking, places::MenuBar, QStringLiteral("&Tracking"));
    const char* logs[] = {"&Download Log",  "Invoice Log",       "Paid Log",
                          "Adjustment Log", "Check Deposit Log", "Short Pay Log"};
    for (int i = 0; i < 6; ++i)
        r.addItem(QStringLiteral("mnuTrackingLog_%1").arg(i), places::Tracking,
                  QString::fromLatin1(logs[i]), none);

    // "S&ecurity": the modes
    r.addMenu(places::Security, places::MenuBar, QStringLiteral("S&ecurity"), roles::Administrator);
    const char* modes[][2] = {{"mnuTestingMode", "&Testing"},
                              {"mnuCollectorMode", "&Collector Mode"},
                              {"mnuSupervisorMode", "&Supervisor Mode"},
                              {"mnuBookKeeperMode", "&Bookkeeper Mode"},
                              {"mnuAdministratorMode", "&Administrator Mode"}};
    for (const auto& m : modes) {
        const QString name = QString::fromLatin1(m[0]);
        r.add({Command::Kind::Item,
               name,
               places::Security,
               QString::fromLatin1(m[1]),
               roles::Administrator,
               [&view, name] { view.enterMode(name); },
               true,
               {}});
    }

    // "&Help"
    r.addMenu(places::Help, places::MenuBar, QStringLiteral("&Help"));
    r.addItem(QStringLiteral("mnuHelpContext"), places::Help, QStringLiteral("&Context"), none);
    r.addItem(QStringLiteral("mnuHelpSearch"), places::Help,
              QStringLiteral("&Search For Help On..."), none);
    r.addItem(QStringLiteral("mnuHelpAbout"), places::Help, QStringLiteral("&About"), none);
}

} // namespace th
