#pragma once
// The history of writes (the ChangeLog table): who changed which column of
// which row, when, from which workstation and by which command, with the
// old and the new value as text.
//
// A writer records its changes while its transaction is open; they are
// written with the transaction's commit, just before it (stamped with the
// clock's time then, to the second), and dropped with
// its rollback (a savepoint's rollback drops those recorded after it). So a
// change and its history are stored together or not at all.
//
// The rows are chained: each carries the SHA-256 of its content and of the
// row before it in its chain, so editing or deleting a row breaks the chain.
// Each connection writes a chain of its own (named by workstation, process,
// start time and a random part), of which ChangeChain keeps the first and
// last numbers and the last hash: appending takes no lock another
// workstation waits on, the head is known without reading it back, and a
// chain cut short shows against its record. verify() walks every chain.

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace th {

class Connection;

enum class ChangeOp { Insert, Update, Delete, Summary };

struct Change {
    QString table;
    QString key;    // the row's key, as text
    QString column; // empty for a whole row (insert, delete) or a summary
    QVariant oldValue, newValue;
    ChangeOp op = ChangeOp::Update;
    QVariant account; // the debtor account the row belongs to, when any
};

// Who writes, set once a user has logged on.
struct Actor {
    QString user, role, workstation;
};

class History {
public:
    History();
    ~History();

    void setActor(const Actor& a) { m_actor = a; }
    const Actor& actor() const { return m_actor; }

    // The command whose writes follow, for as long as the scope lives.
    class CommandScope {
    public:
        explicit CommandScope(const QString& command);
        ~CommandScope();
        CommandScope(const CommandScope&) = delete;
        CommandScope& operator=(const CommandScope&) = delete;

    private:
        QString m_outer;
    };
    static QString currentCommand();

    // Off, nothing is recorded: only for measuring what the history costs
    // (the benchmark's edits with and without it). On from the start.
    void setRecording(bool on) { m_recording = on; }

    // Records a change of the connection's open transaction. Throws DbError
    // when no transaction is open: a change is never written without one.
    void record(Change c);
    // A row a statement wrote or deleted whole: a change for each of its
    // columns that holds a value (insert: old null; delete: new null).
    void recordRow(const QString& table, const QString& key, const QStringList& columns,
                   const QVariantList& values, ChangeOp op, const QVariant& account = {});
    // A row a statement updated: a change for each column whose value it
    // changed (compared as valueText() gives them, null apart from empty).
    void recordUpdate(const QString& table, const QString& key, const QStringList& columns,
                      const QVariantList& before, const QVariantList& after,
                      const QVariant& account = {});
    // The changes recorded and not yet written.
    qsizetype pending() const { return qsizetype(m_pending.size()); }

    // A value as the history keeps it: ISO dates and times, numbers as the
    // engine gave them, empty for null (null itself is kept apart).
    static QString valueText(const QVariant& v);
    static QString opText(ChangeOp op);
    // An amount as the history keeps it on every kind ("1250.5", "100"),
    // whatever form the engine or a writer gave it in; other values as they are.
    static QVariant amountValue(const QVariant& v);

    // The name of this connection's chain.
    QString chain() const;

    // What verify() found: all chains hold when broken is empty.
    struct Check {
        qint64 rows = 0;
        qint64 chains = 0;
        QString broken; // the first broken link, for the user
    };
    static Check verify(Connection& c);
    // Only the chains named (a chain no connection writes to any more need
    // not be walked again); rows of chains without a record are not sought.
    static Check verify(Connection& c, const QStringList& chains);

    // The hash of a stored row: SHA-256 (hex) over the previous hash and the
    // row's fields in order, each null kept apart from empty text.
    static QByteArray rowHash(const QByteArray& previous, const QVariantList& fields);
    // The columns rowHash() takes, in its order.
    static const QStringList& hashedColumns();

private:
    friend class Connection;
    // Called by the connection around its transactions.
    void begun(int depth);
    void released();
    void rolledBack(int depth);
    void flush(Connection& c);
    void committed();
    void commitFailed();
    void forgetTransactions();
    // verify() over every chain, or only over those named.
    static Check walk(Connection& c, const std::optional<QStringList>& only);

    Actor m_actor;
    std::vector<Change> m_pending;
    std::vector<size_t> m_marks; // pending size at each savepoint
    mutable QString m_chain;
    // the chain's head once known (committed), and the one being committed
    struct Head {
        qint64 seq = 0;
        QByteArray hash;
    };
    std::optional<Head> m_head, m_committing;
    bool m_tableKnown = false;
    bool m_recording = true;
};

} // namespace th
