/*
 * Builds and upgrades the tables from SQL scripts held in schema_sql. statements picks the
 * engine's script and splits it at its "-- indexes" marker, and tableStatement and columns take
 * one CREATE TABLE apart. create runs the table part, records current() and, when asked, runs the
 * index part. versionOf reads SchemaVersion or guesses 0 or 1 from GreenBook, versionProblem
 * compares that with current(), and migrate applies each missing migration in its own transaction.
 */
#include "core/Schema.h"
#include "core/SchemaSql.h"
#include "platform/db/History.h"

#include <QRegularExpression>

namespace th {

namespace {

// The statements of a script, comment lines left out (they may hold semicolons).
QStringList scriptStatements(const QString& text) {
    // Comment lines are dropped before the split on semicolons, so a semicolon inside a comment
    // cannot cut a statement in two. Runs of semicolons give empty pieces, and those are skipped.
    QStringList lines;
    for (const QString& line : text.split(u'\n'))
        if (!line.trimmed().startsWith(QStringLiteral("--")))
            lines << line;
    QStringList out;
    for (const QString& s : lines.join(u'\n').split(u';'))
        if (!s.trimmed().isEmpty())
            out << s.trimmed();
    return out;
}

// What a migration does: its first comment, without its number.
QString migrationNote(const QString& text) {
    // "-- 3: add notes" gives "add notes"; a script whose first line is not a comment gives an
    // empty note.
    static const QRegularExpression lead(QStringLiteral("^--\\s*\\d+:\\s*"));
    const QString first = text.section(u'\n', 0, 0);
    return first.startsWith(QStringLiteral("--")) ? QString(first).remove(lead).trimmed()
                                                  : QString();
}

const QString VersionTable = QStringLiteral("SchemaVersion");

} // namespace

QStringList Schema::statements(const Dialect& d, bool indexes) {
    const QByteArray name = d.name().toUtf8();
    const char* file = nullptr;
    for (const schema_sql::File& f : schema_sql::files)
        if (name == f.engine)
            file = f.text;
    if (!file)
        throw DbError(QStringLiteral("There is no schema for the engine %1.").arg(d.name()));
    const QString text = QString::fromUtf8(file);
    // The table part is everything before the marker, and the index part starts at the marker. The
    // marker line is a comment, so scriptStatements drops it.
    const int split = int(text.indexOf(QStringLiteral("-- indexes")));
    return scriptStatements(indexes ? text.mid(split) : text.left(split));
}

QString Schema::tableStatement(const Dialect& d, const QString& table) {
    // The table name is escaped, and it must be followed by optional spaces and "(". So "Green"
    // does not match "CREATE TABLE GreenBook (".
    const QRegularExpression create(
        QStringLiteral("^CREATE TABLE %1\\s*\\(").arg(QRegularExpression::escape(table)),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& s : statements(d, false))
        if (create.match(s).hasMatch())
            return s;
    return {};
}

QStringList Schema::columns(const Dialect& d, const QString& table) {
    const QString s = tableStatement(d, table);
    // An unknown table gives an empty statement, which has no "(" and so no columns.
    const qsizetype open = s.indexOf(u'(');
    if (open < 0)
        return {};
    // the definitions are split on the commas outside parentheses, so that
    // NUMERIC(12,2) stays whole; a table constraint names no column
    static const QRegularExpression constraint(
        QStringLiteral("^(PRIMARY|UNIQUE|FOREIGN|CHECK|CONSTRAINT)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    int depth = 0;
    QString part;
    auto take = [&] {
        const QString def = part.trimmed();
        part.clear();
        if (!def.isEmpty() && !constraint.match(def).hasMatch())
            out << def.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
    };
    // Commas split only at depth 0, and a ")" met at depth 0 closes the column list. For "(ID INT,
    // Amount NUMERIC(12,2), PRIMARY KEY (ID))" this yields ID and Amount.
    for (qsizetype i = open + 1; i < s.size(); ++i) {
        const QChar ch = s[i];
        if (ch == u'(')
            ++depth;
        else if (ch == u')' && depth-- == 0)
            break;
        if (ch == u',' && depth == 0)
            take();
        else
            part += ch;
    }
    // The last definition has no comma after it, so it is taken after the loop.
    take();
    return out;
}

void Schema::create(Connection& c, bool withIndexes) {
    Transaction t(c);
    for (const QString& s : statements(c.dialect(), false))
        c.exec(s);
    // A new database records current(), so migrate later finds nothing to apply.
    c.exec(QStringLiteral("INSERT INTO SchemaVersion (Version, Note) VALUES (?, ?)"),
           {current(), QStringLiteral("created")});
    if (withIndexes)
        for (const QString& s : statements(c.dialect(), true))
            c.exec(s);
    t.commit();
}

void Schema::createIndexes(Connection& c) {
    Transaction t(c);
    for (const QString& s : statements(c.dialect(), true))
        c.exec(s);
    t.commit();
}

int Schema::current() {
    // The highest version among the migrations of every engine; it is 0 when there are none.
    int v = 0;
    for (const schema_sql::Migration& m : schema_sql::migrations)
        v = qMax(v, m.version);
    return v;
}

int Schema::versionOf(Connection& c) {
    if (c.tableExists(VersionTable))
        return c.scalar(QStringLiteral("SELECT max(Version) FROM SchemaVersion")).toInt();
    // Without SchemaVersion, the version is 1 when there is no GreenBook or when GreenBook has an
    // ID column; only a GreenBook without ID is version 0.
    if (!c.tableExists(QStringLiteral("GreenBook")))
        return 1;
    for (const Connection::ColumnInfo& col : c.columnInfo(QStringLiteral("GreenBook")))
        if (col.name.compare(u"ID", Qt::CaseInsensitive) == 0)
            return 1;
    return 0;
}

QString Schema::versionProblem(Connection& c) {
    const int v = versionOf(c);
    if (v > current())
        return QStringLiteral("The database has version %1 of the tables; this program knows "
                              "them up to version %2. Use the program that made it, or a newer "
                              "one. Nothing has been changed.")
            .arg(v)
            .arg(current());
    if (v < current())
        return QStringLiteral("The database has version %1 of the tables; this program needs "
                              "version %2. Bring it up to date with\n"
                              "  tallyhawk-db migrate --db <the database>\n"
                              "(a copy of the database first is wise). Nothing has been changed.")
            .arg(v)
            .arg(current());
    return {};
}

int Schema::migrate(Connection& c, const std::function<void(int, const QString&)>& applied) {
    const QByteArray engine = c.dialect().name().toUtf8();
    int done = 0;
    // Each missing version needs a script for this engine. When one has none, the DbError comes
    // after the earlier versions are already committed.
    for (int version = versionOf(c) + 1; version <= current(); ++version) {
        const schema_sql::Migration* m = nullptr;
        for (const schema_sql::Migration& each : schema_sql::migrations)
            if (each.version == version && engine == each.engine)
                m = &each;
        if (!m)
            throw DbError(QStringLiteral("There is no migration %1 for the engine %2.")
                              .arg(version)
                              .arg(c.dialect().name()));
        const QString text = QString::fromUtf8(m->text);
        Transaction t(c);
        // This is checked before the script runs. When SchemaVersion is absent, it is made
        // afterwards from the schema's own CREATE TABLE, so the insert below has a table to write
        // to.
        const bool recorded = c.tableExists(VersionTable);
        for (const QString& s : scriptStatements(text))
            c.exec(s);
        if (!recorded)
            c.exec(tableStatement(c.dialect(), VersionTable));
        c.exec(QStringLiteral("INSERT INTO SchemaVersion (Version, Note) VALUES (?, ?)"),
               {version, migrationNote(text)});
        // from the version that keeps a history on, each migration is in it
        c.history().record(
            {VersionTable,
             QString::number(version),
             {},
             {},
             QStringLiteral("migration %1: %2").arg(version).arg(migrationNote(text)),
             ChangeOp::Summary});
        t.commit();
        ++done;
        // applied is called only after the commit, so each version it reports is already stored.
        if (applied)
            applied(version, migrationNote(text));
    }
    // a database made before versions were kept, already current: its version recorded
    if (!c.tableExists(VersionTable)) {
        // No migration ran, so this is still the 0 or 1 guessed from GreenBook.
        const int version = versionOf(c);
        Transaction t(c);
        c.exec(tableStatement(c.dialect(), VersionTable));
        c.exec(QStringLiteral("INSERT INTO SchemaVersion (Version, Note) VALUES (?, ?)"),
               {version, QStringLiteral("recorded")});
        t.commit();
    }
    return done;
}

} // namespace th
