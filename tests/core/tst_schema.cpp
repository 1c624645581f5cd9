// The two schema files describe one schema: after creation both engines'
// catalogs hold the same tables, the same columns with types of the same
// family, the same primary keys and the same indexes.

#include "core/Schema.h"
#include "support/TestDb.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace th;
using namespace th::test;

namespace {

// A declared type by its family: what the program may rely on either way.
QString family(const QString& declared) {
    const QString t = declared.toLower();
    if (t.contains(u"int") || t == u"serial" || t == u"bigserial")
        return QStringLiteral("integer");
    if (t.contains(u"numeric") || t.contains(u"decimal"))
        return QStringLiteral("exact number");
    if (t.contains(u"real") || t.contains(u"double") || t.contains(u"float"))
        return QStringLiteral("floating number");
    if (t.contains(u"timestamp") || t.contains(u"datetime"))
        return QStringLiteral("date and time");
    if (t.contains(u"date"))
        return QStringLiteral("date");
    if (t.contains(u"time"))
        return QStringLiteral("time");
    if (t.contains(u"bool") || t.contains(u"bit"))
        return QStringLiteral("boolean");
    if (t.contains(u"blob") || t.contains(u"bytea"))
        return QStringLiteral("bytes");
    if (t.contains(u"char") || t.contains(u"text") || t.contains(u"clob"))
        return QStringLiteral("text");
    return t;
}

struct Catalog {
    QSet<QString> tables, columns, keys, indexes;
};

Catalog catalogOf(Connection& c, DbKind kind) {
    Catalog out;
    const auto names = [&c](const QString& sql) {
        QStringList n;
        for (const QVariantList& r : c.query(sql).rows) {
            QStringList parts;
            for (const QVariant& v : r)
                parts << v.toString().toLower();
            n << parts.join(u'.');
        }
        return n;
    };
    const bool lite = kind == DbKind::Sqlite;
    for (const QString& t :
         names(lite ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                     "name NOT LIKE 'sqlite%'")
                    : QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                                     "table_schema = current_schema()")))
        out.tables << t;
    for (const QString& t : std::as_const(out.tables))
        for (const Connection::ColumnInfo& col : c.columnInfo(t))
            out.columns << t + u'.' + col.name.toLower() + u' ' + family(col.declaredType);
    const QStringList keys = names(
        lite ? QStringLiteral("SELECT m.name, p.name FROM sqlite_master m, "
                              "pragma_table_info(m.name) p WHERE m.type = 'table' AND p.pk > 0")
             : QStringLiteral("SELECT k.table_name, k.column_name FROM "
                              "information_schema.table_constraints t JOIN "
                              "information_schema.key_column_usage k USING (constraint_schema, "
                              "constraint_name) WHERE t.constraint_type = 'PRIMARY KEY' AND "
                              "t.table_schema = current_schema()"));
    out.keys = QSet<QString>(keys.begin(), keys.end());
    // the indexes the schema makes (a key's own index is the key's)
    const QStringList indexes =
        names(lite ? QStringLiteral("SELECT tbl_name, name FROM sqlite_master WHERE type = 'index' "
                                    "AND sql IS NOT NULL")
                   : QStringLiteral("SELECT i.tablename, i.indexname FROM pg_indexes i WHERE "
                                    "i.schemaname = current_schema() AND NOT EXISTS (SELECT 1 FROM "
                                    "pg_constraint k WHERE k.conname = i.indexname)"));
    out.indexes = QSet<QString>(indexes.begin(), indexes.end());
    return out;
}

// What one side has and the other lacks, named.
QStringList differences(const QString& what, const QSet<QString>& lite, const QSet<QString>& pg) {
    QStringList out;
    for (const QString& n : lite - pg)
        out << QStringLiteral("%1 only on SQLite: %2").arg(what, n);
    for (const QString& n : pg - lite)
        out << QStringLiteral("%1 only on PostgreSQL: %2").arg(what, n);
    out.sort();
    return out;
}

} // namespace

class tst_schema : public QObject {
    Q_OBJECT
private slots:
    void bothEnginesHoldOneSchema() {
        TestDb lite(DbKind::Sqlite);
        TestDb pg(DbKind::Postgres);
        if (!pg.ok()) {
            if (qEnvironmentVariableIsSet("TALLYHAWK_REQUIRE_PG"))
                QFAIL(qPrintable(pg.skipReason()));
            QSKIP(qPrintable(pg.skipReason()));
        }
        const Catalog a = catalogOf(lite.conn(), DbKind::Sqlite);
        const Catalog b = catalogOf(pg.conn(), DbKind::Postgres);
        QCOMPARE(a.tables.size(), Schema::statements(lite.conn().dialect(), false).size());
        QStringList found = differences(QStringLiteral("table"), a.tables, b.tables);
        found << differences(QStringLiteral("column"), a.columns, b.columns)
              << differences(QStringLiteral("key"), a.keys, b.keys)
              << differences(QStringLiteral("index"), a.indexes, b.indexes);
        // the differences the engines need, each for its reason
        const QStringList meant{
            // the payments' item column has the name each engine's
            // statements use (Dialect::paidItemColumn), and its index
            QStringLiteral("column only on PostgreSQL: qxpaid.itemserialnumber text"),
            QStringLiteral("column only on SQLite: qxpaid.itemnumber text"),
            QStringLiteral("index only on PostgreSQL: qxpaid.qxpaid_itemserialnumber"),
            QStringLiteral("index only on SQLite: qxpaid.qxpaid_itemnumber"),
            // SQLite keeps the rows in the key (rowid) itself: the account
            // list reads its keys from this narrow index; PostgreSQL's key
            // has an index of its own already
            QStringLiteral("index only on SQLite: account.account_account"),
        };
        for (const QString& m : meant)
            QVERIFY2(found.removeAll(m) == 1,
                     qPrintable(m + QStringLiteral(" is not so any more")));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(tst_schema)
#include "tst_schema.moc"
