#pragma once
// The workbench without its window: the account list and its current
// account, the account's notes and risk rows, the list choices and searches,
// and the edits of the current account. Every window of every subsystem asks
// it for the current account and tells it when something changed; the
// workbench window only shows what it holds. What other subsystems keep of
// the current account (today's recalls) follows its signals.
//
// Messages the operations owe the user go through the prompt service.

#include "core/AccountFields.h"
#include "core/Session.h"
#include "platform/db/Recordset.h"
#include "platform/db/TableModels.h"
#include "workbench/AccountLists.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace th {

class WorkbenchCore : public QObject {
    Q_OBJECT
public:
    explicit WorkbenchCore(Session& session, QObject* parent = nullptr);
    ~WorkbenchCore() override;

    Session& session() const { return m_s; }
    Connection& connection() const; // the shared connection (throws DbError without one)

    // ---- the account list
    // The shared connection and the list of every account (throws DbError).
    void OpenTable();
    // The account list; null before OpenTable.
    Recordset* accounts() const { return m_rs.get(); }
    // The choice the list shows (status bar panel 2).
    const QString& panel() const { return m_panel; }
    // The list shows Balance as padded text (the server kind's sorted lists).
    bool balanceAsText() const { return m_list.balanceAsText; }
    // The keyword of the last list choice: "collector" after "Change
    // Collector" or a collector filter, until another choice is made.
    const QString& listKeyword() const { return m_listKeyword; }
    void setListKeyword(const QString& k) { m_listKeyword = k; }

    // ---- the current account
    // Whatever makes another account current (a move, a search, a list
    // choice, an add, a delete, a number changed and saved) reloads what
    // belongs to it (accountLoading, then the notes and the risk panel), so
    // what is shown beside the fields is always the account's own.
    //
    // Its number as stored; nullopt when there is none (an empty list, a
    // deleted row). A new number typed over it counts once it is saved.
    std::optional<qlonglong> account() const;
    // That number as the account field shows it; empty when there is none.
    QString accountText() const;
    // A field of the current row as the workbench shows it.
    QString text(Field f) const;
    // Every field of the current row (by index(Field)) for an edit window; when
    // the row cannot be read the message is shown and there is nothing, so
    // empty boxes never stand for values that are there.
    std::optional<QStringList> editTexts();

    // ---- moving
    // Each reloads the account's data; an error is shown and leaves the row
    // as the list left it. While editing, a move is refused with a beep.
    void first();
    void last();
    void previous(); // on the first row: a beep, and the row stays
    void next();     // on the last row: a beep, and the row stays

    // ---- the editing state ("&Edit Collector Account", Save, Cancel)
    bool editing() const { return m_editing; }
    void setEditing(bool on) { m_editing = on; }
    // A command that would leave the account is refused while editing: a
    // beep, and true.
    bool refusedWhileEditing() const;
    // Writes what was typed; a conflict is shown and ends the state with the
    // database's values, any other failure keeps the typing. True when the
    // editing state may end.
    bool save();
    // Drops what was typed.
    void cancelEdit();
    // Writes what was typed on the account (before it is left for good at
    // the end of the program, or the list is read again); false when it
    // could not be written (the error shown, the typing kept).
    bool writePending();

    // ---- what belongs to the current account
    // accountLoading (what other subsystems keep of the account), the notes
    // and the risk panel, in this order. Each reads the current account when
    // it runs.
    void LoadAllData();
    void LoadNotes();
    void RefreshRisk();
    // The notes, newest first: date, code, text.
    ResultModel* notes() const { return m_notes; }
    // The risk panel: one row per band, seven cells.
    ResultModel* risk() const { return m_risk; }
    // Loads the current account's data unless it is the account loaded last.
    void followCurrent();
    // Runs a step that may move through several rows (a search, a delete and
    // the move after it) and follows the row it ends on once: always after a
    // move (reload), else only when the account changed.
    void thenFollow(const std::function<void()>& step, bool reload = false);
    // True while another list is being opened: the account shown may still
    // be one of the list left behind.
    bool reopening() const { return m_reopening; }

