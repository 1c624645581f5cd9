#pragma once
// The account lists the workbench can show: every filter and sort order as a
// keyed list statement with the name status bar panel 2 gives it, the time
// zones, the lists the collector and portfolio choosers offer, and the kinds
// of account search. No windows here.

#include "core/Keywords.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace th {

namespace lists {
// Panel 2 texts of the choices that have a fixed name; a portfolio, a
// collector or a time zone is named by itself.
inline const QString All = QStringLiteral("ALL");
inline const QString NumericSort = QStringLiteral("Numeric Sort");
inline const QString AlphaSort = QStringLiteral("Alpha Sort");
inline const QString HighToLowBalance = QStringLiteral("High to Low Balance");
inline const QString OldestDate = QStringLiteral("Oldest Date");
// The portfolio that stands for every account outside QXCOUT03.
inline const QString AllButQxcout03 = QStringLiteral("QXCOUT15");
inline const QString Qxcout03 = QStringLiteral("QXCOUT03");

} // namespace lists

// A choice of accounts: the statement that reads them, and how the list
// shows Balance. Every list reads Balance as stored, so that an edit is
// checked against it and writes it as a number.
struct AccountList {
    TableQuery query;
    // Where the dialect says so, the sorted lists show Balance as a text of
    // eight places with two decimals, right-aligned (format::paddedAmount).
    bool balanceAsText = false;
};

class AccountLists {
public:
    // The lists of the database kind the dialect speaks for.
    explicit AccountLists(const Dialect& dialect);

    // The account list's columns, in the order of its statements.
    static const QStringList& columns();
    // Every account in the table's order, Balance as stored.
    static TableQuery allAccounts();

    AccountList all() const;              // every account, in the table's order
    AccountList numericSort() const;      // by account number
    AccountList alphaSort() const;        // by company
    AccountList highToLowBalance() const; // largest balance first
    AccountList oldestDate() const;       // worked accounts, longest unworked first
    // One portfolio by account number; QXCOUT15 stands for every portfolio
    // but QXCOUT03.
    AccountList portfolio(const QString& com) const;
    AccountList collector(const QString& colid) const;
    // The accounts of the zone's states by account number; nullopt for a
    // name outside the zone table.
    std::optional<AccountList> timeZone(const QString& zone) const;
    // The list every failure returns to: all accounts, Balance as stored.
    static AccountList localAll();

    // The zone names in the order they are offered, and a zone's states.
    static const QStringList& timeZones();
    static QStringList statesOf(const QString& zone);

    // The collectors a chooser offers, in upper case: the identifiers of
    // Collectors on the embedded file, the collectors that occur in Account
    // on the server. Throws DbError.
    QStringList collectors(Connection& c) const;
    // The portfolios that occur in Account, in upper case. Throws DbError.
    static QStringList portfolios(Connection& c);

private:
    AccountList list(bool textBalance) const;

    bool m_textBalance;
    QString m_collectors;
};

// ---- account search

struct SearchKind {
    QString kind;    // keyword of the kind window, "Account Number"
    QString caption; // entry window, "Account Search"
    QString prompt;  // above the entry box
    QString keyword; // keyword of the entry window, "Account Search"
    QString column;  // the column compared; "Address1" is ADDRESS1, then ADDRESS2
};

// The eight kinds in the order they are offered.
const std::array<SearchKind, 8>& searchKinds();
// The kind whose kind keyword, entry keyword or column is the text; nullptr when none.
const SearchKind* searchKindOf(const QString& kindKeywordOrColumn);

namespace search {
// What the account search accepts as a number: digits with an optional sign,
// decimals or exponent, blanks around.
bool isNumber(const QString& text);
// The account number a numeric text names; nullopt when no account can have
// it (a fraction, or outside the range of account numbers).
std::optional<qlonglong> accountNumber(const QString& text);
// What a typed text searches a column of the type for: a date typed
// "mm/dd/yy", an account number, or the text itself; null (which equals
// nothing) for an incomplete or impossible date or number.
QVariant value(ColumnType type, const QString& text);
} // namespace search

} // namespace th
