// Sample data: deterministic, the same on both kinds, every table filled with
// rows that keep the rules of the columns, indexes made afterwards.

#include "core/Schema.h"
#include "platform/db/Dialect.h"
#include "platform/format/Clock.h"
#include "platform/format/Format.h"
#include "support/TestDb.h"
#include "tools/SampleData.h"
#include "tools/ToolError.h"

#include <QCryptographicHash>
#include <QSet>
#include <QTest>

using namespace th;
using namespace th::tools;

namespace {

// Every option set in these tests is built here, so any test that passes no seed runs on seed 1.
// sameOnBothKinds depends on that: both of its databases get the same seed.
SampleOptions options(qint64 accounts, int notes, quint64 seed = 1) {
    SampleOptions o;
    o.accounts = accounts;
    o.notesPerAccount = notes;
    o.seed = seed;
    return o;
}

// The rows of a table as text the same on both kinds (amounts in cents,
// dates in ISO form), sorted, hashed.
QByteArray digest(Connection& c, const QString& table) {
    // The table name goes through the dialect's quoting. Fields are joined in the table's own
    // column order, so both kinds must create the columns in the same order for their digests to
    // agree.
    const ResultSet rs = c.query(QStringLiteral("SELECT * FROM %1").arg(c.dialect().quote(table)));
    QStringList rows;
    for (const QVariantList& row : rs.rows) {
        QStringList fields;
        for (qsizetype i = 0; i < row.size(); ++i) {
            const QVariant& v = row[i];
            // A null is written as \N so that it never matches an empty string. Number columns are
            // reduced to whole cents so that an amount read back in different forms on the two
            // kinds still gives one text, e.g. 250.25 becomes "25025". Booleans become 1 or 0, so
            // a boolean column and an integer column holding 1 read alike.
            if (v.isNull())
                fields << QStringLiteral("\\N");
            else if (rs.types[size_t(i)] == ColumnType::Number)
                fields << QString::number(Money::fromValue(v)->cents());
            else if (v.typeId() == QMetaType::QDateTime)
                fields << v.toDateTime().toString(Qt::ISODate);
            else if (v.typeId() == QMetaType::Bool)
                fields << (v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
            else
                fields << v.toString();
        }
        // Fields are joined with tabs and rows with newlines below, so the boundary between two
        // fields cannot move without changing the hash.
        rows << fields.join(u'\t');
    }
    // SELECT * has no ORDER BY, so rows may come back in any order. Sorting the row texts keeps
    // the digest independent of that order.
    rows.sort();
    return QCryptographicHash::hash(rows.join(u'\n').toUtf8(), QCryptographicHash::Sha256).toHex();
}

// Keyed by table name, so one QCOMPARE of two maps checks every sample table at once and reports
// which ones differ.
QMap<QString, QByteArray> digests(Connection& c) {
    QMap<QString, QByteArray> out;
    for (const QString& t : sampleTables())
        out.insert(t, digest(c, t));
    return out;
}

// Reads the first value of the first row. It is also used for min() results, not only for counts.
qint64 count(Connection& c, const QString& sql) {
    return c.scalar(sql).toLongLong();
}

// Only explicitly created indexes are counted. On Postgres, primary-key indexes are left out by
// their name ending in pkey. On SQLite, the automatic indexes have no sql text and are left out.
// The result can then be compared with the number of index statements the schema gives.
qint64 indexCount(Connection& c) {
    return count(c, c.kind() == DbKind::Postgres
                        ? QStringLiteral("SELECT count(*) FROM pg_indexes WHERE schemaname = "
                                         "current_schema() AND indexname NOT LIKE '%pkey'")
                        : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = "
                                         "'index' AND sql IS NOT NULL"));
}

} // namespace

