#pragma once
// A recordset: a list of rows with a current row, moved through and edited
// the way the windows of this program work (first, previous, next, last,
// begin-of-list and end-of-list, bookmarks, find, add, update, delete).
//
// Two ways of holding rows:
//  - over one table with a whole-number key: only the ordered keys are read
//    when the list opens; a row's columns are read when it is shown. A list
//    of a million accounts opens at the speed of the engine and stays small.
//  - everything else: all rows are read at once (short lists, any statement).
//
// Writes are optimistic: an update or delete names the values the row had
// when it was read, and refuses (DbError::Kind::Conflict) when another
// connection changed or removed the row meanwhile; the row then shows what
// the database holds now. Rows of tables without a key are identified by the
// engine's row identity together with those values.

#include "platform/db/Database.h"
#include "platform/db/History.h"

#include <QHash>
#include <QObject>
#include <QVariant>

#include <memory>
#include <vector>

namespace th {

// What a recordset over one table reads.
struct TableQuery {
    QString table;       // a fixed name, or one checked by Dialect::checkedName
    QStringList columns; // "Company", "[Total Charge]", or "expr AS Name" (read-only in checks)
    QString where;       // optional condition, "?" for parameters
    QVariantList params;
    QString orderBy; // optional order
    QString key;     // whole-number key column; empty: the engine's row identity
};

enum class LockType { ReadOnly, Optimistic, BatchOptimistic };

class Recordset : public QObject {
    Q_OBJECT
public:
    using Bookmark = QVariant;
    enum class EditMode { None, Edit, Add };

    // Opens a list over one table (throws DbError).
    Recordset(Connection& c, TableQuery q, LockType lock, QObject* parent = nullptr);
    // A read-only result of any statement, all rows in memory (throws DbError).
    Recordset(Connection& c, const QString& sql, const QVariantList& params,
              QObject* parent = nullptr);
    ~Recordset() override;

    Connection& connection() const { return m_c; }
    LockType lockType() const { return m_lock; }

    // ---- position
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    bool bof() const;
    bool eof() const;
    bool hasCurrent() const;
    // 1-based position of the current row; 0 when there is none.
    int absolutePosition() const;
    void setAbsolutePosition(int position);
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    Bookmark bookmark() const;
    void setBookmark(const Bookmark& b); // throws when the row is no longer in the list

    // ---- columns and values of the current row
    int fieldCount() const { return int(m_names.size()); }
    QString fieldName(int i) const { return m_names.value(i); }
    int fieldIndex(const QString& name) const; // case-insensitive; -1 when absent
    ColumnType fieldType(int i) const;
    QVariant value(int i) const;
    QVariant value(const QString& name) const;
    // Value of any row, for grids; loads it when needed.
    QVariant valueAt(int position, int column) const;
    // The value of the current row as it was read, before what is being
    // typed over it; null for a new row being added.
    QVariant storedValue(const QString& name) const;

    // ---- editing
    EditMode editMode() const { return m_edit.mode; }
    // Changes a value of the current row (starts editing it). A value equal
    // to the one read (as the column's type compares: 1250.5 and "1250.50"
    // are one amount) leaves the column unchanged; only changed columns are
    // written. Columns read through an expression cannot be changed.
    void setValue(int i, const QVariant& v);
    void setValue(const QString& name, const QVariant& v);
    // Starts a new row; it is written by update().
    void addNew();
    // Writes the row being edited or added (batch mode: keeps it pending).
    void update();
    void cancelUpdate();
    // Deletes the current row. Like a cursor, the list then has no current
    // row until the next move, which goes on from where the row stood.
    void deleteCurrent();
    // Batch mode: writes every pending change in one transaction, or none.
    void updateBatch();
    void cancelBatch();
    int pendingCount() const;

    // Searches forward from the current row (or from the first row) for the
    // first row whose column equals the value; returns false and goes past
    // the last row when there is none.
    bool find(const QString& column, const QVariant& value, bool fromFirst = true);

    // The statement that reads the list (its keys, for a keyed list), and
    // the one that reads a row by its identity.
    QString listStatement() const;
    QString rowStatement() const { return m_byIdSql; }

    // Reads the list again and goes to its first row.
    void requery();
    // Reads the current row again from the database.
    void refreshCurrent();

signals:
    // The current row changed: another row, or new values of the same row.
    void currentChanged();
    // A value of the row being edited was set (setValue).
    void valueChanged(int column);
    // The number or order of rows changed.
    void listChanged();

private:
    struct Row {
        QVariant id;
        QVariantList values;
        QVariantList original; // the values as read, while a batch change is pending
        enum State { Clean, Modified, Added } state = Clean;
        bool loaded = false;
        bool gone = false; // removed by another connection
    };
    struct Column {
        QString expr;
        QString name;
        bool plain = true; // a table column: written and compared
    };
    struct Edit {
        EditMode mode = EditMode::None;
        QVariantList original; // the row as read when the edit began (null for a new row)
        QVariantList values;
        std::vector<bool> changed; // differs from the original
    };

    bool keyed() const { return !m_q.key.isEmpty(); }
    QString idColumn() const;
    QString selectList() const;
    void openList();
    void load(int from, int count) const; // keyed: reads rows into the cache
    const Row& rowAt(int position) const;
    Row& mutableRow(int position);
    void requireCurrent() const;
    void go(int position); // writes a pending edit, then moves
    void checkWritable() const;
    QVariant readRow(const QVariant& id, QVariantList& values) const;
    // Reads the row at the position again under its identity; a row that is
    // no longer there is marked gone.
    void reread(int position);
    // A keyed row's key was written anew: the list knows it by the new key.
    void rekey(int position, qint64 key);
    void writeUpdate(const QVariant& id, const QVariantList& original, const QVariantList& values,
                     const std::vector<bool>& changed, QVariant& newId);
    QVariant writeInsert(const QVariantList& values, const std::vector<bool>& changed);
    void writeDelete(const QVariant& id, const QVariantList& original);
    // The history of a row written: a change per column written.
    void recordChanges(ChangeOp op, const QVariant& id, const QVariantList& before,
                       const QVariantList& after, const std::vector<bool>& written);
    [[noreturn]] void conflict(const QVariant& id, const QString& what);
    void reloadAfterConflict();
    void appendRow(const QVariant& id);
    // Batch mode: the positions of the rows added or changed and not yet written.
    std::vector<int> pendingPositions() const;

    Connection& m_c;
    TableQuery m_q;
    LockType m_lock;
    std::vector<Column> m_cols;
    QStringList m_names;
    std::vector<ColumnType> m_types;
    bool m_fromQuery = false;
    QString m_byIdSql, m_pageSql;

    // keyed lists
    std::vector<qint64> m_keys;
    bool m_keysAscending = false; // the list is in key order: positions by binary search
    mutable std::vector<std::pair<qint64, int>> m_positions; // otherwise: built when first needed
    int positionOfKey(qint64 key) const;                     // -1 when the key is not in the list
    mutable QHash<int, Row> m_cache;
    // everything else; a list read from a statement keeps the engine's
    // result and fills a row when it is first read
    std::vector<Row> m_rows;
    std::unique_ptr<ResultRows> m_result;
    std::vector<QVariant> m_deleted; // batch mode: ids and originals of deleted rows
    std::vector<QVariantList> m_deletedOriginals;

    int m_pos = -1;
    bool m_currentDeleted = false;
    Edit m_edit;
    int m_addReturn = -1;    // position to go back to when an add is cancelled
    qint64 m_pendingKey = 0; // keyed batch lists: the last stand-in key of a row not yet written
};

} // namespace th
