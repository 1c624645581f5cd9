/*
 * Defines the workbench's own commands and registers them in the command registry, along with
 * their menus and button containers. registerWorkbenchCommands first installs a state function
 * that reports which needs hold at the moment: a connection, a current account, and not editing.
 * It then declares the containers and menus in display order, and adds buttons and items whose
 * handlers are the free functions here. Each handler opens one or more dialogs on the workspace's
 * window. On acceptance, it hands the result to the workbench core, which does the reading and
 * writing. Role tags on commands and on fields decide who sees what and who may change it.
 */
#include "workbench/WorkbenchCommands.h"
#include "admin/AccountAdmin.h"
#include "core/Commands.h"
#include "core/Roles.h"
#include "core/frmCollectorFilter.h"
#include "platform/ui/Prompt.h"
#include "workbench/AccountLists.h"
#include "workbench/TALLYHAWK.h"
#include "workbench/WorkbenchCore.h"
#include "workbench/WorkbenchIds.h"
#include "workbench/Workspace.h"
#include "workbench/frmCashRestrict.h"
#include "workbench/frmChangeCollector.h"
#include "workbench/frmChoosePortfolio.h"
#include "workbench/frmCodes.h"
#include "workbench/frmEditAccount.h"
#include "workbench/frmEditCollector.h"
#include "workbench/frmEditFields.h"
#include "workbench/frmEditPhone.h"
#include "workbench/frmEditStatus.h"
#include "workbench/frmFilters.h"
#include "workbench/frmNoteText.h"
#include "workbench/frmNotes.h"
#include "workbench/frmSearchBy.h"
#include "workbench/frmSearchEntry.h"

#include <QLineEdit>

#include <algorithm>
#include <vector>

