#pragma once
// The workbench window: the current account of the workbench core in its
// fields, its notes, risk panel and status bar, and the menus and buttons
// of every subsystem's commands, built from the command registry. It holds
// no data of its own: it shows what the core holds and forwards moves.

#include "core/AccountFields.h"
#include "core/Commands.h"
#include "platform/ui/Binding.h"

#include <QHash>
#include <QMainWindow>

#include <array>

class QAction;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace th {

class CommandRegistry;
class Recordset;
class Session;
class RecallService;
class WorkbenchCore;

class TALLYHAWK : public QMainWindow {
    Q_OBJECT
public:
    // The recall panel (status bar panel 4) shows the recall service's count.
    TALLYHAWK(WorkbenchCore& core, RecallService& recalls, CommandRegistry& commands,
              QWidget* parent = nullptr);
    ~TALLYHAWK() override;

    WorkbenchCore& core() const { return m_core; }
    Session& session() const;
    Recordset* adoPrimaryRS() const;
    // The account number as the account field shows it.
    QString accountText() const;
    QLineEdit* field(Field f) const { return txtFields[index(f)]; }

    // Makes the menus and buttons of every command registered so far.
    void buildCommands();
    // Enables each menu item and button as its command's needs hold now.
    void updateCommandStates();

    // ---- the steps of the load sequence the window shows
    void ShowSettings();
    void ShowSecurityLevel();
    // Binds the account fields to the core's account list.
    void FillBoxes();
    void SetmsfNoteTitles();

    // ---- moving (the core moves; these are the buttons)
    void cmdFirst_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdLast_Click();

    // ---- roles, modes and the editing state
    // Enables (or disables) every field the current role may change, and
    // shows Save and Cancel instead of the moving buttons.
    void ToggleText(bool flag);
    void EnableText() { ToggleText(true); }
    void UnCheckMode();
    void enterMode(CommandId modeItem);
    // The menus the current role sees.
    void ShowRoleMenus();
    void cmdSave_Click();
    void cmdCancelEdit_Click();
    // Writes what was typed on the account; when that fails, says so and
    // asks whether to go on without it. False: stay.
    bool writePendingOrAsk();

    // ---- controls (named as the program's forms name them)
    std::array<QLineEdit*, FieldCount> txtFields{};
    QPlainTextEdit* txtMessageNote = nullptr;
    QLabel* lblWatchStatus = nullptr;
    QLabel* lblWatchReason = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* cmdFirst = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdLast = nullptr;
    QPushButton* cmdSave = nullptr; // the editing state
    QPushButton* cmdCancelEdit = nullptr;
    QTableView* msfNotes = nullptr; // over the core's notes
    QTableView* grdRisk = nullptr;  // over the core's risk rows
    QTimer* Timer1 = nullptr;
    std::array<QLabel*, 7> StatusBar1{}; // panels 1 to 7 at indexes 0 to 6

    // menus, items and buttons by object name ("mnuFileExit", "cmdSearch")
    QAction* action(const QString& objectName) const;
    QMenu* menu(const QString& objectName) const;
    QPushButton* button(const QString& objectName) const;

signals:
    // "&Exit": the application shows the exit window and closes the workbench.
    void exitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildFields(QWidget* host);
    // The commands of a container as items of a menu (the menu bar when null).
    void addCommands(QMenu* menu, const QString& container);
    void colorWatchStatus();
    void showRecord();

    WorkbenchCore& m_core;
    CommandRegistry& m_commands;
    FieldBinder* m_binder = nullptr;
    QHash<QString, QBoxLayout*> m_buttonRows; // where each row of command buttons goes
    QHash<QString, QAction*> m_actions;       // the commands' menu items by id
    QHash<QString, QPushButton*> m_buttons;   // the commands' buttons by id
};

} // namespace th
