/*
 * Keeps the write history. Changes recorded while a transaction is open wait in m_pending, and
 * m_marks holds the pending size at each savepoint level so a rollback can cut them back. flush()
 * writes them as ChangeLog rows just before the commit, each hashed over its fields and the hash
 * of the row before it, and moves the chain's head in ChangeChain. The connection calls these in
 * order: begun() for each level, released() or rolledBack(), flush(), then committed() or
 * commitFailed(). Only committed() makes the flushed head the known m_head, so after a failed
 * commit the next flush reads the head from ChangeChain again. verify() and walk() rebuild every
 * row's hash from its stored columns and check it and the sequence numbers against ChangeChain.
 */
#include "platform/db/History.h"

#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/format/Clock.h"
#include "platform/format/Digest.h"
#include "platform/format/Format.h"

#include <QCoreApplication>
#include <QHash>
#include <QRandomGenerator>
#include <QSysInfo>

namespace th {

namespace {

const QString ChangeLog = QStringLiteral("ChangeLog");
// the hash before a chain's first row
const QByteArray Genesis(64, '0');
// rows written by one statement
constexpr int RowsPerStatement = 32;

// Kept per thread, so a CommandScope on one thread does not change the command stamped by another.
// It is empty when no scope is open.
thread_local QString t_command;

// "INSERT INTO ChangeLog (...) VALUES (?, ...), ..." for so many rows, made
// once for each number of rows.
const QString& insertStatement(int rows) {
    // The cache is thread_local, so the text can be returned by reference without a lock.
    // made[rows] inserts an empty string on first use, which the isEmpty() test below then fills.
    thread_local QHash<int, QString> made;
    QString& sql = made[rows];
    if (sql.isEmpty()) {
        // The 14 hashed columns plus Hash give 15 placeholders per row, in the order flush()
        // appends its parameters: the fields, then the hash.
        const QStringList columns = History::hashedColumns() + QStringList{QStringLiteral("Hash")};
        const QString row =
            u'(' + QStringList(columns.size(), QStringLiteral("?")).join(u", ") + u')';
        // With rows = 2 this gives "... VALUES (?, ..., ?), (?, ..., ?)", one bracketed group per
        // row.
        sql = QStringLiteral("INSERT INTO ChangeLog (%1) VALUES %2")
                  .arg(columns.join(QStringLiteral(", ")), QStringList(rows, row).join(u", "));
    }
    return sql;
}

// A time to the second, as the history keeps and hashes it. Taken apart
// by date and time: a local QDateTime asked for its text or rounded works
// out its zone again each time, which costs more than writing the row.
QString stampText(const QDateTime& t) {
    // Milliseconds are dropped by rebuilding the time from hour, minute and second: 10:15:30.750
    // is written "10:15:30", after the ISO date and a space.
    const QTime time = t.time();
    return t.date().toString(Qt::ISODate) + u' ' +
           QTime(time.hour(), time.minute(), time.second()).toString(Qt::ISODate);
}

} // namespace

History::History() {
    // The host name is taken at construction, so chain() has a workstation even before setActor().
    // setActor() replaces the whole Actor, workstation included.
    m_actor.workstation = QSysInfo::machineHostName();
}

History::~History() = default;

// m_outer keeps the command in force before this scope, so nested scopes restore it in reverse
// order. The destructor writes the thread_local of the thread that runs it.
History::CommandScope::CommandScope(const QString& command) : m_outer(t_command) {
    t_command = command;
}

History::CommandScope::~CommandScope() {
    t_command = m_outer;
}

QString History::currentCommand() {
    return t_command;
}

QString History::valueText(const QVariant& v) {
    // Null gives the same empty text as an empty string. Callers that must keep them apart test
    // isNull() first, as rowHash(), recordUpdate() and flush() do.
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return v.toTime().toString(u"HH:mm:ss");
    case QMetaType::QDateTime:
        return stampText(v.toDateTime());
    case QMetaType::Double:
    case QMetaType::Float:
        // Shortest form that reads back to the same double: 0.1 gives "0.1" and 100.0 gives "100".
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        // Integers and strings go through QVariant::toString(), so an int 1 and a double 1.0 both
        // give "1".
        return v.toString();
    }
}

QVariant History::amountValue(const QVariant& v) {
    // Money::fromValue() decides what counts as an amount; only then is the value replaced by its
    // plain text.
    const std::optional<Money> m = Money::fromValue(v);
    return m ? QVariant(format::plainAmount(*m)) : v;
}

QString History::opText(ChangeOp op) {
    switch (op) {
    case ChangeOp::Insert:
        return QStringLiteral("insert");
    case ChangeOp::Update:
        return QStringLiteral("update");
    case ChangeOp::Delete:
        return QStringLiteral("delete");
    case ChangeOp::Summary:
        return QStringLiteral("summary");
    }
    return {};
}