namespace th {

namespace {

// ---------------------------------------------------------------- notes

void addNote(Workspace& ws) {
    // no code or text of an earlier dialog is taken for this note
    frmCodes codes(ws.window);
    // The code dialog comes first. Cancelling it ends the command before the text dialog opens.
    codes.exec();
    if (!codes.result())
        return;
    frmNoteText text(ws.window);
    text.exec();
    // A note is added only when both dialogs return a result.
    if (text.result())
        ws.core.AddNoteToGrid(codes.result()->code, text.result()->text);
}

void zoomNotes(Workspace& ws) {
    // Dereferences the session's connection. The command is registered with the Connection need,
    // so it is enabled only while a connection exists.
    frmNotes zoom(*ws.session.connection, ws.core.accountText(), ws.window);
    zoom.exec();
}

// ---------------------------------------------------------------- search

void searchAccounts(Workspace& ws) {
    frmSearchBy by(ws.window);
    by.exec();
    // The chosen kind must be known to searchKindOf and must match its own kind. Otherwise the
    // search ends before the entry window opens.
    const SearchKind* kind = by.result() ? searchKindOf(by.result()->kind) : nullptr;
    if (!kind || by.result()->kind != kind->kind)
        return;
    frmSearchEntry entry(*kind, ws.window);
    entry.exec();
    const QString value = entry.result() ? entry.result()->value : QString();
    // An account search goes to the core even with an empty value, while other columns stop on
    // blank input. Company and Address1 have their own finders, and any other column goes through
    // FindOthers with its column name.
    if (kind->column == u"Account") {
        ws.core.SearchAccount(value);
        return;
    }
    if (value.trimmed().isEmpty())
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
    // Without a connection, the chooser gets an empty list and no query runs.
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
    // Any outcome other than Accepted means no collector was chosen. Only after acceptance is the
    // result read.
    frmCollectorFilter f(collectorChoices(ws), ws.window);
    if (f.exec() != QDialog::Accepted)
        return std::nullopt;
    return f.result()->collector;
}

void filter(Workspace& ws) {
    // the keyword left by "Change Collector" opens the collector list at once
    QString keyword = ws.core.listKeyword();
    // The filter window reopens for as long as it closes with ShowTimeZones, each time starting
    // from the keyword it returned. The collector list is fetched only when that keyword is the
    // collector keyword.
    int outcome = QDialog::Rejected;
    frmFilters::Result choice;
    do {
        const QStringList collectors =
            keyword == keywords::Collector ? collectorChoices(ws) : QStringList();
        frmFilters f(keyword, collectors, ws.window);
        outcome = f.exec();
        choice = f.result();
        keyword = choice.keyword;
    } while (outcome == frmFilters::ShowTimeZones);
    // ShowCollectorFilter hands over to the collector chooser. A chosen collector becomes the
    // choice's value and counts as acceptance; no choice counts as rejection.
    if (outcome == frmFilters::ShowCollectorFilter) {
        const std::optional<QString> collector = chooseCollector(ws);
        outcome = collector ? QDialog::Accepted : QDialog::Rejected;
        choice.value = collector.value_or(QString());
    }
    if (outcome == QDialog::Accepted)
        ws.core.ApplyChoice(choice.keyword, choice.value);
    // Cleared on every path, so a keyword left by Change Collector serves only one opening of
    // Filter.
    ws.core.setListKeyword(QString());
}

void changeCollector(Workspace& ws) {
    // Cleared first, so a cancelled change leaves no keyword behind.
    ws.core.setListKeyword(QString());
    {
        // Scoped so the confirmation window is destroyed before the collector chooser opens.
        frmChangeCollector f(ws.window);
        if (f.exec() != QDialog::Accepted)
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
    std::optional<frmChoosePortfolio::Result> choice;
    {
        // Scoped so the window is destroyed before the filter is applied; only its result is kept.
        frmChoosePortfolio f(ws.session.DBConnection, ws.window);
        f.exec();
        choice = f.result();
    }
    if (choice)
        ws.core.SetFilter(choice->portfolio, keywords::Filter);
}

// ---------------------------------------------------------------- field edits

// A window that stays loaded while only hidden: made at its first opening,
// shown again with the account's own value after, and closed for good by
// "&Cancel".
template <typename Window, typename Make, typename Show>
std::optional<typename Window::Result> keptWindow(QWidget* parent, Make make, Show show) {
    // Finds an earlier window among the parent's children. The first use creates it, and later
    // uses reload it with the account's current value through show.
    auto* w = parent->findChild<Window*>();
    if (!w)
        w = make();
    else
        show(*w);
    w->exec();
    std::optional<typename Window::Result> answer = w->result();
    // Only an empty result (cancelled) deletes the window, so the next call creates a new one. An
    // accepted window stays a hidden child of parent.
    if (!answer)
        delete w;
    return answer;
}

// The fields each "&Edit Fields" item changes, in the order its window shows them.
const std::vector<Field>& itemFields(int item) {
    // Indexed by Edit Fields item numbers 0 to 4, in the same order as the captions registered for
    // those items.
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
    const QString role = ws.session.currentRole;
    const std::vector<Field>& fields = itemFields(item);
    // a field edit changes only the fields the role may change
    std::vector<bool> open;
    bool any = false;
    for (Field f : fields) {
        // open[i] records whether the role may edit fields[i]. For example, with item 3 and a role
        // that may edit only Zip, open is {false, false, false, false, true}.
        open.push_back(roles::mayEdit(QString::fromLatin1(fieldSpec(f).tag), role));
        any = any || open.back();
    }
    // When the role can edit none of the fields, the command stops with a message before any row
    // is read.
    if (!any) {
        prompt().message(QStringLiteral("This command is not available to the role %1.").arg(role),
                         ws.session.caption(), Prompt::Icon::Information);
        return;
    }
    // the boxes start from the row read afresh, never from a value that could not be read
    const std::optional<QStringList> texts = core.editTexts();
    // With no texts, the row could not be read and the command ends here.
    if (!texts)
        return;
    // An index beyond the list gives an empty string, because QStringList::value returns a
    // default-constructed value.
    const auto text = [&texts](Field f) { return texts->value(index(f)); };

    // what the window gives, each value with its field
    std::optional<frmEditFields::Result> answer;
    switch (item) {
    case 0:
    case 3: {
        // Contact and address share one window type. allowChanges receives the per-field flags in
        // the order of itemFields.
        frmEditFields w(ws.window);
        if (item == 0)
            w.showContact(text(Field::Contact), text(Field::Email));
        else
            w.showAddress(text(Field::Address1), text(Field::Address2), text(Field::City),
                          text(Field::State), text(Field::Zip));
        w.allowChanges(open);
        w.exec();
        answer = w.result();
        break;
    }
    case 1: {
        const QString own = text(Field::Collector);
        const auto chosen = keptWindow<frmEditCollector>(
            ws.window, [&] { return new frmEditCollector(*ws.session.connection, own, ws.window); },
            [&](frmEditCollector& w) { w.showCollectorOf(own); });
        // An accepted but empty entry means there was nothing to choose from, so the account keeps
        // its collector.
        if (chosen && chosen->entry.isEmpty())
            return; // no collector to choose from: the account keeps its own
        if (chosen)
            answer = frmEditFields::Result{{Field::Collector, chosen->entry}};
        break;
    }
    case 2: {
        frmEditPhone w(text(Field::Phone), text(Field::Fax), ws.window);
        // The phone and fax flags are passed separately, in the order of itemFields for item 2.
        w.allowChanges(open[0], open[1]);
        w.exec();
        if (const auto& phone = w.result())
            answer = frmEditFields::Result{{Field::Phone, phone->phone}, {Field::Fax, phone->fax}};
        break;
    }
    case 4: {
        const QString own = text(Field::Status);
        const auto chosen = keptWindow<frmEditStatus>(
            ws.window, [&] { return new frmEditStatus(own, ws.window); },
            [&](frmEditStatus& w) { w.showStatus(own); });
        if (chosen)
            answer = frmEditFields::Result{{Field::Status, chosen->entry}};
        break;
    }
    }
    if (!answer)
        return;

    std::vector<std::pair<Field, QString>> values;
    // Only values for fields the role may edit are written. Each field's position in fields picks
    // its flag in open.
    for (const auto& [field, value] : *answer)
        if (open[size_t(std::find(fields.begin(), fields.end(), field) - fields.begin())])
            values.emplace_back(field, value);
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
    const std::optional<QStringList> texts = core.editTexts();
    // The row is read first; if it cannot be read, the window never opens.
    if (!texts)
        return;
    // Keeps the trimmed account number from before the edit, so it can be compared afterwards to
    // decide how to reload.
    const QString before = core.accountText().trimmed();
    QStringList collectors;
    try {
        collectors = admin::collectorIds(*ws.session.connection);
    } catch (const DbError& e) {
        // A failed lookup leaves the collector list empty, but the window still opens.
        prompt().message(e.message()); // the account's own collector stays acceptable
    }
    // The window is given a callback into the core's Update_Record, so acceptance here only
    // decides how to reload.
    frmEditAccount w(
        *texts, collectors, [&core](const QStringList& t) { return core.Update_Record(t); },
        ws.window);
    w.exec();
    if (!w.result())
        return;
    // a new account number is a new key: the account is shown under it
    const std::optional<qlonglong> after = admin::wholeNumber(w.result()->text(Field::Account));
    // For example, if the number was "1200" and is now 1250, the core shows account 1250. An
    // unchanged or unreadable number reloads all data instead.
    if (after && QString::number(*after) != before)
        core.showAccount(*after, false);
    else
        core.LoadAllData();
}

void toggleRestriction(Workspace& ws) {
    WorkbenchCore& core = ws.core;
    QString reason;
    // Restricting needs a reason from the dialog. Lifting a restriction passes an empty reason
    // without asking.
    if (!admin::restricted(core)) {
        frmCashRestrict why(ws.window);
        why.exec();
        if (!why.result())
            return; // cancelled: the account stays as it was
        reason = why.result()->reason;
    }
    admin::toggleRestriction(core, reason);
}

} // namespace

void registerWorkbenchCommands(Workspace& ws, TALLYHAWK& view) {
    CommandRegistry& r = ws.commands;
    const QString none;
    // Wraps a plain function in a handler that captures the workspace by reference, so ws must
    // outlive every registered command.
    const auto run = [&ws](void (*f)(Workspace&)) { return [&ws, f] { f(ws); }; };
    namespace cmd = workbench::cmd;
    using namespace groups;
    // The usual needs of an account edit: a connection, a current account, and not editing.
    constexpr unsigned account = needs::Connection | needs::Account | needs::NotEditing;

    // what holds now, for the commands' needs
    r.setState([&ws] {
        // Each need bit is set only while its condition holds. For example, with a connection, a
        // current row and editing under way, the result is Connection|Account.
        const Recordset* rs = ws.core.accounts();
        return (ws.session.connection ? needs::Connection : 0u) |
               (rs && rs->hasCurrent() ? needs::Account : 0u) |
               (ws.core.editing() ? 0u : needs::NotEditing);
    });

    // the containers and their groups, in the order they are shown
    r.addContainer(menus::Buttons,
                   {ButtonsSearch, ButtonsRecalls, ButtonsPayments, ButtonsAging, ButtonsContacts});
    r.addContainer(menus::Notes, {NotesButtons});
    r.addContainer(menus::Restriction, {RestrictionButtons});
    // The menu bar's groups, in display order: the common menus, the account items, then the role
    // menus.
    r.addContainer(menus::MenuBar, {BarMenus, BarAccount, BarRoles});
    // Each menu gives its id, the group it sits in, its caption, its role (none for everyone), and
    // its own groups in order. Separator entries split the groups.
    r.addMenu(menus::Files, BarMenus, QStringLiteral("&Files"), none,
              {FilesPrint, Separator, FilesExit});
    r.addMenu(menus::Collector, BarMenus, QStringLiteral("&Collector"), roles::Collector,
              {CollectorList, CollectorChecks, CollectorEdit, CollectorCalculator, CollectorMail,
               CollectorContacts, CollectorPrint, CollectorPortfolio, Separator, CollectorInvoices,
               CollectorHistory, CollectorActions, Separator, CollectorDesk});
    // Edit Fields is nested in the Collector menu's CollectorEdit group and holds the five
    // field-edit items.
    r.addMenu(menus::EditFields, CollectorEdit, QStringLiteral("&Edit Fields"), none,
              {EditFieldItems});
    r.addMenu(menus::Reports, BarMenus, QStringLiteral("&Reports"), none,
              {ReportsCollector, Separator, ReportsAging, ReportsRegisters});
    r.addMenu(menus::Supervisor, BarRoles, QStringLiteral("&Supervisor"), roles::Supervisor,
              {SupervisorCollectors, SupervisorAdd, SupervisorEdit, SupervisorDelete,
               SupervisorRestriction});
    r.addMenu(menus::BookKeeper, BarRoles, QStringLiteral("&BookKeeper"), roles::BookKeeper,
              {BookKeeperLedger, BookKeeperTransmit, Separator, BookKeeperPayments});
    r.addMenu(menus::Administrator, BarRoles, QStringLiteral("&Administrator"),
              roles::Administrator,
              {AdministratorSettings, AdministratorDownload, AdministratorWorkstation,
               AdministratorMenus});
    // Aging is nested inside the Administrator menu's AdministratorMenus group.
    r.addMenu(menus::Aging, AdministratorMenus, QStringLiteral("&Aging"), none,
              {AgingOptions, Separator, AgingRun});
    r.addMenu(menus::Tracking, BarRoles, QStringLiteral("&Tracking"), none, {TrackingLogs});
    r.addMenu(menus::Security, BarRoles, QStringLiteral("S&ecurity"), roles::Administrator,
              {SecurityModes});
    r.addMenu(menus::Help, BarRoles, QStringLiteral("&Help"), none, {HelpItems});

    // the workbench's own commands
    r.addButton(cmd::Search, ButtonsSearch, QStringLiteral("Search"), none, needs::NotEditing,
                run(&searchAccounts));
    // Built by hand because it has no caption, so buildCommands shows it with an icon, and because
    // it carries a tooltip.
    r.add({Command::Kind::Button,
           cmd::ZoomNotes.name(),
           {},
           NotesButtons,
           QString(),
           none,
           needs::Connection,
           run(&zoomNotes),
           false,
           QStringLiteral("Show all notes of the account")});
    // Adding a note has no needs, so it stays enabled even while editing.
    r.addButton(cmd::AddNote, NotesButtons, QStringLiteral("Add &Note"), none, needs::Nothing,
                run(&addNote));
    r.addButton(cmd::Restrict, RestrictionButtons, QStringLiteral("Change"), roles::Supervisor,
                needs::Account | needs::NotEditing, run(&toggleRestriction));
    // Exit only emits the window's signal; what follows is up to whoever handles it.
    r.addItem(cmd::Exit, FilesExit, QStringLiteral("&Exit"), none, needs::Nothing,
              [&view] { emit view.exitRequested(); });
    r.addItem(cmd::ChangeCollector, CollectorList, QStringLiteral("Change Collector"), none,
              needs::NotEditing, run(&changeCollector));
    r.addItem(cmd::Filter, CollectorList, QStringLiteral("&Filter"), none, needs::NotEditing,
              run(&filter));
    const char* editItems[] = {"Edit Contact/EMail", "Edit CollectorID", "Edit Phone/Fax",
                               "Edit Address", "Edit Status"};
    // Each of the five items passes its index to editFields, so the caption order must match
    // itemFields.
    for (int i = 0; i < 5; ++i)
        r.addItem(cmd::EditFields[i], EditFieldItems, QString::fromLatin1(editItems[i]),
                  roles::Collector, account, [&ws, i] { editFields(ws, i); });
    r.addItem(cmd::EditCollectorAccount, CollectorEdit, QStringLiteral("Edit Co&llector Account"),
              roles::Collector, needs::Nothing, [&view] { view.ToggleText(true); });
    r.addItem(cmd::Portfolio, CollectorPortfolio, QStringLiteral("&Portfolio..."), none,
              needs::NotEditing, run(&choosePortfolio));
    r.addItem(cmd::EditAccount, SupervisorEdit, QStringLiteral("&Edit Account"), roles::Supervisor,
              account, run(&editAccount));
    r.addItem(cmd::ChangeRestriction, SupervisorRestriction, QStringLiteral("&Change Restriction"),
              roles::Supervisor, needs::Account | needs::NotEditing, run(&toggleRestriction));

    // "S&ecurity": the modes
    const std::pair<CommandId, const char*> modes[] = {
        {cmd::TestingMode, "&Testing"},
        {cmd::CollectorMode, "&Collector Mode"},
        {cmd::SupervisorMode, "&Supervisor Mode"},
        {cmd::BookKeeperMode, "&Bookkeeper Mode"},
        {cmd::AdministratorMode, "&Administrator Mode"}};
    for (const auto& [id, caption] : modes) {
        // Copied into a named local so the lambda can capture it by value, since structured
        // bindings cannot be captured before C++20.
        const CommandId mode = id;
        // Checkable items in the Security menu, tagged for the administrator role. Running one
        // calls enterMode with its own id.
        r.add({Command::Kind::Item,
               mode.name(),
               {},
               SecurityModes,
               QString::fromLatin1(caption),
               roles::Administrator,
               needs::Nothing,
               [&view, mode] { view.enterMode(mode); },
               true});
    }
}

} // namespace th
