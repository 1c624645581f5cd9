/*
 * Keeps a scrollable list of rows from one table, or from a free SQL query, on a Connection, with
 * a current position, an edit buffer and optional batched writes. A keyed list holds only the keys
 * of its rows and reads rows on demand into m_cache by position, a page at a time. A list without
 * a key, or one from a query, holds every Row in m_rows. Edits go through setValue or addNew into
 * m_edit and are checked and written by update(); under BatchOptimistic they are instead kept on
 * the rows until updateBatch writes deletions, then changes and inserts, in one transaction. Each
 * write first checks that the row still holds the values first read, and records every written
 * column in the connection's history.
 */
#include "platform/db/Recordset.h"
#include "platform/db/Dialect.h"
#include "platform/format/Format.h"

#include <QLocale>

#include <algorithm>
#include <optional>

namespace th {

namespace {

// Also the number of placeholders in m_pageSql: every page read pads its key list to this length,
// so one statement text serves all reads.
const int PageSize = 64; // rows read at once for grids
// Once m_cache holds more rows than this, load() drops its Clean rows before reading more; Added
// and Modified rows are kept, so pending batch changes survive.
const int CacheLimit = 4096;

QString noCurrentRow() {
    return QStringLiteral("There is no current record: the list is empty, or the record was "
                          "deleted.");
}

// "[Total Charge]" -> "Total Charge"; "Company" -> "Company"
QString bareName(const QString& expr) {
    QString n = expr.trimmed();
    if (n.startsWith(u'[') && n.endsWith(u']'))
        n = n.mid(1, n.size() - 2);
    return n;
}

// The table's name as the history keeps it: without the quotes a name
// made at run time has.
QString tableName(const QString& table) {
    const QString n = bareName(table);
    // Brackets are stripped first, then outer double quotes, and a doubled quote inside stands for
    // one: "My ""Big"" Table" in quotes gives My "Big" Table.
    if (n.size() >= 2 && n.startsWith(u'"') && n.endsWith(u'"'))
        return n.mid(1, n.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return n;
}

// Runs a write and its history in the caller's transaction, else in one of its own.
template <class Write> auto withHistory(Connection& c, Write write) {
    // When a transaction is already open (updateBatch opens one), the write and its history join
    // it and commit or fail with it.
    if (c.transactionDepth() > 0)
        return write();
    Transaction t(c);
    // If write() throws, commit() is not reached.
    auto result = write();
    t.commit();
    return result;
}

// A column of the table itself ("Company", "[Total Charge]"), not an expression.
bool isPlainName(const QString& expr) {
    // A bracketed name counts as plain only when no ']' stands inside the brackets, so "[a] + [b]"
    // is treated as an expression.
    if (expr.startsWith(u'[') && expr.endsWith(u']') &&
        !expr.mid(1, expr.size() - 2).contains(u']'))
        return true;
    // Otherwise only letters, digits and underscores qualify: "Company" and "Total_1" are plain,
    // "Qty*2" is not.
    return !expr.isEmpty() && std::all_of(expr.begin(), expr.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == u'_';
    });
}

// Where " AS " (any case, with blanks around) stands last in a column; -1 when nowhere.
int lastAs(const QString& col) {
    // Starts at size-4 so that i+3 is the last character, and stops before 0 so a leading " AS" is
    // not taken. Scanning downward finds the last match. Example: "Price * Qty AS Total" gives 11,
    // so the expression is "Price * Qty" and the name is "Total".
    for (int i = int(col.size()) - 4; i > 0; --i)
        if (col[i].isSpace() && col[i + 3].isSpace() &&
            col.mid(i + 1, 2).compare(QLatin1String("as"), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Equality as the engine would see it for the values this layer returns.
bool sameData(const QVariant& a, const QVariant& b) {
    // A null equals only another null.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const auto numeric = [](const QVariant& v) {
        const int t = v.typeId();
        return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::Double ||
               t == QMetaType::Float || t == QMetaType::UInt || t == QMetaType::ULongLong;
    };
    // When either side is numeric, both are compared as doubles, so 12 equals "12.0". Text that
    // does not convert, such as "abc" against 5, is never equal.
    if (numeric(a) || numeric(b)) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        return okA && okB && x == y;
    }
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return a == b;
}

// An exact number in one text form, so that "0012.50", "12.5" and the
// floating 12.5 read alike; nullopt for what is not a plain decimal.
std::optional<QString> decimalForm(const QVariant& v) {
    QString t;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // Whole numbers are already in normal form and skip the checks below.
        return QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // Shortest fixed notation of the double, so 12.5 becomes "12.5" with no exponent for the
        // digit check to refuse.
        t = QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
        break;
    default:
        t = v.toString().trimmed();
    }
    QString sign;
    // A '+' is dropped; a '-' is kept apart from the digits and put back at the end.
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        sign = t.startsWith(u'-') ? QStringLiteral("-") : QString();
        t.remove(0, 1);
    }
    const qsizetype dot = t.indexOf(u'.');
    QString whole = dot < 0 ? t : t.left(dot);
    QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    const auto digitsOnly = [](const QString& s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    // Refuses a bare "." or "-", and anything holding other characters, such as "1e3" or "12,5".
    if ((whole.isEmpty() && frac.isEmpty()) || !digitsOnly(whole) || !digitsOnly(frac))
        return std::nullopt;
    // Leading zeros go but one digit remains: "0012" gives "12", and "000" gives "0".
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    while (frac.endsWith(u'0'))
        frac.chop(1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    // Minus zero reads as zero: "-0.00" gives "0". A missing whole part becomes 0, so ".50" gives
    // "0.5".
    if (whole == u"0" && frac.isEmpty())
        sign.clear();
    return sign + whole + (frac.isEmpty() ? QString() : u'.' + frac);
}

// Whether a value typed or set for a column is the value it already holds,
// as the column's type compares them: an unchanged column is not written.
bool sameValue(const QVariant& a, const QVariant& b, ColumnType type) {
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    switch (type) {
    case ColumnType::Integer:
    case ColumnType::Number: {
        // Numbers compare by decimalForm, so a stored 12.5 and a typed "12.50" are the same value.
        // If either side is not a plain decimal, the generic comparison below decides.
        const auto x = decimalForm(a), y = decimalForm(b);
        if (x && y)
            return *x == *y;
        break;
    }
    case ColumnType::Bool:
        // Bool columns compare by truth value, so 1 and true match.
        return a.toBool() == b.toBool();
    default:
        break;
    }
    // Outside these cases, values of different types never match.
    if (a.typeId() == b.typeId())
        return a == b;
    return a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString
               ? a.toString() == b.toString()
               : false;
}

} // namespace

// ---------------------------------------------------------------- opening

Recordset::Recordset(Connection& c, TableQuery q, LockType lock, QObject* parent)
    : QObject(parent), m_c(c), m_q(std::move(q)), m_lock(lock) {
    // Each select column is split into the expression and the name it is shown under. A column
    // with " AS " is never plain, so setValue refuses it and writes skip it.
    for (const QString& col : m_q.columns) {
        Column k;
        const int as = lastAs(col);
        if (as >= 0) {
            k.expr = col.left(as).trimmed();
            k.name = bareName(col.mid(as + 4));
            k.plain = false;
        } else {
            k.expr = col.trimmed();
            k.name = bareName(col);
            k.plain = isPlainName(k.expr);
        }
        m_cols.push_back(k);
        m_names << k.name;
    }
    // the statements that read rows by their identity, made once
    m_byIdSql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 = ?")
                    .arg(idColumn(), selectList(), m_q.table);
    // The page statement has PageSize placeholders, "?,?,...,?". Only keyed lists read rows by
    // pages, so other lists never build it.
    if (keyed())
        m_pageSql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (%4)")
                        .arg(idColumn(), selectList(), m_q.table,
                             QStringLiteral("?,").repeated(PageSize).chopped(1));
    openList();
}

// A query-based list is always read-only. m_q.where holds the whole statement, and m_cols stays
// empty, so names and types come from the result.
Recordset::Recordset(Connection& c, const QString& sql, const QVariantList& params, QObject* parent)
    : QObject(parent), m_c(c), m_lock(LockType::ReadOnly), m_fromQuery(true) {
    m_q.where = sql; // kept for requery
    m_q.params = params;
    openList();
}

Recordset::~Recordset() = default;

QString Recordset::idColumn() const {
    // Without a key, the dialect's own row identity names the rows.
    return keyed() ? m_q.key : m_c.dialect().rowIdentity();
}

QString Recordset::selectList() const {
    QStringList exprs;
    // Computed columns get " AS " with the quoted name, so the result columns carry the names the
    // list shows.
    for (const Column& k : m_cols)
        exprs << (k.plain ? k.expr : k.expr + QStringLiteral(" AS ") + m_c.dialect().quote(k.name));
    return exprs.join(QStringLiteral(", "));
}

void Recordset::openList() {
    // a table's list is read before the one shown is dropped: a list that
    // cannot be read again (the server is away) stays as it was
    std::vector<qint64> keys;
    ResultSet rs;
    // A keyed list reads only its keys here, and rows come later through load(); a table without a
    // key reads identities and values in one statement.
    if (!m_fromQuery) {
        if (keyed())
            keys = m_c.loadKeys(listStatement(), m_q.params);
        else
            rs = m_c.query(listStatement(), m_q.params);
    }
    m_keys.clear();
    m_cache.clear();
    m_rows.clear();
    m_deleted.clear();
    m_deletedOriginals.clear();
    m_edit = {};
    m_currentDeleted = false;

    // For a query, m_rows gets one empty Row per result row; rowAt converts each one the first
    // time it is asked for.
    if (m_fromQuery) {
        m_result.reset(); // the old result goes before the new one is read
        m_result = m_c.queryRows(m_q.where, m_q.params);
        m_names = m_result->columns;
        m_types = m_result->types;
        m_rows.resize(size_t(m_result->rowCount())); // filled when read
    } else if (keyed()) {
        m_keys = std::move(keys);
        m_positions.clear();
        // Ascending keys let positionOfKey binary-search m_keys directly instead of building an
        // index.
        m_keysAscending = std::is_sorted(m_keys.begin(), m_keys.end());
    } else {
        // The first result column is the row identity, so types and values are taken from the
        // second column on.
        m_types.assign(rs.types.begin() + 1, rs.types.end());
        m_rows.reserve(rs.rows.size());
        for (QVariantList& values : rs.rows) {
            const QVariant id = values.takeFirst();
            m_rows.push_back(Row{id, std::move(values), {}, Row::Clean, true, false});
        }
    }
    // A non-empty list starts on its first row; -1 is the before-first position.
    m_pos = recordCount() > 0 ? 0 : -1;
    emit listChanged();
    emit currentChanged();
}

QString Recordset::listStatement() const {
    if (m_fromQuery)
        return m_q.where;
    // A keyed list selects only its key column; a list without a key selects the identity followed
    // by every column.
    QString sql =
        keyed() ? QStringLiteral("SELECT %1 FROM %2").arg(m_q.key, m_q.table)
                : QStringLiteral("SELECT %1, %2 FROM %3").arg(idColumn(), selectList(), m_q.table);
    if (!m_q.where.isEmpty())
        sql += QStringLiteral(" WHERE ") + m_q.where;
    if (!m_q.orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + m_q.orderBy;
    return sql;
}

void Recordset::requery() {
    // A requery discards an unsaved edit rather than writing it, and openList also drops pending
    // batch deletions and changes.
    if (m_edit.mode != EditMode::None)
        cancelUpdate();
    openList();
}

// ---------------------------------------------------------------- rows

int Recordset::recordCount() const {
    return keyed() ? int(m_keys.size()) : int(m_rows.size());
}

void Recordset::load(int from, int count) const {
    // keyed lists only: read rows [from, from+count) that are not cached yet
    QVariantList ids;
    // Only positions not already cached are read, so a cached row is kept as it is, even if the
    // database has changed since.
    for (int p = from; p < from + count && p < int(m_keys.size()); ++p)
        if (!m_cache.contains(p))
            ids << qlonglong(m_keys[p]);
    if (ids.isEmpty())
        return;
    if (m_cache.size() > CacheLimit) {
        for (auto it = m_cache.begin(); it != m_cache.end();)
            it = it->state == Row::Clean ? m_cache.erase(it) : std::next(it);
    }
    QHash<qint64, QVariantList> found;
    auto take = [&](const QVariantList& row) {
        QVariantList values = row;
        const qint64 id = values.takeFirst().toLongLong();
        found.insert(id, std::move(values));
        return true;
    };
    std::vector<ColumnType> types;
    // A single row uses the by-identity statement instead of a padded page.
    if (ids.size() == 1) {
        ResultSet rs = m_c.query(m_byIdSql, ids);
        types = rs.types;
        for (const QVariantList& r : rs.rows)
            take(r);
    } else {
        // one statement text for every page: pad the list with its last key
        while (ids.size() < PageSize)
            ids << ids.last();
        ResultSet rs = m_c.query(m_pageSql, ids);
        types = rs.types;
        for (const QVariantList& r : rs.rows)
            take(r);
    }
    // The first rows read also fill m_types, skipping the identity column; const_cast is needed
    // because reads happen from const accessors.
    if (m_types.empty() && types.size() > 1)
        const_cast<Recordset*>(this)->m_types.assign(types.begin() + 1, types.end());
    for (int p = from; p < from + count && p < int(m_keys.size()); ++p) {
        if (m_cache.contains(p))
            continue;
        Row r;
        r.id = qlonglong(m_keys[p]);
        r.loaded = true;
        // Rows come back in any order and are matched to positions by key.
        if (auto it = found.find(m_keys[p]); it != found.end()) {
            r.values = *it;
        } else {
            r.gone = true; // removed by another connection since the list was read
            // One null per column, so values.value(i) still answers for every column of a gone
            // row.
            for (int i = 0; i < int(m_cols.size()); ++i)
                r.values << QVariant();
        }
        m_cache.insert(p, std::move(r));
    }
}

const Recordset::Row& Recordset::rowAt(int position) const {
    if (!keyed()) {
        const Row& r = m_rows[position];
        // A query row is converted from m_result on first access and then stays filled.
        if (!r.loaded && m_result) {
            Row& filled = const_cast<Row&>(r);
            for (int c = 0; c < int(m_names.size()); ++c)
                filled.values << m_result->value(position, c);
            filled.loaded = true;
        }
        return r;
    }
    auto it = m_cache.constFind(position);
    if (it == m_cache.constEnd()) {
        // load() adds an entry for every in-range position it is asked for, found or gone, so the
        // second lookup hits.
        load(position, 1);
        it = m_cache.constFind(position);
    }
    return *it;
}

Recordset::Row& Recordset::mutableRow(int position) {
    // rowAt loads the row first, so m_cache[] returns the existing entry rather than creating a
    // default one.
    rowAt(position);
    return keyed() ? m_cache[position] : m_rows[position];
}

// Returns the row's identity, with values holding the columns after it; a null identity means the
// row no longer exists.
QVariant Recordset::readRow(const QVariant& id, QVariantList& values) const {
    values.clear();
    ResultSet rs = m_c.query(m_byIdSql, {id});
    if (rs.rows.empty())
        return {};
    values = rs.rows.front();
    return values.takeFirst();
}

void Recordset::refreshCurrent() {
    requireCurrent();
    if (m_fromQuery)
        return;
    // Any batch change pending on this row is discarded: the state goes back to Clean and the row
    // shows the database's values.
    Row& r = mutableRow(m_pos);
    QVariantList values;
    const QVariant id = readRow(r.id, values);
    if (id.isNull()) {
        r.gone = true;
        for (QVariant& v : r.values)
            v = QVariant();
    } else {
        r.values = values;
        r.gone = false;
    }
    r.state = Row::Clean;
    r.original.clear();
    emit currentChanged();
}

// ---------------------------------------------------------------- position

bool Recordset::bof() const {
    // m_pos is -1 before the first row and recordCount() after the last; find leaves it there on a
    // miss.
    return recordCount() == 0 || m_pos < 0;
}
bool Recordset::eof() const {
    return recordCount() == 0 || m_pos >= recordCount();
}

bool Recordset::hasCurrent() const {
    // While adding, the new row is current even in an empty list. A row just deleted is not
    // current until the list moves.
    return m_edit.mode == EditMode::Add || (!bof() && !eof() && !m_currentDeleted);
}

int Recordset::absolutePosition() const {
    // One-based; 0 when there is no current row or a row is being added.
    return hasCurrent() && m_edit.mode != EditMode::Add ? m_pos + 1 : 0;
}

void Recordset::requireCurrent() const {
    if (!hasCurrent())
        throw DbError(noCurrentRow(), DbError::Kind::NoCurrentRow);
}

void Recordset::go(int position) {
    // Moving saves an open edit first; if update throws, the list does not move.
    if (m_edit.mode != EditMode::None)
        update();
    // the row is read before the list moves to it: a move that cannot read
    // it (the server is away) fails and leaves the list where it was
    if (position >= 0 && position < recordCount())
        rowAt(position);
    m_currentDeleted = false;
    m_pos = position;
    emit currentChanged();
}

void Recordset::moveFirst() {
    if (recordCount() == 0)
        throw DbError(noCurrentRow(), DbError::Kind::NoCurrentRow);
    go(0);
}

void Recordset::moveLast() {
    if (recordCount() == 0)
        throw DbError(noCurrentRow(), DbError::Kind::NoCurrentRow);
    go(recordCount() - 1);
}

void Recordset::moveNext() {
    if (eof())
        throw DbError(noCurrentRow(), DbError::Kind::NoCurrentRow);
    // after a delete the row that followed already stands at this position
    go(m_currentDeleted ? m_pos : m_pos + 1);
}

void Recordset::movePrevious() {
    if (bof())
        throw DbError(noCurrentRow(), DbError::Kind::NoCurrentRow);
    go(m_pos - 1);
}

void Recordset::setAbsolutePosition(int position) {
    // One-based: position 1 is index 0.
    if (position < 1 || position > recordCount())
        throw DbError(QStringLiteral("Position %1 is outside the list.").arg(position));
    go(position - 1);
}

Recordset::Bookmark Recordset::bookmark() const {
    requireCurrent();
    // A query list has no identities, so its bookmark is the position itself.
    if (m_fromQuery)
        return m_pos;
    return keyed() ? QVariant(qlonglong(m_keys[m_pos])) : m_rows[m_pos].id;
}

void Recordset::setBookmark(const Bookmark& b) {
    int found = -1;
    if (m_fromQuery) {
        found = b.toInt() < recordCount() ? b.toInt() : -1;
    } else if (keyed()) {
        // A keyed bookmark is the key, found wherever the row now stands in the list.
        found = positionOfKey(b.toLongLong());
    } else {
        // A list without a key is searched row by row for the identity.
        for (int i = 0; i < int(m_rows.size()) && found < 0; ++i)
            if (m_rows[i].id == b)
                found = i;
    }
    if (found < 0)
        throw DbError(QStringLiteral("The bookmarked record is no longer in the list."));
    go(found);
}

// ---------------------------------------------------------------- values

int Recordset::fieldIndex(const QString& name) const {
    // The comparison ignores case, and the first match wins.
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

ColumnType Recordset::fieldType(int i) const {
    // While the types are unknown, a query that matches no row still reports the column types. It
    // lists the columns without the identity, so the indices line up with the fields.
    if (m_types.empty() && !m_fromQuery) {
        const ResultSet rs =
            m_c.query(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(selectList(), m_q.table));
        const_cast<Recordset*>(this)->m_types = rs.types;
    }
    // An index outside the known columns reads as Other.
    return i >= 0 && i < int(m_types.size()) ? m_types[i] : ColumnType::Other;
}

QVariant Recordset::value(int i) const {
    if (i < 0 || i >= fieldCount())
        throw DbError(QStringLiteral("Item cannot be found: column %1.").arg(i));
    // While editing or adding, values come from the edit buffer, so the unsaved value is what is
    // seen.
    if (m_edit.mode != EditMode::None)
        return m_edit.values[i];
    requireCurrent();
    return rowAt(m_pos).values.value(i);
}

QVariant Recordset::value(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Item cannot be found: column %1.").arg(name));
    return value(i);
}

QVariant Recordset::valueAt(int position, int column) const {
    if (position < 0 || position >= recordCount())
        return {};
    // A grid sees the current row's unsaved edit; rows being added are not at any position yet.
    if (position == m_pos && m_edit.mode == EditMode::Edit)
        return m_edit.values.value(column);
    // A cache miss reads a page of PageSize rows from this position on, so a scrolling grid costs
    // one statement per page.
    if (keyed() && !m_cache.contains(position))
        load(position, PageSize);
    // a total or a search reads one column of a long list: the rest of the
    // row stays unconverted
    if (m_result && !m_rows[position].loaded)
        return m_result->value(position, column);
    return rowAt(position).values.value(column);
}

QVariant Recordset::storedValue(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Item cannot be found: column %1.").arg(name));
    // During an edit, this is the value as read when the edit began.
    if (m_edit.mode != EditMode::None)
        return m_edit.original.value(i);
    requireCurrent();
    return rowAt(m_pos).values.value(i);
}

// ---------------------------------------------------------------- editing

void Recordset::checkWritable() const {
    if (m_lock == LockType::ReadOnly || m_fromQuery)
        throw DbError(QStringLiteral("The list is read-only."));
}

void Recordset::setValue(int i, const QVariant& v) {
    checkWritable();
    if (i < 0 || i >= fieldCount())
        throw DbError(QStringLiteral("Item cannot be found: column %1.").arg(i));
    if (!m_cols[i].plain)
        throw DbError(QStringLiteral("The column %1 is computed from the table and cannot be "
                                     "changed.")
                          .arg(m_names[i]));
    // The first setValue on a row opens an edit holding both the row as read and a working copy.
    if (m_edit.mode == EditMode::None) {
        requireCurrent();
        const Row& r = rowAt(m_pos);
        if (r.gone)
            throw DbError(QStringLiteral("This record was deleted by another user."),
                          DbError::Kind::Conflict);
        m_edit.mode = EditMode::Edit;
        m_edit.original = r.values;
        m_edit.values = r.values;
        m_edit.changed.assign(m_cols.size(), false);
    }
    m_edit.values[i] = v;
    // The flag is recomputed on each set, so typing back the stored value clears it and update()
    // writes nothing for that column. Example: stored 12.5 and typed "12.50" on a Number column
    // gives unchanged.
    m_edit.changed[i] = !sameValue(m_edit.original.value(i), v, fieldType(i));
    emit valueChanged(i);
}

void Recordset::setValue(const QString& name, const QVariant& v) {
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Item cannot be found: column %1.").arg(name));
    setValue(i, v);
}

void Recordset::addNew() {
    checkWritable();
    // An open edit is saved first.
    if (m_edit.mode != EditMode::None)
        update();
    // Remembered so that cancelUpdate can return to where the list stood.
    m_addReturn = m_pos;
    m_edit.mode = EditMode::Add;
    m_edit.original = QVariantList();
    for (int i = 0; i < int(m_cols.size()); ++i)
        m_edit.original << QVariant();
    // All columns start null and unchanged; writeInsert leaves such columns to the table's
    // defaults.
    m_edit.values = m_edit.original;
    m_edit.changed.assign(m_cols.size(), false);
    emit currentChanged();
}

void Recordset::cancelUpdate() {
    const bool adding = m_edit.mode == EditMode::Add;
    m_edit = {};
    if (adding)
        m_pos = m_addReturn;
    emit currentChanged();
}

void Recordset::appendRow(const QVariant& id) {
    if (keyed()) {
        const qint64 key = id.toLongLong();
        // Keys stay known as ascending only while each new key is larger than the last: [3,8] plus
        // 9 stays ascending, plus 5 does not.
        m_keysAscending = m_keysAscending && (m_keys.empty() || m_keys.back() < key);
        m_keys.push_back(key);
        // Emptying m_positions makes positionOfKey rebuild its index on the next lookup.
        m_positions.clear();
    } else {
        Row r;
        r.id = id;
        r.loaded = true;
        m_rows.push_back(std::move(r));
    }
}

namespace {
// Why a value set into a column cannot be stored there: text that does not
// read as the column's type ("The AirbillDate "8/32/2004" is not a date.");
// empty when it fits. Values that read as their type are no longer text.
QString typeProblem(const QString& column, ColumnType type, const QVariant& v) {
    // Only text is checked; a null, or a value already of another type, passes.
    if (v.isNull() || v.typeId() != QMetaType::QString)
        return {};
    const QString text = v.toString();
    const auto refused = [&](const char* what) {
        return QStringLiteral("The %1 \"%2\" is not %3.").arg(column, text, QLatin1String(what));
    };
    switch (type) {
    case ColumnType::Date:
    case ColumnType::DateTime:
        // fromDisplay hands back text when it cannot read it as the type, and that is taken as a
        // refusal.
        if (format::fromDisplay(text, type).typeId() == QMetaType::QString)
            return refused("a date");
        break;
    case ColumnType::Time:
        if (!format::parseTime(text).isValid())
            return refused("a time of day");
        break;
    case ColumnType::Integer:
        if (format::fromDisplay(text, type).typeId() == QMetaType::QString)
            return refused("a whole number");
        break;
    case ColumnType::Number:
        if (!Money::parse(text))
            return refused("an amount");
        break;
    default:
        break;
    }
    return {};
}
} // namespace

void Recordset::update() {
    if (m_edit.mode == EditMode::None)
        return;
    checkWritable();
    // a value that does not fit its column is refused before anything is
    // written, on every kind alike (the embedded file would keep any text)
    for (int i = 0; i < fieldCount(); ++i) {
        if (!m_edit.changed.at(size_t(i)))
            continue;
        // Only changed columns are checked, so an odd stored value does not block an edit of
        // another column.
        if (const QString refused = typeProblem(fieldName(i), fieldType(i), m_edit.values.at(i));
            !refused.isEmpty())
            throw DbError(refused);
    }
    // A copy, because m_edit is cleared before the writes finish, and also on a conflict.
    Edit edit = m_edit;
    if (m_lock == LockType::BatchOptimistic) {
        // keep the change; it is written by updateBatch()
        if (edit.mode == EditMode::Add) {
            Row r;
            r.values = edit.values;
            r.state = Row::Added;
            r.loaded = true;
            if (keyed()) {
                // a keyed list knows the new row by a stand-in key until it is written
                r.id = qlonglong(--m_pendingKey);
                appendRow(r.id);
                m_pos = recordCount() - 1;
                // The row is cached at its position, so pendingPositions finds it as Added.
                m_cache.insert(m_pos, std::move(r));
            } else {
                m_rows.push_back(std::move(r));
                m_pos = int(m_rows.size()) - 1;
            }
            m_currentDeleted = false;
            m_edit = {};
            emit listChanged();
            emit currentChanged();
            return;
        } else {
            Row& r = mutableRow(m_pos);
            // original is taken only on the first real change, so several edits before updateBatch
            // keep the row as first read for the write's check.
            if (r.state == Row::Clean &&
                std::find(edit.changed.begin(), edit.changed.end(), true) != edit.changed.end()) {
                r.original = r.values;
                r.state = Row::Modified;
            }
            r.values = edit.values;
        }
        m_edit = {};
        emit currentChanged();
        return;
    }

    if (edit.mode == EditMode::Add) {
        // The insert returns the new identity, and the row is then read back so that defaults and
        // computed columns show as stored.
        const QVariant id = writeInsert(edit.values, edit.changed);
        m_edit = {};
        appendRow(id);
        m_pos = recordCount() - 1;
        m_currentDeleted = false;
        reread(m_pos);
        emit listChanged();
        emit currentChanged();
        return;
    }

    if (std::find(edit.changed.begin(), edit.changed.end(), true) == edit.changed.end()) {
        m_edit = {};
        emit currentChanged(); // shows the values as stored
        return;                // nothing differs from the row as read: nothing is written
    }
    const QVariant id = mutableRow(m_pos).id;
    QVariant newId;
    try {
        // the check names the row as it was when the edit began
        writeUpdate(id, edit.original, edit.values, edit.changed, newId);
    } catch (const DbError& e) {
        if (e.kind() == DbError::Kind::Conflict) {
            // show what the database holds now; the user's change is dropped
            m_edit = {};
            reloadAfterConflict();
        }
        // Errors other than conflicts keep the edit open, so the user can correct the values and
        // retry.
        throw;
    }
    m_edit = {};
    // newId is the identity the row has after the write; rekey does nothing when it is unchanged.
    if (!newId.isNull()) {
        if (keyed())
            rekey(m_pos, newId.toLongLong()); // the key itself was changed
        else
            mutableRow(m_pos).id = newId;
    }
    reread(m_pos);
    emit currentChanged();
}

void Recordset::reread(int position) {
    Row& r = mutableRow(position);
    QVariantList values;
    // A row that cannot be read back is marked gone and shows nulls.
    if (readRow(r.id, values).isNull()) {
        r.gone = true;
        values.clear();
        for (int i = 0; i < int(m_cols.size()); ++i)
            values << QVariant();
    }
    r.values = values;
}

void Recordset::rekey(int position, qint64 key) {
    if (m_keys[position] == key)
        return;
    m_keys[position] = key;
    m_positions.clear();
    // The list stays marked ascending only if the new key still falls between its neighbours: in
    // [10,20,30], changing 20 to 25 keeps it, while 20 to 35 does not.
    const bool afterPrevious = position == 0 || m_keys[position - 1] < key;
    const bool beforeNext = position + 1 == int(m_keys.size()) || key < m_keys[position + 1];
    m_keysAscending = m_keysAscending && afterPrevious && beforeNext;
    m_cache[position].id = qlonglong(key);
}

QVariant Recordset::writeInsert(const QVariantList& values, const std::vector<bool>& changed) {
    QStringList names, marks;
    QVariantList params;
    for (int i = 0; i < int(m_cols.size()); ++i) {
        // Only columns set to a non-null value are named; the rest take the table's defaults.
        if (!changed[i] || values[i].isNull())
            continue;
        names << (m_cols[i].plain ? m_cols[i].expr : m_c.dialect().quote(m_cols[i].name));
        marks << QStringLiteral("?");
        params << values[i];
    }
    // With no column set, DEFAULT VALUES inserts a row of defaults. RETURNING gives the identity
    // the new row got.
    const QString sql = names.isEmpty()
                            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2")
                                  .arg(m_q.table, idColumn())
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                                  .arg(m_q.table, names.join(u','), marks.join(u','), idColumn());
    return withHistory(m_c, [&] {
        const QVariant id = m_c.scalar(sql, params);
        std::vector<bool> written(m_cols.size());
        for (size_t i = 0; i < m_cols.size(); ++i)
            written[i] = changed[i] && !values[int(i)].isNull();
        recordChanges(ChangeOp::Insert, id, {}, values, written);
        return id;
    });
}

void Recordset::writeUpdate(const QVariant& id, const QVariantList& original,
                            const QVariantList& values, const std::vector<bool>& changed,
                            QVariant& newId) {
    QStringList sets, checks;
    QVariantList params, checkParams;
    for (int i = 0; i < int(m_cols.size()); ++i) {
        const Column& k = m_cols[i];
        // SET covers the changed plain columns. The WHERE checks every plain column against the
        // value first read, so any other writer's change to the row makes the update match
        // nothing.
        if (changed[i] && k.plain) {
            sets << k.expr + QStringLiteral(" = ?");
            params << values[i];
        }
        if (k.plain) {
            checks << m_c.dialect().sameValue(k.expr);
            checkParams << original[i];
        }
    }
    // Parameters follow the order of the placeholders: the SET values, then the identity, then the
    // checked originals.
    params << id;
    params += checkParams;
    QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                      .arg(m_q.table, sets.join(QStringLiteral(", ")), idColumn());
    if (!checks.isEmpty())
        sql += QStringLiteral(" AND ") + checks.join(QStringLiteral(" AND "));
    // RETURNING gives the identity after the write, which can differ from id when the key itself
    // was changed.
    sql += QStringLiteral(" RETURNING ") + idColumn();
    newId = withHistory(m_c, [&] {
        const ResultSet rs = m_c.query(sql, params);
        // No row returned means a check failed or the row is gone. conflict() throws, so nothing
        // below runs and no history is recorded.
        if (rs.rows.empty())
            conflict(id, QStringLiteral("changed"));
        const QVariant stored = rs.rows.front().value(0);
        std::vector<bool> written(m_cols.size());
        for (size_t i = 0; i < m_cols.size(); ++i)
            written[i] = changed[i] && m_cols[i].plain;
        recordChanges(ChangeOp::Update, stored, original, values, written);
        return stored;
    });
}

void Recordset::writeDelete(const QVariant& id, const QVariantList& original) {
    QStringList checks;
    QVariantList params{id};
    for (int i = 0; i < int(m_cols.size()); ++i) {
        if (m_cols[i].plain) {
            checks << m_c.dialect().sameValue(m_cols[i].expr);
            params << original[i];
        }
    }
    QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_q.table, idColumn());
    if (!checks.isEmpty())
        sql += QStringLiteral(" AND ") + checks.join(QStringLiteral(" AND "));
    withHistory(m_c, [&] {
        // exec returns the number of rows deleted; 0 means the row was changed or removed since it
        // was read, and conflict() throws.
        if (m_c.exec(sql, params) == 0)
            conflict(id, QStringLiteral("deleted"));
        std::vector<bool> written(m_cols.size());
        for (size_t i = 0; i < m_cols.size(); ++i)
            written[i] = m_cols[i].plain && !original[int(i)].isNull();
        recordChanges(ChangeOp::Delete, id, original, {}, written);
        return true;
    });
}

void Recordset::recordChanges(ChangeOp op, const QVariant& id, const QVariantList& before,
                              const QVariantList& after, const std::vector<bool>& written) {
    // Inserts and updates take the account from the new values, deletes from the old.
    const QVariantList& row = op == ChangeOp::Delete ? before : after;
    // the account the row belongs to, by the column that names it
    QVariant account;
    // The first of these columns that exists and is plain gives the account; otherwise the account
    // stays null.
    for (const char* name : {"Account", "AccountNumber"}) {
        const int i = fieldIndex(QLatin1String(name));
        if (i >= 0 && m_cols[i].plain) {
            account = row.value(i);
            break;
        }
    }
    const QString table = tableName(m_q.table);
    // a row of a table without a key is known by its values alone
    const QString key = keyed() ? History::valueText(id) : QString();
    for (size_t i = 0; i < m_cols.size(); ++i) {
        if (!written[i])
            continue;
        // a number as the same text on both kinds ("11", not "11.00" on one)
        const bool number = fieldType(int(i)) == ColumnType::Number;
        const auto kept = [number](const QVariant& v) -> QVariant {
            const std::optional<QString> d = number ? decimalForm(v) : std::nullopt;
            return d ? QVariant(*d) : v;
        };
        m_c.history().record({table, key, m_cols[i].name,
                              op == ChangeOp::Insert ? QVariant() : kept(before.value(int(i))),
                              op == ChangeOp::Delete ? QVariant() : kept(after.value(int(i))), op,
                              account});
    }
}

void Recordset::conflict(const QVariant& id, const QString& what) {
    // A probe for the identity only picks the wording; conflict always throws.
    const bool exists =
        !m_c.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(m_q.table, idColumn()),
                    {id})
             .isNull();
    // where a changed row gets a new identity, a row without a key that is
    // gone may have been changed as well as deleted
    const bool identityMoves = !keyed() && !m_c.dialect().changedRowKeepsIdentity();
    const QString who = exists          ? QStringLiteral("another user changed it")
                        : identityMoves ? QStringLiteral("another user changed or deleted it")
                                        : QStringLiteral("another user deleted it");
    throw DbError(QStringLiteral("The record could not be %1: %2 after it was read. Nothing "
                                 "was written.")
                      .arg(what, who),
                  DbError::Kind::Conflict);
}

void Recordset::reloadAfterConflict() {
    if (keyed()) {
        refreshCurrent();
        return;
    }
    // without a key the row may have a new identity: read the short list again
    const int pos = m_pos;
    openList();
    if (recordCount() > 0) {
        // The position is kept within the new list: at 7 with 5 rows left, it becomes 4.
        m_pos = qBound(0, pos, recordCount() - 1);
        emit currentChanged();
    }
}

void Recordset::deleteCurrent() {
    checkWritable();
    // Deleting a row that is still being added just drops it.
    if (m_edit.mode == EditMode::Add) {
        cancelUpdate();
        return;
    }
    requireCurrent();
    m_edit = {};
    if (m_lock == LockType::BatchOptimistic) {
        const Row& r = rowAt(m_pos);
        // A row added in this batch was never written, so removing it needs no delete. Other rows
        // keep their identity and the values first read for the later check.
        if (r.state != Row::Added) {
            m_deleted.push_back(r.id);
            m_deletedOriginals.push_back(r.state == Row::Modified ? r.original : r.values);
        }
        if (keyed()) {
            // the rows after it move up one place, pending changes with them
            m_keys.erase(m_keys.begin() + m_pos);
            m_positions.clear();
            QHash<int, Row> moved;
            // Cache entries after the deleted position shift down one: with position 3 deleted,
            // the row cached at 5 moves to 4.
            for (auto it = m_cache.begin(); it != m_cache.end(); ++it)
                if (it.key() != m_pos)
                    moved.insert(it.key() < m_pos ? it.key() : it.key() - 1, std::move(*it));
            m_cache = std::move(moved);
        } else {
            m_rows.erase(m_rows.begin() + m_pos);
        }
    } else {
        // A copy, because the row leaves the cache or the list below.
        const Row r = rowAt(m_pos);
        try {
            writeDelete(r.id, r.values);
        } catch (const DbError& e) {
            if (e.kind() == DbError::Kind::Conflict)
                reloadAfterConflict();
            throw;
        }
        if (keyed()) {
            m_keys.erase(m_keys.begin() + m_pos);
            m_positions.clear();
            // Every position after the deleted row shifts, so the whole cache is dropped and rows
            // are read again when needed.
            m_cache.clear();
        } else {
            m_rows.erase(m_rows.begin() + m_pos);
        }
    }
    // moveNext then stays on this position, where the next row now stands.
    m_currentDeleted = true;
    emit listChanged();
    emit currentChanged();
}

std::vector<int> Recordset::pendingPositions() const {
    std::vector<int> out;
    if (keyed()) {
        // a changed row is never dropped from the cache
        for (auto it = m_cache.cbegin(); it != m_cache.cend(); ++it)
            if (it->state != Row::Clean)
                out.push_back(it.key());
        // QHash order is arbitrary; sorting makes the batch write and reread rows in list order.
        std::sort(out.begin(), out.end());
    } else {
        for (int i = 0; i < int(m_rows.size()); ++i)
            if (m_rows[i].state != Row::Clean)
                out.push_back(i);
    }
    return out;
}

int Recordset::pendingCount() const {
    return int(m_deleted.size() + pendingPositions().size());
}

void Recordset::updateBatch() {
    if (m_edit.mode != EditMode::None)
        update();
    if (m_lock != LockType::BatchOptimistic)
        return;
    const std::vector<int> pending = pendingPositions();
    // Parallel to pending: the identity each write returns, null for rows not written.
    std::vector<QVariant> newIds(pending.size());
    {
        // Deletes go first, then changes and inserts. withHistory sees this open transaction and
        // joins it, and commit() is reached only if every write succeeds.
        Transaction t(m_c);
        for (size_t i = 0; i < m_deleted.size(); ++i)
            writeDelete(m_deleted[i], m_deletedOriginals[i]);
        for (size_t i = 0; i < pending.size(); ++i) {
            const Row r = rowAt(pending[i]);
            if (r.state == Row::Modified) {
                std::vector<bool> changed(m_cols.size());
                // Columns are compared again against the row as first read, so a value edited back
                // to its start is not written.
                for (size_t c = 0; c < m_cols.size(); ++c)
                    changed[c] = !sameValue(r.original[c], r.values[c], fieldType(int(c)));
                if (std::find(changed.begin(), changed.end(), true) != changed.end())
                    writeUpdate(r.id, r.original, r.values, changed, newIds[i]);
            } else if (r.state == Row::Added) {
                // Every column is marked changed, and writeInsert still skips the null ones.
                newIds[i] = writeInsert(r.values, std::vector<bool>(m_cols.size(), true));
            }
        }
        t.commit();
    }
    // written: every row is clean again, as the database now holds it
    m_deleted.clear();
    m_deletedOriginals.clear();
    for (size_t i = 0; i < pending.size(); ++i) {
        const int p = pending[i];
        // A row added in the batch has its key replaced by the identity the insert returned.
        if (!newIds[i].isNull()) {
            if (keyed())
                rekey(p, newIds[i].toLongLong());
            else
                m_rows[p].id = newIds[i];
        }
        // Each written row is read back so that it shows the database's values.
        reread(p);
        Row& r = mutableRow(p);
        r.original.clear();
        r.state = Row::Clean;
    }
    emit currentChanged();
}

void Recordset::cancelBatch() {
    m_edit = {};
    // Reopening the list drops pending deletions, changes and added rows; other lock types lose
    // only the open edit.
    if (m_lock == LockType::BatchOptimistic)
        openList();
}

// ---------------------------------------------------------------- find

int Recordset::positionOfKey(qint64 key) const {
    // When the keys are in ascending order, the search runs on the keys themselves.
    if (m_keysAscending) {
        const auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key);
        return it != m_keys.end() && *it == key ? int(it - m_keys.begin()) : -1;
    }
    // The index is rebuilt when its size no longer matches; every change to m_keys clears it to
    // force this.
    if (m_positions.size() != m_keys.size()) {
        // a list in another order: an index of key to position, built once
        m_positions.resize(m_keys.size());
        for (int p = 0; p < int(m_keys.size()); ++p)
            m_positions[p] = {m_keys[p], p};
        std::sort(m_positions.begin(), m_positions.end());
    }
    // {key, -1} sorts before every real pair with that key, so lower_bound lands on that pair if
    // it is present.
    const auto it =
        std::lower_bound(m_positions.begin(), m_positions.end(), std::pair<qint64, int>{key, -1});
    return it != m_positions.end() && it->first == key ? it->second : -1;
}

bool Recordset::find(const QString& column, const QVariant& value, bool fromFirst) {
    const int c = fieldIndex(column);
    if (c < 0)
        throw DbError(QStringLiteral("Item cannot be found: column %1.").arg(column));
    if (m_edit.mode != EditMode::None)
        update();
    // Searching on from the current row includes the current row itself.
    const int start = fromFirst ? 0 : qMax(m_pos, 0);
    int found = -1;
    // A null value cannot match with '=', so it takes the row-by-row scan below.
    if (keyed() && !value.isNull()) {
        // let the engine find the matching rows, then take the first in list order
        QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                          .arg(m_q.key, m_q.table, m_cols[c].expr);
        QVariantList params{value};
        // The list's own filter is added, so only rows of this list are hit.
        if (!m_q.where.isEmpty()) {
            sql += QStringLiteral(" AND (") + m_q.where + u')';
            params += m_q.params;
        }
        // the first of the hits in list order, from the start on
        for (const qint64 hit : m_c.loadKeys(sql, params)) {
            // A key outside the list gives -1 and is skipped by the start test.
            const int p = positionOfKey(hit);
            if (p >= start && (found < 0 || p < found))
                found = p;
        }
    } else {
        // The scan reads each row it passes, through the cache or m_rows, comparing with sameData.
        for (int p = start; p < recordCount() && found < 0; ++p)
            if (sameData(rowAt(p).values.value(c), value))
                found = p;
    }
    m_currentDeleted = false;
    // A miss leaves the list past its last row, at eof.
    m_pos = found >= 0 ? found : recordCount();
    emit currentChanged();
    return found >= 0;
}

} // namespace th