QString History::chain() const {
    // Built on the first call and kept for the object's life. The workstation is read at that
    // moment, so a later setActor() does not rename the chain. The time is UTC to the second, and
    // the random part is 32 bits as 8 zero-padded hex digits.
    if (m_chain.isEmpty())
        m_chain = QStringLiteral("%1/%2/%3/%4")
                      .arg(m_actor.workstation)
                      .arg(QCoreApplication::applicationPid())
                      .arg(QDateTime::currentDateTimeUtc().toString(u"yyyyMMddHHmmss"))
                      .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    return m_chain;
}

const QStringList& History::hashedColumns() {
    // rowHash(), insertStatement() and walk()'s SELECT all follow this order. Reordering or adding
    // a column makes every stored row fail verify().
    static const QStringList columns = {
        QStringLiteral("Chain"),      QStringLiteral("Seq"),       QStringLiteral("Stamp"),
        QStringLiteral("UserName"),   QStringLiteral("Role"),      QStringLiteral("Workstation"),
        QStringLiteral("Command"),    QStringLiteral("TableName"), QStringLiteral("RowKey"),
        QStringLiteral("ColumnName"), QStringLiteral("OldValue"),  QStringLiteral("NewValue"),
        QStringLiteral("Operation"),  QStringLiteral("Account")};
    return columns;
}

// The length prefix keeps field boundaries apart. The fields "a" and "bc" give "T1:aT2:bc", but
// "ab" and "c" give "T2:abT1:c". An empty text gives "T0:", while null gives "N;".
QByteArray History::rowHash(const QByteArray& previous, const QVariantList& fields) {
    // each field as its length and its text, so that no two rows read alike
    QByteArray bytes = previous;
    for (const QVariant& f : fields) {
        if (f.isNull()) {
            bytes += "N;";
            continue;
        }
        const QByteArray text = valueText(f).toUtf8();
        // The length counts UTF-8 bytes, not characters.
        bytes += 'T' + QByteArray::number(text.size()) + ':' + text;
    }
    return Sha256::hex(bytes);
}

void History::record(Change c) {
    // While recording is off, changes are dropped without a check for an open transaction.
    if (!m_recording)
        return;
    // m_marks is empty when no begun() has come since the last forgetTransactions().
    if (m_marks.empty())
        throw DbError(
            QStringLiteral("A change to %1 was to be written outside a transaction.").arg(c.table));
    m_pending.push_back(std::move(c));
}

void History::recordRow(const QString& table, const QString& key, const QStringList& columns,
                        const QVariantList& values, ChangeOp op, const QVariant& account) {
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // values.value(i) gives a null QVariant when values is shorter than columns, so missing
        // values are skipped like nulls.
        const QVariant& v = values.value(i);
        if (v.isNull())
            continue;
        // An insert puts the value in newValue. Every other op, delete included, puts it in
        // oldValue.
        record({table, key, columns[i], op == ChangeOp::Insert ? QVariant() : v,
                op == ChangeOp::Insert ? v : QVariant(), op, account});
    }
}

void History::recordUpdate(const QString& table, const QString& key, const QStringList& columns,
                           const QVariantList& before, const QVariantList& after,
                           const QVariant& account) {
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QVariant &o = before.value(i), &n = after.value(i);
        // A column is skipped when both values are null, or both are non-null with the same text.
        // Null against an empty string is still recorded, since their isNull() differs.
        if (o.isNull() == n.isNull() && valueText(o) == valueText(n))
            continue;
        record({table, key, columns[i], o, n, ChangeOp::Update, account});
    }
}

void History::begun(int depth) {
    // The outermost level drops whatever a previous transaction left behind. Each level then
    // pushes the pending size as its mark. For example, begun(1) pushes 0; after three records,
    // begun(2) pushes 3.
    if (depth == 1) {
        m_pending.clear();
        m_marks.clear();
    }
    m_marks.push_back(m_pending.size());
}

void History::released() {
    // The savepoint's changes stay pending for the enclosing level; only its mark goes.
    if (!m_marks.empty())
        m_marks.pop_back();
}

void History::rolledBack(int depth) {
    // Depth 0, or no marks, means the whole transaction is gone. Otherwise the newest mark is
    // popped and pending is cut back to it. With marks [0, 3] and 5 pending, the rollback leaves
    // 3.
    if (depth == 0 || m_marks.empty()) {
        forgetTransactions();
        return;
    }
    const size_t mark = m_marks.back();
    m_marks.pop_back();
    m_pending.resize(mark);
}

void History::forgetTransactions() {
    m_pending.clear();
    m_marks.clear();
}