class TestSampleData : public QObject {
    Q_OBJECT
private slots:
    void deterministic_data() { th::test::addKinds(); }
    void deterministic() {
        TH_OPEN_DB(first, false);
        // Two more fresh databases of the same kind as first: one gets the same seed 7, the other
        // seed 8.
        th::test::TestDb second(kind, false), otherSeed(kind, false);
        QVERIFY(second.ok() && otherSeed.ok());
        generateSample(first.conn(), options(60, 4, 7));
        generateSample(second.conn(), options(60, 4, 7));
        generateSample(otherSeed.conn(), options(60, 4, 8));
        const auto a = digests(first.conn());
        QCOMPARE(a, digests(second.conn()));
        const auto b = digests(otherSeed.conn());
        // Only Account and Notes are required to change with the seed; other tables may happen to
        // come out the same.
        QVERIFY(a.value(QStringLiteral("Account")) != b.value(QStringLiteral("Account")));
        QVERIFY(a.value(QStringLiteral("Notes")) != b.value(QStringLiteral("Notes")));
    }

    void sameOnBothKinds() {
        th::test::TestDb lite(DbKind::Sqlite, false), server(DbKind::Postgres, false);
        QVERIFY(lite.ok());
        // Without a Postgres server the test is skipped. It fails instead when
        // TALLYHAWK_REQUIRE_PG is set, so a run that must cover both kinds cannot pass silently.
        if (!server.ok()) {
            if (qEnvironmentVariableIsSet("TALLYHAWK_REQUIRE_PG"))
                QFAIL(qPrintable(server.skipReason()));
            QSKIP(qPrintable(server.skipReason()));
        }
        generateSample(lite.conn(), options(40, 3));
        generateSample(server.conn(), options(40, 3));
        QCOMPARE(digests(lite.conn()), digests(server.conn()));
    }