    // ---- notes
    // Stores a note of the account (the user's name, " - ", the text with
    // backticks for apostrophes) and reloads the notes and risk panel; the
    // message when the code or the text is empty.
    void AddNoteToGrid(const QString& code, const QString& text);

    // ---- list choices (the account they end on is followed, as after any change)
    // "ALL", QXCOUT15, or by the keyword a portfolio ("filter") or a
    // collector ("collector").
    void SetFilter(const QString& choice, const QString& keyword);
    void NumericSort();
    void AlphaSort();
    void HighToLowBalance();
    void OldestDate();
    // A zone outside the zone table leaves the list as it is.
    void TimeZoneFilter(const QString& zone);
    // All accounts, Balance as stored; panel 2 "ALL".
    void ReturnToAll();
    // Runs the choice the keyword names, with its value.
    void ApplyChoice(const QString& keyword, const QString& value);

    // ---- search (positions the list on the account found, or back on the first)
    // A number that is not one: "Account search number must be numeric!".
    void SearchAccount(const QString& typed);
    void FindAccount(const QString& number);
    void FindCompany(const QString& company);
    void FindOthers(const QString& column, const QString& value);
    void FindAddress(const QString& street); // ADDRESS1 first, then ADDRESS2

    // ---- edits of the current account
    // Writes the fields into the current row (an unchanged value writes
    // nothing). Throws DbError; after a conflict the row shows the
    // database's values, after any other failure the values stay pending.
    void writeFields(const std::vector<std::pair<Field, QString>>& values);
    // The account edit window's commit: the fields 0 to 11 in upper case,
    // the balance as typed. False after the two messages when it failed.
    bool Update_Record(const QStringList& editFields);
    // Writes what was typed on the account before the list is read again
    // (a failure shown, the typing dropped).
    void writeBeforeRequery();
    // The list read again (after a write of another subsystem), on the
    // account when it is in the list, else on its last (orLast) or first row;
    // then the account's data.
    void showAccount(qlonglong account, bool orLast);

signals:
    // The current account changed: another row of the list, or new values
    // of the same row.
    void accountChanged();
    // Another list is open (a choice): the fields bind to accounts() again.
    void listReplaced();
    // The choice's name changed (panel 2).
    void panelChanged(const QString& panel);
    // The current account's data is being read again (first of all, before
    // the notes and the risk panel), for what others keep of the account.
    void accountLoading();

private:
    // Closes the list, opens the choice's statement, names it and shows its
    // first account. Throws DbError (NoCurrentRow for an empty list).
    // Nothing changes, after a message, when what was typed on the account
    // cannot be written or the server is away.
    void reopen(const AccountList& list, const QString& panel);
    // Opens the choice; a failure is shown (an empty list as whenEmpty
    // says; without it the empty list stays, named) and every account is
    // listed again.
    void choose(const AccountList& list, const QString& panel,
                const QString& whenEmpty = QString());
    void openList(const AccountList& list);
    AccountLists choices() const;
    // Runs a move or a search on the open list and follows the row it ends
    // on (always after a reload); an error is shown.
    void onList(const std::function<void()>& step, bool reload = false);
    void move(void (*step)(Recordset&));
    bool find(const QString& column, const QString& text);
    void notFound(const QString& message, bool firstRowBefore);
    void loaded(const std::optional<qlonglong>& account);

    Session& m_s;
    std::unique_ptr<Recordset> m_rs;
    AccountList m_list;
    QString m_panel;
    QString m_listKeyword;
    std::optional<qlonglong> m_loaded; // the account whose data is shown
    bool m_hasLoaded = false;
    bool m_holding = false; // a step runs that follows the row it ends on
    ResultModel* m_notes;
    ResultModel* m_risk;
    bool m_editing = false;
    bool m_reopening = false;
};

} // namespace th