void History::flush(Connection& c) {
    // With nothing to write, ChangeChain is untouched. m_committing stays unset, so committed()
    // keeps the current head.
    if (m_pending.empty()) {
        forgetTransactions();
        return;
    }
    // Only a found table is cached. While the table is missing, each flush asks again and drops
    // its changes.
    if (!m_tableKnown) {
        // a database being made or brought up to date has no history yet
        if (!c.tableExists(ChangeLog)) {
            forgetTransactions();
            return;
        }
        m_tableKnown = true;
    }
    const QString name = chain();
    // m_head holds the head after a successful commit. Without it, ChangeChain's row is read;
    // without that row, the chain starts at seq 0 with Genesis.
    bool known = m_head.has_value();
    Head head = m_head.value_or(Head{0, Genesis});
    if (!known) {
        // a chain whose last commit may or may not have happened: as stored
        const ResultSet stored = c.query(
            QStringLiteral("SELECT LastSeq, Head FROM ChangeChain WHERE Chain = ?"), {name});
        if (!stored.rows.empty()) {
            known = true;
            head = {stored.rows.front().value(0).toLongLong(),
                    stored.rows.front().value(1).toString().toLatin1()};
        }
    }
    // This decides below between inserting the chain's ChangeChain row and updating it.
    const bool registered = known;

    // one time for the transaction's changes: when they were written
    const QString stamp = stampText(clock().now());
    const QString command = currentCommand();
    // Stored values are the same valueText() strings that rowHash() hashes, with null kept as
    // null.
    const auto text = [](const QVariant& v) {
        return v.isNull() ? QVariant() : QVariant(valueText(v));
    };
    // Empty actor fields, keys and columns are stored as null, and the hash sees the same nulls.
    const auto orNull = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    const QVariant user = orNull(m_actor.user), role = orNull(m_actor.role),
                   workstation = orNull(m_actor.workstation), by = orNull(command);
    // where the engine takes a write inside WITH, the chain's record moves
    // with the last rows in one statement
    const bool together = registered && c.dialect().writesInWith();
    QVariantList params;
    int rows = 0;
    for (size_t i = 0; i < m_pending.size(); ++i) {
        const Change& ch = m_pending[i];
        bool whole = false;
        // The account is stored only when it converts to a whole number; otherwise it is null.
        const qlonglong account = ch.account.toLongLong(&whole);
        // The sequence continues from the head, so a new chain's first row is 1. The order must
        // match hashedColumns().
        const QVariantList fields = {name,
                                     ++head.seq,
                                     stamp,
                                     user,
                                     role,
                                     workstation,
                                     by,
                                     ch.table,
                                     orNull(ch.key),
                                     orNull(ch.column),
                                     text(ch.oldValue),
                                     text(ch.newValue),
                                     opText(ch.op),
                                     whole ? QVariant(account) : QVariant()};
        head.hash = rowHash(head.hash, fields);
        params += fields;
        params += QString::fromLatin1(head.hash);
        const bool last = i + 1 == m_pending.size();
        // With 70 pending changes, statements of 32, 32 and 6 rows are sent. Only the last one
        // carries the chain update when together is set.
        if (++rows == RowsPerStatement || last) {
            if (last && together) {
                // The WITH's three placeholders come before the rows' placeholders, so their
                // values are put in front. head now holds the last row's number and hash.
                params = QVariantList{head.seq, QString::fromLatin1(head.hash), name} + params;
                c.exec(QStringLiteral("WITH chain AS (UPDATE ChangeChain SET LastSeq = ?, Head = ? "
                                      "WHERE Chain = ?) ") +
                           insertStatement(rows),
                       params);
            } else {
                c.exec(insertStatement(rows), params);
            }
            params.clear();
            rows = 0;
        }
    }
    if (!registered)
        c.exec(QStringLiteral("INSERT INTO ChangeChain (Chain, Workstation, UserName, Started, "
                              "FirstSeq, FirstPrevious, LastSeq, Head) VALUES (?, ?, ?, ?, 1, ?, "
                              "?, ?)"),
               {name, m_actor.workstation, m_actor.user, stamp, QString::fromLatin1(Genesis),
                head.seq, QString::fromLatin1(head.hash)});
    else if (!together)
        c.exec(QStringLiteral("UPDATE ChangeChain SET LastSeq = ?, Head = ? WHERE Chain = ?"),
               {head.seq, QString::fromLatin1(head.hash), name});
    // This becomes m_head only in committed(). The pending changes are already written, so they
    // are dropped now.
    m_committing = head;
    forgetTransactions();
}

void History::committed() {
    if (m_committing)
        m_head = std::exchange(m_committing, std::nullopt);
}

