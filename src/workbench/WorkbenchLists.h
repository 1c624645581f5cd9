#pragma once
// The workbench's account list choices and account search, run on its
// account recordset.
//
// A choice closes the account list and opens it again with the choice's
// statement (keys only), names the choice in status bar panel 2, binds the
// fields again and shows the first account. A search only moves to the first
// account of the open list, in its order, whose column equals the value;
// text is compared exactly, letter case included. Neither reloads the notes,
// recalls or risk panel: they follow at the next move.

#include <QString>

namespace th {

class AccountLists;
class TALLYHAWK;
struct AccountList;

class WorkbenchLists {
public:
    explicit WorkbenchLists(TALLYHAWK& w);

    // ---- list choices
    // "ALL", QXCOUT15 (every portfolio but QXCOUT03), or, by the exchange
    // keyword, a portfolio ("filter") or a collector ("collector").
    void SetFilter(const QString& choice);
    void NumericSort();
    void AlphaSort();
    void HighToLowBalance();
    void OldestDate();
    // A zone outside the zone table leaves the list as it is.
    void TimeZoneFilter(const QString& zone);
    // All accounts, Balance as stored; panel 2 "ALL".
    void ReturnToAll();
    // Runs the choice the exchange keyword names, with its value.
    void ApplyChoice();

    // ---- search
    // Runs the search of the kind the exchange keyword names.
    void StartToSearch();
    void SearchAccounts();
    void SearchCompany();
    // column: "Phone", "Fax", "Email", "Address1", "Zip" or "Start".
    void SearchOthers(const QString& column);
    void FindAccount(const QString& number);
    void FindCompany(const QString& company);
    void FindOthers(const QString& column, const QString& value);
    // ADDRESS1 first, then ADDRESS2.
    void FindAddress(const QString& street);

private:
    AccountLists choices() const;
    // Closes the list, opens the statement, names it, binds and shows the
    // first account. Throws DbError (NoCurrentRow for an empty list).
    // The reminder timer is held meanwhile: no reminder opens while the
    // fields are unbound. Nothing changes, after a message, when what was
    // typed on the account cannot be written (it stays for the user) or the
    // server is away (the open list stays).
    void reopen(const AccountList& list, const QString& panel);
    // Runs a sort; an empty table leaves the empty list, other failures
    // return to all accounts.
    void sort(const AccountList& list, const QString& panel);
    // Shows the entry window of the kind; false when it left no value.
    bool enter(const QString& kind);
    // The value as the column compares it.
    QVariant searchValue(int column, const QString& text) const;
    // Finds from the first row; false when no row matches.
    bool find(const QString& column, const QString& text);
    void notFound(const QString& message, bool firstRowBefore);

    TALLYHAWK& m_w;
};

} // namespace th
