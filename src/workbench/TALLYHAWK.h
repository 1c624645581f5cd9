#pragma once
// The workbench: one debtor account at a time, its notes, its risk panel,
// and every command of the program in its buttons and menus.

#include "core/Session.h"
#include "platform/Binding.h"
#include "platform/Recordset.h"

#include <QMainWindow>

#include <array>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QLineEdit;
class QTimer;

namespace th {

struct AccountList;

class TALLYHAWK : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int FieldCount = 17;
    // The account recordset's columns, in the order of the list statements.
    static const QStringList& accountColumns();
    // The column each txtFields element shows.
    static const std::array<const char*, FieldCount>& fieldColumns();

    explicit TALLYHAWK(QWidget* parent = nullptr);
    ~TALLYHAWK() override;

    // The user who logged in, and that user's role; set before the load.
    void setLogin(const QString& userName, const QString& role);

    // The load sequence. Returns false when the program must end (the
    // messages have been shown).
    bool Form_Load();

    Session& session() { return *m_session; }
    Recordset* adoPrimaryRS() const { return m_rs.get(); }

    // ---- account list
    // The list of every account in the table's order.
    static TableQuery accountList();
    // Opens the shared connection and the list of every account.
    void OpenTable();
    // Opens the account list anew on the shared connection (filters, sorts)
    // and closes the one that was open; when the new one cannot be opened
    // (throws DbError), the open one stays.
    void OpenAccountList(const AccountList& list);
    void CloseTable();
    void FillBoxes();
    void LoadAllData();
    void ShowSettings();
    void ShowSecurityLevel();
    void setFilterPanel(const QString& text);

    // ---- moving
    void cmdFirst_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdLast_Click();

    // ---- notes and risk
    void SetmsfNoteTitles();
    void LoadNotes();
    void RefreshRisk();
    void cmdAddNote_Click();
    void cmdZoomNotes_Click();
    // Stores the note of the dialog exchange and reloads the notes.
    void AddNoteToGrid();

    // ---- recalls and contacts (WorkbenchRecalls.cpp)
    // Today's recalls of the current account, watched by the reminder timer.
    Recordset* recallRS() const { return m_recalls.get(); }
    void ShowRecall();
    void SaveRecallData();
    bool RecallExists(const QDate& day, const QTime& time, const QString& collector,
                      qlonglong account);
    void LoadRecallData();
    void Timer1_Timer();
    void cmdEditRecalls_Click();
    void cmdContact_Click();
    void mnuAddContact_Click();

    // ---- filters, sorts and search (WorkbenchLists.cpp)
    void mnuFilter_Click();
    void mnuChangeCollector_Click();
    void mniPortfolio_Click();
    void cmdSearch_Click();

    // ---- field edits, accounts and collectors (WorkbenchEdits.cpp)
    void sbmEditFields_Click(int index);
    void cmdRestrict_Click();
    void mnuAddAccount_Click();
    void mnuEditAccount_Click();
    void mnuDeleteAccount_Click();
    void mnuAddCollector_Click();
    void mnuAssignAccounts_Click();

    // ---- roles, modes and the editing state
    // Enables (or disables) every field whose role list admits the current
    // role, and shows the editing buttons instead of the moving buttons.
    void ToggleText(bool flag);
    void EnableText() { ToggleText(true); }
    void UnCheckMode();
    void enterMode(const QString& modeItem);
    // The menus the current role sees.
    void ShowRoleMenus();
    // True when the current role may run a command of the role's menu;
    // otherwise says so.
    bool allowed(const QString& menuRole);
    void cmdSave_Click();
    void cmdCancelEdit_Click();
    // The editing state: the fields are open and Save or Cancel ends it.
    bool editing() const;
    // While editing, a command that would leave the account is refused with
    // a beep; true then.
    bool refusedWhileEditing();
    // Writes what was typed on the current account; when that fails, says
    // so and asks whether to go on without it. False: stay.
    bool writePendingOrAsk();
    // Commits the account edit window's fields (0 to 16) into the current
    // row; returns "error" when that failed, an empty text otherwise.
    QString Update_Record(const QStringList& editFields);

    // The account number of the current row, as the account field shows it.
    QString accountText() const;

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
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdRecall = nullptr;
    QPushButton* cmdEditRecalls = nullptr;
    QPushButton* cmdPayments = nullptr;
    QPushButton* cmdViewer = nullptr;
    QPushButton* cmdContact = nullptr;
    QPushButton* cmdZoomNotes = nullptr;
    QPushButton* cmdAddNote = nullptr;
    QPushButton* cmdRestrict = nullptr;
    QPushButton* cmdSave = nullptr;      // the editing state
    QPushButton* cmdCancelEdit = nullptr;
    QTableView* msfNotes = nullptr; // over notesModel
    QTableView* grdRisk = nullptr;  // over riskModel
    ResultModel* notesModel = nullptr;
    ResultModel* riskModel = nullptr;
    QTimer* Timer1 = nullptr;
    std::array<QLabel*, 7> StatusBar1{}; // panels 1 to 7 at indexes 0 to 6

    // menus and their items, by object name ("mnuFilesExit", ...)
    QAction* action(const QString& objectName) const;
    QMenu* menu(const QString& objectName) const;

signals:
    // "&Exit": the application shows the exit window and closes the workbench.
    void exitRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildFields(QWidget* host);
    void buildMenus();
    void colorWatchStatus();
    bool handleKey(QKeyEvent* k);
    // Runs a move; shows the error and stops when it fails.
    void move(const std::function<void()>& step);
    void openAdminWindow(QDialog* dlg);
    void showHelp();

    QString m_loginName, m_loginRole;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<Recordset> m_rs;
    std::unique_ptr<Recordset> m_recalls;
    FieldBinder* m_binder = nullptr;
    bool m_balanceAsText = false; // the open list shows Balance as padded text
};

} // namespace th