void History::commitFailed() {
    // whether the server kept the commit is not known: read the head again
    m_committing.reset();
    m_head.reset();
    forgetTransactions();
}

History::Check History::verify(Connection& c) {
    return walk(c, std::nullopt);
}

History::Check History::verify(Connection& c, const QStringList& chains) {
    // An empty list gives a zero Check and runs no query, rather than walking every chain.
    if (chains.isEmpty())
        return {};
    return walk(c, chains);
}

History::Check History::walk(Connection& c, const std::optional<QStringList>& only) {
    // ChangeChain's records are loaded first. ChangeLog is then read once, ordered by Chain and
    // Seq, and the walk stops at the first break.
    Check check;
    QString where;
    QVariantList params;
    if (only) {
        where = QStringLiteral(" WHERE Chain IN (%1)")
                    .arg(QStringLiteral("?, ").repeated(only->size()).chopped(2));
        for (const QString& name : *only)
            params << name;
    }
    struct Record {
        // The defaults describe an empty chain (last below first). seen is set once any of its
        // rows is read.
        qint64 firstSeq = 1, lastSeq = 0;
        QByteArray firstPrevious, head;
        bool seen = false;
    };
    QHash<QString, Record> chains;
    c.forEachRow(QStringLiteral("SELECT Chain, FirstSeq, FirstPrevious, LastSeq, Head FROM "
                                "ChangeChain") +
                     where,
                 params, [&](const QVariantList& r) {
                     chains.insert(r[0].toString(),
                                   Record{r[1].toLongLong(), r[3].toLongLong(),
                                          r[2].toString().toLatin1(), r[4].toString().toLatin1()});
                     return true;
                 });
    // This counts ChangeChain records, not chains found in ChangeLog.
    check.chains = chains.size();

    QString current;
    Record* record = nullptr;
    qint64 expected = 0;
    QByteArray previous;
    const auto chainEnds = [&]() {
        // After a chain's last row, expected - 1 is the last number read and previous is the last
        // hash. Both must equal the record. Only the first break is kept.
        if (record && check.broken.isEmpty() &&
            (expected - 1 != record->lastSeq || previous != record->head))
            check.broken = QStringLiteral("The chain %1 ends at number %2; its record says %3: "
                                          "rows at its end are missing or were changed.")
                               .arg(current)
                               .arg(expected - 1)
                               .arg(record->lastSeq);
    };
    const QString select =
        QStringLiteral("SELECT ID, %1, Hash FROM ChangeLog%2 ORDER BY Chain, Seq")
            .arg(hashedColumns().join(QStringLiteral(", ")), where);
    c.forEachRow(select, params, [&](const QVariantList& r) {
        ++check.rows;
        const qint64 id = r[0].toLongLong();
        const QString name = r[1].toString();
        const qint64 seq = r[2].toLongLong();
        // A new chain name means the previous chain has ended and is checked first.
        if (name != current) {
            chainEnds();
            if (!check.broken.isEmpty())
                return false;
            current = name;
            const auto it = chains.find(name);
            if (it == chains.end()) {
                check.broken = QStringLiteral("History row %1 belongs to the chain %2, of which "
                                              "there is no record.")
                                   .arg(id)
                                   .arg(name);
                return false;
            }
            record = &*it;
            record->seen = true;
            expected = record->firstSeq;
            previous = record->firstPrevious;
        }
        // Any gap or repeat in the numbers breaks the chain here.
        if (seq != expected) {
            check.broken = QStringLiteral("History row %1 is number %2 of the chain %3; number "
                                          "%4 is missing.")
                               .arg(id)
                               .arg(seq)
                               .arg(name)
                               .arg(expected);
            return false;
        }
        // This matches only while the values read back give the same valueText() as the text
        // written. A timestamp read as a QDateTime gives stampText()'s form again.
        const QByteArray hash = rowHash(previous, r.mid(1, hashedColumns().size()));
        if (hash != r.last().toString().toLatin1()) {
            check.broken = QStringLiteral("History row %1 (number %2 of the chain %3) was changed: "
                                          "its hash does not match its content.")
                               .arg(id)
                               .arg(seq)
                               .arg(name);
            return false;
        }
        previous = hash;
        ++expected;
        return true;
    });
    // The last chain read has no following row to trigger its end check.
    chainEnds();
    if (check.broken.isEmpty())
        for (auto it = chains.cbegin(); it != chains.cend(); ++it)
            if (!it->seen && it->lastSeq >= it->firstSeq) {
                check.broken = QStringLiteral("Every row of the chain %1 (numbers %2 to %3) is "
                                              "missing.")
                                   .arg(it.key())
                                   .arg(it->firstSeq)
                                   .arg(it->lastSeq);
                break;
            }
    return check;
}

} // namespace th
