#pragma once
// The workbench's containers (its menu bar, menus and rows of buttons), the
// groups other subsystems put their commands in, and the workbench's own
// commands. registerWorkbenchCommands declares the containers with their
// groups in the order the workbench shows them.

#include "core/Commands.h"

namespace th {

namespace menus {
inline constexpr CommandId MenuBar{"menuBar"};         // the top-level menus and items
inline constexpr CommandId Buttons{"buttons"};         // the row above the account
inline constexpr CommandId Notes{"notes"};             // beside the notes grid
inline constexpr CommandId Restriction{"restriction"}; // in the frame "Restriction"
inline constexpr CommandId Files{"mnuFiles"};
inline constexpr CommandId Collector{"mnuCollector"};
inline constexpr CommandId EditFields{"mnuEditFields"};
inline constexpr CommandId Reports{"mnuReports"};
inline constexpr CommandId Supervisor{"mnuSupervisor"};
inline constexpr CommandId BookKeeper{"mnuBookKeeper"};
inline constexpr CommandId Administrator{"mnuAdministrator"};
inline constexpr CommandId Aging{"mnuAging"};
inline constexpr CommandId Tracking{"mnuTracking"};
inline constexpr CommandId Security{"mnuSecurity"};
inline constexpr CommandId Help{"mnuHelp"};
} // namespace menus

// Where each subsystem's commands stand. A group belongs to one container.
namespace groups {
// the menu bar
inline constexpr GroupId BarMenus{"bar.menus"};     // Files, Collector, Reports
inline constexpr GroupId BarAccount{"bar.account"}; // "Ne&w Account"
inline constexpr GroupId BarRoles{"bar.roles"};     // Supervisor ... Help
// the row of buttons
inline constexpr GroupId ButtonsSearch{"buttons.search"};
inline constexpr GroupId ButtonsRecalls{"buttons.recalls"};
inline constexpr GroupId ButtonsPayments{"buttons.payments"};
inline constexpr GroupId ButtonsAging{"buttons.aging"};
inline constexpr GroupId ButtonsContacts{"buttons.contacts"};
inline constexpr GroupId NotesButtons{"notes.buttons"};
inline constexpr GroupId RestrictionButtons{"restriction.buttons"};
// "&Files"
inline constexpr GroupId FilesPrint{"files.print"};
inline constexpr GroupId FilesExit{"files.exit"};
// "&Collector"
inline constexpr GroupId CollectorList{"collector.list"};
inline constexpr GroupId CollectorChecks{"collector.checks"};
inline constexpr GroupId CollectorEdit{"collector.edit"};
inline constexpr GroupId CollectorCalculator{"collector.calculator"};
inline constexpr GroupId CollectorMail{"collector.mail"};
inline constexpr GroupId CollectorContacts{"collector.contacts"};
inline constexpr GroupId CollectorPrint{"collector.print"};
inline constexpr GroupId CollectorPortfolio{"collector.portfolio"};
inline constexpr GroupId CollectorInvoices{"collector.invoices"};
inline constexpr GroupId CollectorHistory{"collector.history"};
inline constexpr GroupId CollectorActions{"collector.actions"};
inline constexpr GroupId CollectorDesk{"collector.desk"};
inline constexpr GroupId EditFieldItems{"editFields.items"};
// "&Reports"
inline constexpr GroupId ReportsCollector{"reports.collector"};
inline constexpr GroupId ReportsAging{"reports.aging"};
inline constexpr GroupId ReportsRegisters{"reports.registers"};
// "&Supervisor"
inline constexpr GroupId SupervisorCollectors{"supervisor.collectors"};
inline constexpr GroupId SupervisorAdd{"supervisor.add"};
inline constexpr GroupId SupervisorEdit{"supervisor.edit"};
inline constexpr GroupId SupervisorDelete{"supervisor.delete"};
inline constexpr GroupId SupervisorRestriction{"supervisor.restriction"};
// "&BookKeeper"
inline constexpr GroupId BookKeeperLedger{"bookkeeper.ledger"};
inline constexpr GroupId BookKeeperTransmit{"bookkeeper.transmit"};
inline constexpr GroupId BookKeeperPayments{"bookkeeper.payments"};
// "&Administrator" and its "&Aging"
inline constexpr GroupId AdministratorSettings{"administrator.settings"};
inline constexpr GroupId AdministratorDownload{"administrator.download"};
inline constexpr GroupId AdministratorWorkstation{"administrator.workstation"};
inline constexpr GroupId AdministratorMenus{"administrator.menus"};
inline constexpr GroupId AgingOptions{"aging.options"};
inline constexpr GroupId AgingRun{"aging.run"};
// "&Tracking", "S&ecurity", "&Help"
inline constexpr GroupId TrackingLogs{"tracking.logs"};
inline constexpr GroupId SecurityModes{"security.modes"};
inline constexpr GroupId HelpItems{"help.items"};
} // namespace groups

namespace workbench::cmd {
inline constexpr CommandId Search{"cmdSearch"};
inline constexpr CommandId ZoomNotes{"cmdZoomNotes"};
inline constexpr CommandId AddNote{"cmdAddNote"};
inline constexpr CommandId Restrict{"cmdRestrict"};
inline constexpr CommandId Exit{"mnuFileExit"};
inline constexpr CommandId ChangeCollector{"mnuChangeCollector"};
inline constexpr CommandId Filter{"mnuFilter"};
inline constexpr CommandId EditFields[] = {
    CommandId{"sbmEditFields_0"}, CommandId{"sbmEditFields_1"}, CommandId{"sbmEditFields_2"},
    CommandId{"sbmEditFields_3"}, CommandId{"sbmEditFields_4"}};
inline constexpr CommandId EditCollectorAccount{"mnuEditCollectorAccount"};
inline constexpr CommandId Portfolio{"mniPortfolio"};
inline constexpr CommandId EditAccount{"mnuEditAccount"};
inline constexpr CommandId ChangeRestriction{"mnuChangeRestriction"};
// "S&ecurity"'s modes
inline constexpr CommandId TestingMode{"mnuTestingMode"};
inline constexpr CommandId CollectorMode{"mnuCollectorMode"};
inline constexpr CommandId SupervisorMode{"mnuSupervisorMode"};
inline constexpr CommandId BookKeeperMode{"mnuBookKeeperMode"};
inline constexpr CommandId AdministratorMode{"mnuAdministratorMode"};
} // namespace workbench::cmd

} // namespace th