    // Three sizes per kind: a single account with many notes, a sample of 50 accounts, and one
    // with zero notes per account.
    void fillsEveryTable_data() {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<int>("accounts");
        QTest::addColumn<int>("notes");
        for (const auto& [kind, name] :
             {std::pair{DbKind::Sqlite, "sqlite"}, std::pair{DbKind::Postgres, "postgres"}}) {
            QTest::addRow("%s one account", name) << kind << 1 << 10;
            QTest::addRow("%s 50 accounts", name) << kind << 50 << 3;
            QTest::addRow("%s no notes", name) << kind << 5 << 0;
        }
    }
    void fillsEveryTable() {
        QFETCH(int, accounts);
        QFETCH(int, notes);
        TH_OPEN_DB(db, false);
        Connection& c = db.conn();
        QStringList progress;
        generateSample(c, options(accounts, notes), [&](const QString& line) { progress << line; });

        // Account keys must be exactly 1 through accounts, with no gaps or duplicates. For 50
        // accounts the row must be (50, 1, 50, 50).
        const ResultSet keys =
            c.query(QStringLiteral("SELECT count(*), min(Account), max(Account), "
                                   "count(DISTINCT Account) FROM Account"));
        QCOMPARE(keys.rows[0], (QVariantList{qlonglong(accounts), qlonglong(1), qlonglong(accounts),
                                             qlonglong(accounts)}));
        // Exactly notes rows per account, e.g. 50 × 3 = 150. With zero notes the table is empty.
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM Notes")), accounts * notes);
        // Every note must belong to an account in the generated key range.
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM Notes WHERE Account < 1 OR "
                                         "Account > %1")
                              .arg(accounts)),
                 0);
        // Only a sample of 50 or more accounts must put rows in every table; smaller ones may
        // leave some tables empty.
        if (accounts >= 50) {
            for (const QString& t : sampleTables())
                QVERIFY2(count(c, QStringLiteral("SELECT count(*) FROM %1").arg(t)) > 0,
                         qPrintable(t));
        }
        // APAYQUENDA stays empty at every size, which also means it cannot be among
        // sampleTables(), since the loop above requires rows there.
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM APAYQUENDA")), 0);
        // The indexes exist once generation is done, one for each index statement of the schema.
        QCOMPARE(indexCount(c), qint64(Schema::statements(c.dialect(), true).size()));
        // The progress callback receives lines as generation runs, and the Account table is
        // reported first.
        QVERIFY(progress.first().startsWith(QStringLiteral("Account: ")));
        // After generation an SQLite database is left in WAL journal mode.
        if (kind == DbKind::Sqlite)
            QCOMPARE(c.scalar(QStringLiteral("PRAGMA journal_mode")).toString(),
                     QStringLiteral("wal"));
    }

    // The rules the program relies on, checked over a few hundred accounts.
    void keepsTheColumnRules_data() { th::test::addKinds(); }
    void keepsTheColumnRules() {
        TH_OPEN_DB(db, false);
        Connection& c = db.conn();
        generateSample(c, options(300, 4));
        // The paid-item column has a name that depends on the dialect, so it is asked of the
        // dialect and quoted before going into the QXPaid check.
        const QString item = c.dialect().quote(c.dialect().paidItemColumn());
        struct Check {
            const char* name;
            QString sql; // counts the rows that break the rule
        };
        // Turns "this case must occur" into the same zero test the other checks use. The query
        // gives 0 when some row shows the case and 1 when none does. For example, if no company
        // name holds an apostrophe, the check returns 1 and fails.
        auto missing = [](const char* sql) {
            return QStringLiteral("SELECT CASE WHEN EXISTS (%1) THEN 0 ELSE 1 END")
                .arg(QString::fromLatin1(sql));
        };
        // The checks up to "risk accounts exist" count the rows that break a rule. The missing()
        // ones demand that edge cases such as ZIP+4, an empty ADDRESS1 or two notes in one minute
        // appear at least once in 300 accounts.
        const Check checks[] = {
            {"widths", QStringLiteral("SELECT count(*) FROM Account WHERE length(Email) > 35 OR "
                                      "length(Contact) > 30 OR length(STATE) <> 2 OR "
                                      "length(ZIP) > 10 OR length(Collector) > 3")},
            {"watch status", QStringLiteral("SELECT count(*) FROM Account WHERE WatchStatus NOT IN "
                                            "('Cash Restricted', ' ') OR WatchReason <> ' '")},
            {"status codes", QStringLiteral("SELECT count(*) FROM Account WHERE Status NOT IN "
                                            "('AD', 'AEX', 'BAN', 'OOB', 'PIF', 'PP')")},
            {"portfolios",
             QStringLiteral("SELECT count(*) FROM Account WHERE COM NOT LIKE 'QXCOUT__'")},
            {"collectors known", QStringLiteral("SELECT count(*) FROM Account WHERE Collector NOT "
                                                "IN (SELECT COLID FROM Collectors)")},
            {"collector ids",
             QStringLiteral("SELECT count(*) FROM Collectors WHERE length(COLID) > 3 "
                            "OR COLID <> upper(COLID) OR "
                            "CollectorName <> upper(CollectorName)")},
            {"note codes",
             QStringLiteral("SELECT count(*) FROM Notes WHERE Code NOT IN ('Active Account', "
                            "'Aging Required', 'No Responce', 'Out of Business', 'Paid in Full', "
                            "'Partial Payment', 'Reassigned Account', 'Rebill Account', "
                            "'Received Payment', 'Review Account', 'Wrong Tax', 'Wrong Rate')")},
            {"note text", QStringLiteral("SELECT count(*) FROM Notes WHERE Note NOT LIKE '_% - %' "
                                         "OR Note LIKE '%''%'")},
            {"recall times",
             QStringLiteral("SELECT count(*) FROM Recall WHERE substr(CAST(RecallTime "
                            "AS TEXT), 4, 5) NOT IN ('00:00', '30:00') OR "
                            "Status NOT IN ('open', 'DONE')")},
            {"invoice lines", QStringLiteral("SELECT count(*) FROM Invoice WHERE Account <> "
                                             "CAST(AccountNumber AS TEXT) OR "
                                             "length(ItemSerialNumber) <> 8 OR "
                                             "length(ItemNumber) <> 3 OR length(OriginCity) <> 3 "
                                             "OR InvoiceDate IS NULL OR TotalCharge IS NULL")},
            {"payments match lines",
             QStringLiteral("SELECT count(*) FROM QXPaid p WHERE NOT EXISTS (SELECT 1 FROM Invoice "
                            "i WHERE i.AccountNumber = p.AccountNumber AND i.ItemSerialNumber = "
                            "p.%1)")
                 .arg(item)},
            {"risk buckets add up",
             QStringLiteral("SELECT count(*) FROM RiskTenThous WHERE abs([0-30] + [31-60] + "
                            "[61-90] + [91-120] + [120+] - TotalBalance) > 0.001")},
            {"risk accounts exist",
             QStringLiteral("SELECT count(*) FROM RiskOneThous r WHERE NOT EXISTS (SELECT 1 FROM "
                            "Account a WHERE a.Account = r.AccountNumber)")},
            {"apostrophes in companies",
             missing("SELECT 1 FROM Account WHERE Company LIKE '%''%'")},
            {"street only in ADDRESS2",
             missing("SELECT 1 FROM Account WHERE ADDRESS1 IS NULL AND ADDRESS2 IS NOT NULL")},
            {"ZIP+4", missing("SELECT 1 FROM Account WHERE ZIP LIKE '_____-____'")},
            {"cash restricted",
             missing("SELECT 1 FROM Account WHERE WatchStatus = 'Cash Restricted'")},
            {"never worked", missing("SELECT 1 FROM Account WHERE LastWorked IS NULL")},
            {"notes on one minute",
             missing("SELECT Account FROM Notes GROUP BY Account, Date HAVING count(*) > 1")},
            {"open recalls", missing("SELECT 1 FROM Recall WHERE Status = 'open'")},
            {"two risk bands", missing("SELECT 1 FROM RiskHundredThous h JOIN RiskFiftyThous f ON "
                                       "f.AccountNumber = h.AccountNumber")},
        };
        // Each failure is reported under the check's name, so one broken rule does not hide behind
        // the others.
        for (const Check& check : checks)
            QVERIFY2(count(c, check.sql) == 0, check.name);
    }

    // The sample is dated from its base date: the first account's invoices
    // fall in all five aging buckets, a recall is due that day, the newest
    // note is recent. Without a base date it is today, on the program's clock.
    void datedFromTheBaseDate_data() { th::test::addKinds(); }
    void datedFromTheBaseDate() {
        TH_OPEN_DB(db, false);
        Connection& c = db.conn();
        const QDate base(2031, 2, 14);
        SampleOptions o = options(200, 3);
        o.baseDate = base;
        generateSample(c, o);
        // the client's lines and the container lines of the first account
        for (const char* table : {"Invoice", "ContainerInvoice"}) {
            QSet<int> buckets;
            const ResultSet lines = c.query(
                QStringLiteral("SELECT InvoiceDate FROM %1 WHERE AccountNumber = 1").arg(table));
            for (const QVariantList& row : lines.rows) {
                // The age is counted in days from the invoice date up to the base date. Ages 1 to
                // 900 are allowed, so none of the first account's lines fall on or after the base
                // date.
                const qint64 age = row[0].toDate().daysTo(base);
                QVERIFY2(age >= 1 && age <= 900, qPrintable(QString::number(age)));
                // Ages map to the five aging buckets: 30 or less is 0, 31 to 60 is 1, and so on.
                // For example, 45 days gives 1 and 121 days gives 4.
                buckets << (age <= 30 ? 0 : age <= 60 ? 1 : age <= 90 ? 2 : age <= 120 ? 3 : 4);
            }
            // Each of the two tables must cover all five buckets on its own.
            QVERIFY2(buckets.size() == 5, table);
        }
        // every bucket holds lines of other accounts too, and nothing is dated after the base
        for (const auto& [from, to] : {std::pair{1, 30}, std::pair{31, 60}, std::pair{61, 90},
                                       std::pair{91, 120}, std::pair{121, 900}})
            QVERIFY(c.scalar(QStringLiteral("SELECT count(*) FROM Invoice WHERE AccountNumber > 1 "
                                            "AND InvoiceDate BETWEEN ? AND ?"),
                             {base.addDays(-to), base.addDays(-from)})
                        .toInt() > 0);
        // No invoice line of any account is dated after the base date.
        QCOMPARE(
            c.scalar(QStringLiteral("SELECT count(*) FROM Invoice WHERE InvoiceDate > ?"), {base})
                .toInt(),
            0);
        // The first account has a recall due on the base date itself, still open.
        QCOMPARE(c.scalar(QStringLiteral("SELECT Status FROM Recall WHERE Account = 1 AND "
                                         "RecallDate = ?"),
                          {base})
                     .toString(),
                 QStringLiteral("open"));
        const QDateTime newest =
            c.scalar(QStringLiteral("SELECT max(Date) FROM Notes WHERE Account = 1")).toDateTime();
        // The newest note of the first account falls within the 14 days up to and including the
        // base date.
        QVERIFY2(newest.date() <= base && newest.date() >= base.addDays(-14),
                 qPrintable(newest.toString(Qt::ISODate)));

        // no base date: today's
        th::test::TestDb other(c.kind(), false);
        // A fixed program clock at 09:00 on the base date. With no base date in the options, the
        // sample must then match the first one table for table, so the default base is the clock's
        // date.
        FixedClock clock{QDateTime(base, QTime(9, 0))};
        setClock(&clock);
        generateSample(other.conn(), options(200, 3));
        // The clock is reset right after generation, so the digests and later tests read the real
        // clock again.
        setClock(nullptr);
        QCOMPARE(digests(other.conn()), digests(c));
    }

    // Tables made before (with their indexes) take the sample as well; a
    // database that holds rows is refused and left as it was.
    void existingSchema_data() { th::test::addKinds(); }
    void existingSchema() {
        // Unlike the other tests, this one opens its database without the false argument.
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        generateSample(c, options(20, 2));
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM Account")), 20);
        // The index count still equals the schema's, so filling tables that existed before neither
        // adds nor loses indexes.
        QCOMPARE(indexCount(c), qint64(Schema::statements(c.dialect(), true).size()));
        // the serial key starts again from 1
        QCOMPARE(count(c, QStringLiteral("SELECT min(ClientID) FROM Client")), 1);

        // The Notes digest taken before the refused run shows that the run changed no row.
        const QByteArray before = digest(c, QStringLiteral("Notes"));
        // A second generation into a database that already holds rows is refused with ToolError.
        QVERIFY_THROWS_EXCEPTION(ToolError, generateSample(c, options(5, 1)));
        QCOMPARE(count(c, QStringLiteral("SELECT count(*) FROM Account")), 20);
        QCOMPARE(digest(c, QStringLiteral("Notes")), before);
        // The refusal leaves no transaction open behind it.
        QCOMPARE(c.transactionDepth(), 0);
    }

    void refusesBadOptions() {
        th::test::TestDb db(DbKind::Sqlite, false);
        // Zero accounts and a negative note count are refused. Zero notes is accepted, as the "no
        // notes" rows above show.
        QVERIFY_THROWS_EXCEPTION(ToolError, generateSample(db.conn(), options(0, 10)));
        QVERIFY_THROWS_EXCEPTION(ToolError, generateSample(db.conn(), options(10, -1)));
        // A refused option set creates no tables at all.
        QVERIFY(!db.conn().tableExists(QStringLiteral("Account")));
    }
};

// A GUI-less test main, so these tests need no display.
QTEST_GUILESS_MAIN(TestSampleData)
#include "tst_sampledata.moc"
