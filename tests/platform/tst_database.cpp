// The database layer on both kinds: values, transactions, recordsets,
// optimistic writes.

#include "platform/db/Dialect.h"
#include "platform/db/Logon.h"
#include "platform/db/Recordset.h"
#include "platform/format/Digest.h"
#include "platform/format/Format.h"
#include "support/Cluster.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace th;

namespace {
// Builds the fixture used by the recordset tests. People has Ids 1 to 5, a duplicate "Bob" and a
// lower-case "alice", so ordering by Name gives ties and case effects. Tags has no key column, so
// its rows can only be found by the engine's row identity.
void makePeople(Connection& c) {
    c.exec(QStringLiteral("CREATE TABLE People (Id INTEGER PRIMARY KEY, Name TEXT, "
                          "Amount NUMERIC(12,2), Born DATE)"));
    c.exec(QStringLiteral("CREATE TABLE Tags (Owner INTEGER, Tag TEXT)"));
    // Id is i + 1. With Name DESC the tests expect alice, Dave, Carol, Bob, Bob: the lower-case
    // name sorts after every capitalised one.
    const char* names[] = {"Carol", "alice", "Bob", "Dave", "Bob"};
    // Amount is i*100 plus .25 and Born is January 2 of 1990 + i. So Id 2 (i = 1) has Amount
    // "100.25" and Born 1991-01-02, the values unchangedValuesAreNotWritten writes back unchanged.
    for (int i = 0; i < 5; ++i)
        c.exec(QStringLiteral("INSERT INTO People (Id, Name, Amount, Born) VALUES (?, ?, ?, ?)"),
               {i + 1, QString::fromLatin1(names[i]), QStringLiteral("%1.25").arg(i * 100),
                QDate(1990 + i, 1, 2)});
    // Owner 1 has two tags and owner 2 has one. No column is unique, so an edit or delete must
    // reach exactly one row without a key.
    c.exec(QStringLiteral("INSERT INTO Tags VALUES (1, 'x'), (1, 'y'), (2, 'z')"));
}

// A keyed read of People over all four columns. The order defaults to Id, so list positions 1 to 5
// match Ids 1 to 5 unless another order is passed.
TableQuery people(const QString& order = QStringLiteral("Id")) {
    TableQuery q;
    q.table = QStringLiteral("People");
    q.columns = QStringList{QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("Amount"),
                            QStringLiteral("Born")};
    q.orderBy = order;
    // The key lets the recordset find a row by its Id for writes and bookmarks. tags() sets none,
    // which is the other case covered by editing and conflicts.
    q.key = QStringLiteral("Id");
    return q;
}

// The text expected at the start of every lost-connection error. The tests check for it followed
// by a newline, so the engine's own detail is expected on the lines after it.
const QString LostText = QStringLiteral(
    "The connection to the database server was lost. The next command connects again.");

// The message of the lost connection that the statement meets, or what
// happened instead.
QString lostMessage(const std::function<void()>& statement) {
    // Runs the statement and reports its outcome as one string. A ConnectionLost error gives its
    // message, any other DbError gives "other error: " plus the message, and a statement that
    // succeeds gives "no error". A failed check can then print what actually happened.
    try {
        statement();
    } catch (const DbError& e) {
        return e.kind() == DbError::Kind::ConnectionLost
                   ? e.message()
                   : QStringLiteral("other error: ") + e.message();
    }
    return QStringLiteral("no error");
}

// Whether the connection's session with the server is encrypted.
bool encrypted(Connection& c) {
    // Reads this session's own row of PostgreSQL's pg_stat_ssl view, found through its backend
    // pid. It is only called on PostgreSQL connections.
    return c.scalar(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()"))
        .toBool();
}

// An unkeyed read of Tags in Tag order, so the fixture's rows stand at positions 1 to 3 as x, y,
// z.
TableQuery tags() {
    TableQuery q;
    q.table = QStringLiteral("Tags");
    q.columns = QStringList{QStringLiteral("Owner"), QStringLiteral("Tag")};
    q.orderBy = QStringLiteral("Tag");
    return q;
}
} // namespace

// Each test opens its own database, through TH_OPEN_DB, a second TestDb, or a cluster for the
// server tests. Tests with a _data function taking test::addKinds() run once per database kind.
class TestDatabase : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the input SQL, then what the SQLite dialect and the PostgreSQL dialect make
    // of it. PostgreSQL numbers its placeholders $1, $2 and lower-cases bracketed names. Text
    // inside single quotes is never rewritten.
    void rewrite_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("postgres");
        QTest::newRow("params") << "a = ? AND b = ?"
                                << "a = ? AND b = ?"
                                << "a = $1 AND b = $2";
        QTest::newRow("brackets") << "SELECT [Account Number] FROM t"
                                  << "SELECT \"Account Number\" FROM t"
                                  << "SELECT \"account number\" FROM t";
        QTest::newRow("quoted text stays") << "x = '?[a]' AND y = ?"
                                           << "x = '?[a]' AND y = ?"
                                           << "x = '?[a]' AND y = $1";
        // The doubled quote does not end the literal, so the first ? is still inside the text.
        // Only the ? after OR z is a placeholder and becomes $1.
        QTest::newRow("doubled quote") << "x = 'it''s ?' OR z = ?"
                                       << "x = 'it''s ?' OR z = ?"
                                       << "x = 'it''s ?' OR z = $1";
    }
    void rewrite() {
        QFETCH(QString, sql);
        QFETCH(QString, sqlite);
        QFETCH(QString, postgres);
        // Both dialects come from Dialect::of alone, so this test needs no open database.
        QCOMPARE(Dialect::of(DbKind::Sqlite).rewrite(sql), sqlite);
        QCOMPARE(Dialect::of(DbKind::Postgres).rewrite(sql), postgres);
    }

    // checkedName lower-cases a name and wraps it in double quotes. It accepts spaces, colons and
    // hyphens but throws on an empty name, a double or single quote, a closing bracket, a tab, or
    // the semicolon statement text.
    void checkedNames() {
        const Dialect& d = Dialect::of(DbKind::Postgres);
        QCOMPARE(d.checkedName(QStringLiteral("121626-14:30QX Data")),
                 QStringLiteral("\"121626-14:30qx data\""));
        for (const char* bad : {"", "a\"b", "x; DROP TABLE Account", "a'b", "a]b", "tab\tname"})
            QVERIFY_THROWS_EXCEPTION(DbError, d.checkedName(QString::fromLatin1(bad)));
        // a Windows path: the backslash is only a character inside the quotes
        QCOMPARE(d.checkedName(QStringLiteral("121404-09:07C:\\QX\\Data")),
                 QStringLiteral("\"121404-09:07c:\\qx\\data\""));
        // the server keeps 63 bytes of a name: 32 letters of two bytes are too many
        QCOMPARE(d.checkedName(QString(31, QChar(0xE4))), u'"' + QString(31, QChar(0xE4)) + u'"');
        QVERIFY_THROWS_EXCEPTION(DbError, d.checkedName(QString(32, QChar(0xE4))));
        // a name the program makes from a user's text keeps its quotes, doubled
        QCOMPARE(d.quotedName(QStringLiteral("x\"; DROP [a] `b` 'c'")),
                 QStringLiteral("\"x\"\"; drop [a] `b` 'c'\""));
        for (const char* bad : {"", "  ", "tab\tname"})
            QVERIFY_THROWS_EXCEPTION(DbError, d.quotedName(QString::fromLatin1(bad)));
        QVERIFY_THROWS_EXCEPTION(DbError, d.quotedName(QString(32, QChar(0xE4))));
    }

    // Each engine's driver answers for its own kind, and the names it gives
    // are those of the schema it creates.
    void dialectOfEachKind_data() {
        // paidItem is the column name the dialect gives for the paid item. keepsIdentity is what
        // changedRowKeepsIdentity reports: true for SQLite and false for PostgreSQL.
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("paidItem");
        QTest::addColumn<bool>("keepsIdentity");
        QTest::newRow("sqlite") << DbKind::Sqlite << "sqlite"
                                << "ItemNumber" << true;
        QTest::newRow("postgres") << DbKind::Postgres << "postgres"
                                  << "ItemSerialNumber" << false;
    }
    void dialectOfEachKind() {
        QFETCH(QString, name);
        QFETCH(QString, paidItem);
        QFETCH(bool, keepsIdentity);
        TH_OPEN_DB(db);
        const Dialect& d = db.conn().dialect();
        // Compares addresses: the connection's dialect must be the very object Dialect::of returns
        // for the kind, not an equal copy.
        QCOMPARE(&d, &Dialect::of(kind));
        QCOMPARE(d.name(), name);
        QCOMPARE(d.paidItemColumn(), paidItem);
        QCOMPARE(d.changedRowKeepsIdentity(), keepsIdentity);
        // Checks the name against the real schema without regard to case, since PostgreSQL reports
        // column names in lower case.
        QVERIFY(db.conn()
                    .columnsOf(QStringLiteral("QXPaid"))
                    .contains(d.paidItemColumn(), Qt::CaseInsensitive));
    }

    // A search "contains" folds every letter alike on both kinds.
    void containsFoldsEveryLetter_data() { test::addKinds(); }
    // lower() must fold the accented capitals too, not only ASCII, and must pass NULL through as
    // NULL.
    void containsFoldsEveryLetter() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        QCOMPARE(c.scalar(QStringLiteral("SELECT lower(?)"), {QStringLiteral("CAFÉ ÅRHUS Air")})
                     .toString(),
                 QStringLiteral("café århus air"));
        QVERIFY(c.scalar(QStringLiteral("SELECT lower(?)"), {QVariant()}).isNull());
        // Each typed form, whatever its case, is matched against the stored upper-case text
        // through containsCondition and containsPattern.
        for (const char* typed : {"café", "CAFÉ", "Århus Air", "é å"}) {
            // The inner SELECT makes one row whose Name is the bound stored text. The count is
            // therefore 1 exactly when the contains condition matches, and 0 otherwise.
            const QVariant hit =
                c.scalar(QStringLiteral("SELECT count(*) FROM (SELECT ? AS Name) AS t WHERE ") +
                             Dialect::containsCondition(QStringLiteral("Name")),
                         {QStringLiteral("CAFÉ ÅRHUS AIR"),
                          Dialect::containsPattern(QString::fromUtf8(typed))});
            QCOMPARE(hit.toLongLong(), 1LL);
        }
    }

    // A cents value of -1 marks a text Money::parse must refuse, meaning the optional comes back
    // empty.
    void money_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qlonglong>("cents"); // -1: refused
        QTest::newRow("whole") << "1250" << 125000LL;
        QTest::newRow("one decimal") << "1250.5" << 125050LL;
        // 0.125 is 12.5 cents, and the test expects it rounded up to 13. Leading and trailing
        // spaces are accepted, while a thousands comma, letters or an empty text are refused.
        QTest::newRow("rounds") << "0.125" << 13LL;
        QTest::newRow("negative") << "-3.07" << -307LL;
        QTest::newRow("spaces") << "  12.00 " << 1200LL;
        QTest::newRow("comma") << "1,250.00" << -1LL;
        QTest::newRow("letters") << "12A" << -1LL;
        QTest::newRow("empty") << "" << -1LL;
    }
    void money() {
        QFETCH(QString, text);
        QFETCH(qlonglong, cents);
        // parse yields an optional Money. cents() is read only when it holds a value, so a refused
        // row checks emptiness alone.
        const auto m = Money::parse(text);
        QCOMPARE(m.has_value(), cents != -1);
        if (m)
            QCOMPARE(m->cents(), cents);
    }

    // A stored number is an amount on the terms of a text: at most 15 whole
    // digits. Whatever an engine hands over gives no undefined cents.
    void moneyOfValues_data() {
        // The largest accepted value has 15 whole digits, 999999999999999, which is
        // 99999999999999900 cents. Ten to the fifteenth has 16 digits and is refused with either
        // sign, as an integer or as text.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qlonglong>("cents"); // -1: refused
        QTest::newRow("whole") << QVariant(1250) << 125000LL;
        QTest::newRow("largest whole") << QVariant(999999999999999LL) << 99999999999999900LL;
        QTest::newRow("16 digits") << QVariant(1000000000000000LL) << -1LL;
        QTest::newRow("negative 16 digits") << QVariant(-1000000000000000LL) << -1LL;
        QTest::newRow("largest integer") << QVariant(std::numeric_limits<qint64>::max()) << -1LL;
        // A double takes the same path: 1250.5 gives 125050 cents. A huge value, NaN and infinity
        // are refused rather than turned into some number of cents.
        QTest::newRow("floating") << QVariant(1250.5) << 125050LL;
        QTest::newRow("huge floating") << QVariant(1e300) << -1LL;
        QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN()) << -1LL;
        QTest::newRow("infinite") << QVariant(-std::numeric_limits<double>::infinity()) << -1LL;
        QTest::newRow("16-digit text") << QVariant(QStringLiteral("1000000000000000")) << -1LL;
    }
    void moneyOfValues() {
        QFETCH(QVariant, value);
        QFETCH(qlonglong, cents);
        // fromValue takes whatever QVariant an engine returns (integer, double or text) and
        // applies the same limits that parse applies to typed text.
        const auto m = Money::fromValue(value);
        QCOMPARE(m.has_value(), cents != -1);
        if (m)
            QCOMPARE(m->cents(), cents);
    }

    // A total of many of the largest amounts (a batch of a hundred rows)
    // stays at the largest amount of its sign instead of wrapping around.
    void moneySumsStayInRange() {
        // Each step adds 99999999999999900 cents. qint64 max is about 9.22e18, so a running total
        // would pass it on the 93rd addition; the test expects it to stay at max for the other 7.
        const Money largest = *Money::fromValue(999999999999999LL);
        const qint64 top = std::numeric_limits<qint64>::max();
        Money up, down;
        for (int i = 0; i < 100; ++i) {
            up += largest;
            // down uses binary minus instead of -=, covering the other operator. It is expected to
            // stop at -max, not at the one-lower qint64 minimum.
            down = down - largest;
        }
        QCOMPARE(up.cents(), top);
        QCOMPARE(down.cents(), -top);
        // A total already at the top stays there when more is added. up - down would be max minus
        // -max, which also stays at max.
        QCOMPARE((up + largest).cents(), top);
        QCOMPARE((up - down).cents(), top);
        // Adding toward zero from the saturated low end is exact: -max plus one largest amount.
        QCOMPARE((down + largest).cents(), -top + largest.cents());
        // -max cents written as currency is -$92,233,720,368,547,758.07. Both the formatted and
        // the plain text keep every digit.
        QVERIFY(format::currency(down).startsWith(QStringLiteral("-$92,233,720,368,547,758.07")));
        QCOMPARE(down.toString(), QStringLiteral("-92233720368547758.07"));
    }

    // Three inputs are checked: the empty input, "abc", and one million 'a' bytes. The large input
    // goes in first as uneven pieces and then from a file, and both must give the same digest.
    void sha256() {
        // the published vectors, and a long input in uneven pieces and from a file
        QCOMPARE(Sha256::hex(""),
                 "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QCOMPARE(Sha256::hex("abc"),
                 "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        const QByteArray million(1000000, 'a');
        const QByteArray expected =
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";
        Sha256 pieces;
        // Pieces of 70001 bytes: fourteen full ones make 980014 bytes and a last one of 19986
        // bytes. None of these lengths is a multiple of the 64-byte block, so the hasher must
        // carry partial blocks between calls.
        for (qsizetype at = 0; at < million.size(); at += 70001)
            pieces.add(
                QByteArrayView(million).sliced(at, qMin<qsizetype>(70001, million.size() - at)));
        QCOMPARE(pieces.hex(), expected);
        QTemporaryDir dir;
        QFile f(dir.filePath("a"));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(million) == million.size());
        f.close();
        QVERIFY(f.open(QIODevice::ReadOnly));
        Sha256 file;
        // add(QFile&) reads the open device to its end and returns false on a read failure, which
        // makes the test fail here.
        QVERIFY(file.add(f));
        QCOMPARE(file.hex(), expected);
    }

    void values_data() { test::addKinds(); }
    // Binds one value of each column type as parameters, reads them back from both engines, and
    // compares by type.
    void values() {
        TH_OPEN_DB(db, false);
        Connection& c = db.conn();
        c.exec(QStringLiteral("CREATE TABLE V (i INTEGER, m NUMERIC(12,2), d DATE, t TIME, "
                              "ts TIMESTAMP, b BOOLEAN, s TEXT)"));
        // Quotes, a semicolon and a comment marker in a bound parameter. The text must come back
        // unchanged, and table V must still exist for the queries below.
        const QString tricky = QStringLiteral("O'Brien \"quoted\" ; DROP TABLE V; --");
        c.exec(QStringLiteral("INSERT INTO V VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {42, QStringLiteral("1250.50"), QDate(2004, 8, 27), QTime(15, 5),
                QDateTime(QDate(2004, 12, 31), QTime(23, 59)), true, tricky});
        c.exec(QStringLiteral("INSERT INTO V (i) VALUES (NULL)"));
        // "i IS NULL" sorts false before true, so on both engines the NULL row comes last and
        // rows[0] is the 42 row.
        const ResultSet rs =
            c.query(QStringLiteral("SELECT i, m, d, t, ts, b, s FROM V ORDER BY i IS NULL, i"));
        QCOMPARE(int(rs.rows.size()), 2);
        const QVariantList& r = rs.rows[0];
        // Integer columns come back as qlonglong on both kinds, so the comparison uses 42LL.
        QCOMPARE(r[0], QVariant(42LL));
        // The NUMERIC value is compared as cents through Money::fromValue, so the check holds
        // whichever variant type the engine hands over.
        QCOMPARE(Money::fromValue(r[1])->cents(), 125050LL);
        QCOMPARE(r[2].toDate(), QDate(2004, 8, 27));
        QCOMPARE(r[3].toTime(), QTime(15, 5));
        QCOMPARE(r[4].toDateTime(), QDateTime(QDate(2004, 12, 31), QTime(23, 59)));
        QCOMPARE(r[5], QVariant(true));
        QCOMPARE(r[6].toString(), tricky);
        QVERIFY(rs.rows[1][1].isNull());
        // The result set also reports each column's type; column d, index 2, must be Date.
        QCOMPARE(rs.types[2], ColumnType::Date);
        // dates compare as dates: a year end sorts before the next January
        QCOMPARE(c.scalar(QStringLiteral("SELECT count(*) FROM V WHERE ts < ?"),
                          {QDateTime(QDate(2005, 1, 1), QTime(0, 0))})
                     .toInt(),
                 1);
        // a text that begins with U+FEFF keeps it: it is data, not a byte-order mark
        const QString marked = QString(2, QChar(0xFEFF)) + QStringLiteral("x");
        // Two U+FEFF characters lead the text. The comparison of the whole string shows that
        // neither was dropped on the way in or out.
        c.exec(QStringLiteral("INSERT INTO V (i, s) VALUES (99, ?)"), {marked});
        QCOMPARE(c.scalar(QStringLiteral("SELECT s FROM V WHERE i = 99")).toString(), marked);
        // a NUL inside a text: kept whole on the embedded file; the server cannot
        // hold one and the statement is refused, never run with the text cut short
        const QString nul = QString::fromUtf16(u"ab\0cd", 5);
        const QString insert = QStringLiteral("INSERT INTO V (i, s) VALUES (98, ?)");
        // SQLite stores the NUL as it is. The PostgreSQL insert must throw instead of running with
        // a shortened text.
        if (c.kind() == DbKind::Sqlite)
            c.exec(insert, {nul});
        else
            QVERIFY_THROWS_EXCEPTION(DbError, c.exec(insert, {nul}));
        // On PostgreSQL the refused insert left no row 98, so scalar returns an invalid QVariant.
        QCOMPARE(c.scalar(QStringLiteral("SELECT s FROM V WHERE i = 98")),
                 c.kind() == DbKind::Sqlite ? QVariant(nul) : QVariant());

        // rows kept as the engine gave them read back as the same values: a
        // real number to its last bit, an empty text apart from NULL
        c.exec(QStringLiteral("INSERT INTO V (i, m, s) VALUES (97, ?, '')"), {0.1 + 0.2});
        // Eight columns: the seven stored ones plus "i + 0.5", a real number the engine computes.
        const QString all = QStringLiteral("SELECT i, m, d, t, ts, b, s, i + 0.5 FROM V");
        // query() converts every row to QVariants up front. queryRows() keeps the engine's rows
        // and converts on each read, and every cell must agree between the two.
        const ResultSet converted = c.query(all);
        const std::unique_ptr<ResultRows> kept = c.queryRows(all);
        QCOMPARE(kept->rowCount(), int(converted.rows.size()));
        for (int row = 0; row < kept->rowCount(); ++row) {
            for (int col = 0; col < 8; ++col) {
                QCOMPARE(kept->value(row, col), converted.rows[size_t(row)][col]);
                // text() must be null exactly where the value is NULL. So the empty string of row
                // 97 is a non-null text of size 0, as the next check confirms.
                QCOMPARE(kept->text(row, col).isNull(), converted.rows[size_t(row)][col].isNull());
            }
            if (kept->value(row, 0) == QVariant(97LL))
                QCOMPARE(kept->text(row, 6).size(), 0);
        }
        // A row one past the end reads as an invalid QVariant instead of throwing. Column 8, past
        // the last index 7, reads as a null text.
        QCOMPARE(kept->value(kept->rowCount(), 0), QVariant());
        QVERIFY(kept->text(0, 8).isNull());
    }

    void transactions_data() { test::addKinds(); }
    // The insert reuses Id 1 and throws, so commit is never reached. Leaving the scope without
    // commit undoes the earlier update: Id 1 is still Carol and the depth is back to 0.
    void transactions() {
        TH_OPEN_DB(db, false);
        Connection& c = db.conn();
        makePeople(c);
        try {
            Transaction t(c);
            c.exec(QStringLiteral("UPDATE People SET Name = 'changed' WHERE Id = 1"));
            c.exec(QStringLiteral("INSERT INTO People (Id, Name) VALUES (1, 'duplicate key')"));
            t.commit();
            QFAIL("the second statement should fail");
        } catch (const DbError&) {
        }
        QCOMPARE(c.scalar(QStringLiteral("SELECT Name FROM People WHERE Id = 1")).toString(),
                 QStringLiteral("Carol"));
        QCOMPARE(c.transactionDepth(), 0);
        {
            // The inner Transaction is never committed and is undone by itself at its closing
            // brace. The outer commit keeps only its own change, so Id 1 reads "outer" and Id 2 is
            // still alice.
            Transaction outer(c);
            c.exec(QStringLiteral("UPDATE People SET Name = 'outer' WHERE Id = 1"));
            {
                Transaction inner(c);
                c.exec(QStringLiteral("UPDATE People SET Name = 'inner' WHERE Id = 2"));
            } // rolled back alone
            outer.commit();
        }
        QCOMPARE(c.scalar(QStringLiteral("SELECT Name FROM People WHERE Id = 1")).toString(),
                 QStringLiteral("outer"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT Name FROM People WHERE Id = 2")).toString(),
                 QStringLiteral("alice"));
    }

    // Each row gives a connection text and either the text it is written back as, or "!" followed
    // by the error message. Writing back fixes the key case, lower-cases the SSLMode value, and
    // fills in Port 5432 and Database AEROVELL when they are missing.
    void connectionText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // the text written back, or "!" and the refusal
        QTest::newRow("server with TLS")
            << "Provider=PostgreSQL;Host=db;Port=5433;Database=AEROVELL;User=clerk;"
               "SSLMode=verify-full;SSLRootCert=/etc/tallyhawk/ca.crt;"
            << "Provider=PostgreSQL;Host=db;Port=5433;Database=AEROVELL;User=clerk;"
               "SSLMode=verify-full;SSLRootCert=/etc/tallyhawk/ca.crt;";
        QTest::newRow("keys in any case") << "provider=postgresql; HOST=db ;sslmode=REQUIRE;"
                                          << "Provider=PostgreSQL;Host=db;Port=5432;"
                                             "Database=AEROVELL;SSLMode=require;";
        QTest::newRow("embedded file") << "Provider=SQLite;Data Source=/w/TALLYHAWK.db;"
                                       << "Provider=SQLite;Data Source=/w/TALLYHAWK.db;";
        QTest::newRow("unknown keys") << "Provider=PostgreSQL;Host=db;SSLMod=require;Hots=x;"
                                      << "!unknown keys SSLMod, Hots.";
        // A part with no "=" counts as an unknown key. Several unknown keys are listed together in
        // one message.
        QTest::newRow("a key without a value") << "Provider=SQLite;Data Source=/a.db;junk;"
                                               << "!unknown key junk.";
        QTest::newRow("password") << "Provider=PostgreSQL;Host=db;Pwd=x;Colour=red;"
                                  << "!A connection text must not hold a password.";
        QTest::newRow("SSL mode") << "Provider=PostgreSQL;SSLMode=yes;"
                                  << "!SSLMode yes is not one of disable, allow, prefer, require, "
                                     "verify-ca, verify-full.";
    }
    void connectionText() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QString got;
        try {
            // Parsing the written text again must give the same text, so toString is stable under
            // a second round.
            got = ConnectionText::parse(text).toString();
            QCOMPARE(ConnectionText::parse(got).toString(), got);
        } catch (const DbError& e) {
            // A refusal is turned into "!" plus its message, so success and failure are checked
            // against the same column.
            got = u'!' + e.message();
        }
        QCOMPARE(got, expected);
    }

    // A database that is not there is "not found"; anything else that "does
    // not exist" is the engine's own error.
    void notFound_data() { test::addKinds(); }
    // Opening a database that does not exist must give Kind::NotFound. Other "does not exist"
    // errors, such as a missing table or an unknown role, must stay Kind::General.
    void notFound() {
        TH_OPEN_DB(db, false);
        // Both fields point at names that do not exist, so one text fails on either kind:
        // dataSource for the SQLite file and database for the PostgreSQL server.
        ConnectionText missing = ConnectionText::parse(db.connectionText());
        missing.dataSource = db.dir() + QStringLiteral("/none.db");
        missing.database = QStringLiteral("th_no_such_database");
        try {
            Connection::open(missing);
            QFAIL("opened a database that is not there");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::NotFound);
        }
        try {
            db.conn().query(QStringLiteral("SELECT * FROM NoSuchTable"));
            QFAIL("read a table that is not there");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::General);
            // Compared without regard to case because PostgreSQL reports the table name in lower
            // case.
            QVERIFY2(e.message().contains(QStringLiteral("nosuchtable"), Qt::CaseInsensitive),
                     qPrintable(e.message()));
        }
        if (kind != DbKind::Postgres)
            return;
        ConnectionText stranger = ConnectionText::parse(db.connectionText());
        stranger.user = QStringLiteral("th_nobody");
        try {
            Connection::open(stranger);
            QFAIL("logged on as a role that is not there");
        } catch (const DbError& e) {
            QCOMPARE(e.kind(), DbError::Kind::General);
            QVERIFY2(e.message().contains(QStringLiteral("role \"th_nobody\" does not exist")),
                     qPrintable(e.message()));
        }
    }

    // ca is "" for no SSLRootCert key, "right" for the server's CA named by TALLYHAWK_PG_CA, and
    // "wrong" for a new self-signed CA. expected is false both for the plain "disable" session and
    // for the wrong-CA row, which must be refused.
    void tls_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("ca");    // "", "right" or "wrong"
        QTest::addColumn<bool>("expected"); // encrypted; false: refused or plain
        // clang-format off
        QTest::newRow("require") << "require" << "" << true;
        QTest::newRow("verify-full") << "verify-full" << "right" << true;
        QTest::newRow("verify-ca") << "verify-ca" << "right" << true;
        QTest::newRow("disable") << "disable" << "" << false;
        QTest::newRow("verify-full, another CA") << "verify-full" << "wrong" << false;
        // clang-format on
    }
    void tls() {
        QFETCH(QString, mode);
        QFETCH(QString, ca);
        QFETCH(bool, expected);
        // Without a CA file the test is skipped, unless TALLYHAWK_REQUIRE_PG is set: then it
        // fails, so a run that requires the server cannot pass by skipping.
        if (!qEnvironmentVariableIsSet("TALLYHAWK_PG_CA")) {
            if (qEnvironmentVariableIsSet("TALLYHAWK_REQUIRE_PG"))
                QFAIL("the test server names no CA (TALLYHAWK_PG_CA unset)");
            QSKIP("the test server names no CA (TALLYHAWK_PG_CA unset)");
        }
        QTemporaryDir other;
        const QString otherCa = other.filePath(QStringLiteral("ca.crt"));
        if (ca == u"wrong") {
            // a CA that never signed the server's certificate
            QProcess openssl;
            // Makes a self-signed certificate on a new P-256 key. -nodes leaves the key file
            // unencrypted, so no passphrase prompt stops the process. The openssl tool must be on
            // the PATH.
            openssl.start(QStringLiteral("openssl"),
                          {QStringLiteral("req"), QStringLiteral("-x509"),
                           QStringLiteral("-newkey"), QStringLiteral("ec"),
                           QStringLiteral("-pkeyopt"),
                           QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                           QStringLiteral("-subj"), QStringLiteral("/CN=Some other CA"),
                           QStringLiteral("-keyout"), other.filePath(QStringLiteral("ca.key")),
                           QStringLiteral("-out"), otherCa});
            // Allows the key generation up to 60 seconds.
            QVERIFY(openssl.waitForFinished(60000));
            QCOMPARE(openssl.exitCode(), 0);
        }
        // Host, port and user come from the environment, with the user defaulting to postgres.
        // SSLRootCert is added only when the row names a CA.
        const QString text =
            QStringLiteral(
                "Provider=PostgreSQL;Host=%1;Port=%2;Database=postgres;User=%3;SSLMode=%4;")
                .arg(qEnvironmentVariable("TALLYHAWK_PG_HOST"),
                     qEnvironmentVariable("TALLYHAWK_PG_PORT"),
                     qEnvironmentVariable("TALLYHAWK_PG_USER", QStringLiteral("postgres")), mode) +
            (ca.isEmpty()
                 ? QString()
                 : QStringLiteral("SSLRootCert=%1;")
                       .arg(ca == u"right" ? qEnvironmentVariable("TALLYHAWK_PG_CA") : otherCa));
        std::unique_ptr<Connection> c;
        try {
            // Only the wrong-CA row may fail to open, and its error must name the failed
            // certificate check.
            c = Connection::open(text);
        } catch (const DbError& e) {
            QVERIFY2(ca == u"wrong", qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("certificate verify failed")),
                     qPrintable(e.message()));
            return;
        }
        // A wrong-CA row that gets this far was accepted by a server its CA never signed, so the
        // test fails.
        QVERIFY2(ca != u"wrong", "a server that the CA did not vouch for was accepted");
        // For the rows that opened, the server's own pg_stat_ssl view decides whether the session
        // is encrypted.
        QCOMPARE(encrypted(*c), expected);
    }

    // The statement that meets a dropped connection fails and is not sent
    // again; the next one connects again, as the session was set up.
    void lostStatementIsNotSentAgain() {
        // Runs on PostgreSQL only. Without a server it skips, or fails when TALLYHAWK_REQUIRE_PG
        // is set.
        test::TestDb db(DbKind::Postgres, false);
        if (!db.ok()) {
            if (qEnvironmentVariableIsSet("TALLYHAWK_REQUIRE_PG"))
                QFAIL(qPrintable(db.skipReason()));
            QSKIP(qPrintable(db.skipReason()));
        }
        Connection& c = db.conn();
        c.exec(QStringLiteral("CREATE TABLE Sent (n INTEGER)"));
        // A second session ends the first one's backend. The 10000 passed to pg_terminate_backend
        // is the wait in milliseconds for it to go.
        auto other = db.openAnother();
        const qlonglong pid = c.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
        QVERIFY(
            other->scalar(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"), {pid}).toBool());
        // The insert is the first statement to meet the ended session. lostMessage returns the
        // ConnectionLost text only if that is the error it raised.
        const QString msg =
            lostMessage([&] { c.exec(QStringLiteral("INSERT INTO Sent VALUES (1)")); });
        QVERIFY2(msg.startsWith(LostText + u'\n'), qPrintable(msg));
        // A count of 0 shows the lost insert was not sent again on a new connection.
        QCOMPARE(other->scalar(QStringLiteral("SELECT count(*) FROM Sent")).toInt(), 0);
        c.exec(QStringLiteral("INSERT INTO Sent VALUES (2)"));
        QCOMPARE(other->scalar(QStringLiteral("SELECT n FROM Sent")).toInt(), 2);
        // A different backend pid proves a new session. client_min_messages reading "warning"
        // shows that the session setup ran again on it.
        QVERIFY(c.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong() != pid);
        QCOMPARE(c.scalar(QStringLiteral("SHOW client_min_messages")).toString(),
                 QStringLiteral("warning"));
    }

    // The server stops and starts again under an open connection.
    void reconnectsAfterRestart() {
        TH_OPEN_CLUSTER(cluster);
        auto c = Connection::open(cluster.text());
        c->exec(QStringLiteral("CREATE TABLE Kept (n INTEGER, d DATE)"));
        {
            // The transaction is open with row 1 inserted when the server stops. That row is lost
            // with it, and the depth drops to 0 on the lost statement.
            Transaction t(*c);
            c->exec(QStringLiteral("INSERT INTO Kept VALUES (1, NULL)"));
            QVERIFY2(cluster.stop(), qPrintable(cluster.lastError()));
            const QString msg =
                lostMessage([&] { c->exec(QStringLiteral("INSERT INTO Kept VALUES (2, NULL)")); });
            QVERIFY2(msg.startsWith(LostText + u'\n'), qPrintable(msg));
            // the transaction went with the server
            QCOMPARE(c->transactionDepth(), 0);
        }
        // still away: the next command says so again
        QVERIFY(lostMessage([&] { c->scalar(QStringLiteral("SELECT 1")); }).startsWith(LostText));
        // After the start, the next Transaction reconnects by itself and can commit.
        QVERIFY2(cluster.start(), qPrintable(cluster.lastError()));
        {
            Transaction t(*c);
            c->exec(QStringLiteral("INSERT INTO Kept VALUES (3, ?)"), {QDate(2004, 8, 27)});
            t.commit();
        }
        // Only row 3 is there: row 1 was never committed and row 2 was never written.
        const ResultSet rs = c->query(QStringLiteral("SELECT n, d FROM Kept"));
        QCOMPARE(int(rs.rows.size()), 1);
        QCOMPARE(rs.rows[0][0].toInt(), 3);
        QCOMPARE(rs.rows[0][1].toDate(), QDate(2004, 8, 27));
        QCOMPARE(c->transactionDepth(), 0);
    }

    // A password typed at log-on serves the connection again after a restart.
    void reconnectKeepsThePassword() {
        TH_OPEN_CLUSTER(cluster);
        const ConnectionText clerk =
            cluster.text(QStringLiteral("postgres"), QStringLiteral("clerk"));
        {
            auto admin = Connection::open(cluster.text());
            // The doubled quote in the SQL literal stands for one quote, so the password matches
            // the text given to the prompt below.
            admin->exec(QStringLiteral("CREATE ROLE clerk LOGIN PASSWORD 'clerk''s secret'"));
            QFile hba(cluster.hbaFile());
            QVERIFY(hba.open(QIODevice::ReadWrite));
            const QByteArray rules = hba.readAll();
            hba.resize(0);
            hba.write("host all clerk 127.0.0.1/32 scram-sha-256\n" + rules);
            hba.close();
            admin->scalar(QStringLiteral("SELECT pg_reload_conf()"));
        }
        QTemporaryDir home;
        // Points libpq's password file at a file that does not exist, so no stored password can
        // stand in for the prompt.
        qputenv("PGPASSFILE", home.filePath(QStringLiteral("none")).toLocal8Bit());
        // the server reads its rules again in its own time
        QTRY_VERIFY_WITH_TIMEOUT(
            lostMessage([&] { Connection::open(clerk); }).contains(u"password"), 10000);

        // The recording prompt answers the one password question. openWithLogon must ask exactly
        // once.
        test::RecordingPrompt p;
        p.inputs = {QStringLiteral("clerk's secret")};
        auto c = openWithLogon(clerk.toString());
        QCOMPARE(p.questions.size(), size_t(1));
        QCOMPARE(c->scalar(QStringLiteral("SELECT current_user")).toString(),
                 QStringLiteral("clerk"));
        // After the restart the statement reconnects as clerk, and questions.size() is still 1:
        // the typed password was reused without a second prompt.
        QVERIFY2(cluster.stop(), qPrintable(cluster.lastError()));
        QVERIFY(lostMessage([&] { c->scalar(QStringLiteral("SELECT 1")); }).startsWith(LostText));
        QVERIFY2(cluster.start(), qPrintable(cluster.lastError()));
        QCOMPARE(c->scalar(QStringLiteral("SELECT current_user")).toString(),
                 QStringLiteral("clerk"));
        QCOMPARE(p.questions.size(), size_t(1));
    }

    void navigation_data() { test::addKinds(); }
    // With Name DESC the list reads alice, Dave, Carol, Bob, Bob, and it starts on position 1.
    void navigation() {
        TH_OPEN_DB(db, false);
        makePeople(db.conn());
        Recordset rs(db.conn(), people(QStringLiteral("Name DESC")), LockType::ReadOnly);
        QCOMPARE(rs.recordCount(), 5);
        QCOMPARE(rs.absolutePosition(), 1);
        QCOMPARE(rs.value(QStringLiteral("name")).toString(), QStringLiteral("alice"));
        // Moving before the first row gives BOF with no current row. A second movePrevious from
        // there throws.
        rs.movePrevious();
        QVERIFY(rs.bof());
        QVERIFY(!rs.hasCurrent());
        QVERIFY_THROWS_EXCEPTION(DbError, rs.movePrevious());
        rs.moveLast();
        QCOMPARE(rs.absolutePosition(), 5);
        const auto mark = rs.bookmark();
        rs.moveNext();
        QVERIFY(rs.eof());
        // At EOF there is no row to read, so value throws. setBookmark then returns to position 5.
        QVERIFY_THROWS_EXCEPTION(DbError, rs.value(0));
        rs.setBookmark(mark);
        QCOMPARE(rs.absolutePosition(), 5);
        // alice, Dave, Carol, Bob, Bob
        rs.setAbsolutePosition(3);
        QCOMPARE(rs.value(QStringLiteral("Name")).toString(), QStringLiteral("Carol"));
        // valueAt reads row 0, column 1 without moving the current row, which stays at Carol.
        QCOMPARE(rs.valueAt(0, 1).toString(), QStringLiteral("alice"));

        // find: first match in list order, as data
        QVERIFY(rs.find(QStringLiteral("Name"), QStringLiteral("Bob")));
        // The first Bob in list order is at position 4, and the search with false also stops
        // there.
        QCOMPARE(rs.absolutePosition(), 4);
        QVERIFY(rs.find(QStringLiteral("Name"), QStringLiteral("Bob"), false));
        QCOMPARE(rs.absolutePosition(), 4);
        // Searching by Id with a qlonglong finds the row by its data. The quoted text after it is
        // plain data that no Name equals, and the failed search leaves EOF.
        QVERIFY(rs.find(QStringLiteral("Id"), 5LL));
        QVERIFY(!rs.find(QStringLiteral("Name"), QStringLiteral("bob'; --")));
        QVERIFY(rs.eof());

        // Id > 100 matches no row. An empty list is at BOF and EOF at once, and moveFirst and
        // moveNext both throw.
        TableQuery none = people();
        none.where = QStringLiteral("Id > ?");
        none.params = {100};
        Recordset empty(db.conn(), none, LockType::ReadOnly);
        QVERIFY(empty.bof() && empty.eof());
        QVERIFY_THROWS_EXCEPTION(DbError, empty.moveFirst());
        QVERIFY_THROWS_EXCEPTION(DbError, empty.moveNext());
    }

    void editing_data() { test::addKinds(); }
    // With Optimistic locking, setValue holds the edit on the current row. moveNext writes it
    // before moving on.
    void editing() {
        TH_OPEN_DB(db, false);
        makePeople(db.conn());
        Recordset rs(db.conn(), people(), LockType::Optimistic);
        // a pending edit is written when the list leaves the row
        rs.setValue(QStringLiteral("Name"), QStringLiteral("Caroline"));
        // fieldType(3) is Born, a date. The display text "12/31/99" is read as 1999-12-31.
        rs.setValue(QStringLiteral("Born"),
                    format::fromDisplay(QStringLiteral("12/31/99"), rs.fieldType(3)));
        rs.moveNext();
        QCOMPARE(
            db.conn().scalar(QStringLiteral("SELECT Name FROM People WHERE Id = 1")).toString(),
            QStringLiteral("Caroline"));
        QCOMPARE(db.conn().scalar(QStringLiteral("SELECT Born FROM People WHERE Id = 1")).toDate(),
                 QDate(1999, 12, 31));

        // add, then delete: the next move goes on from where the row stood
        rs.addNew();
        // The new row with Id 9 is written by update and put at the end: 6 rows, and the new one
        // at position 6.
        rs.setValue(QStringLiteral("Id"), 9);
        rs.setValue(QStringLiteral("Name"), QStringLiteral("Eve"));
        rs.update();
        QCOMPARE(rs.recordCount(), 6);
        QCOMPARE(rs.absolutePosition(), 6);
        rs.setAbsolutePosition(2);
        // Deleting Id 2 leaves no current row. moveNext goes on from where the row stood, so it
        // reaches Id 3, and the table is back to 5 rows.
        rs.deleteCurrent();
        QVERIFY(!rs.hasCurrent());
        rs.moveNext();
        QCOMPARE(rs.value(QStringLiteral("Id")).toLongLong(), 3LL);
        QCOMPARE(db.conn().scalar(QStringLiteral("SELECT count(*) FROM People")).toInt(), 5);

        // rows without a key are found by the engine's row identity
        Recordset t(db.conn(), tags(), LockType::Optimistic);
        QCOMPARE(t.recordCount(), 3);
        t.setValue(QStringLiteral("Tag"), QStringLiteral("w"));
        t.update();
        t.moveLast();
        t.deleteCurrent();
        QCOMPARE(
            db.conn().scalar(QStringLiteral("SELECT count(*) FROM Tags WHERE Tag = 'w'")).toInt(),
            1);
        QCOMPARE(db.conn().scalar(QStringLiteral("SELECT count(*) FROM Tags")).toInt(), 2);
    }

    // The row as read stays readable while new values are typed over it,
    // until the edit is written or dropped; a new row has none yet.
    void storedValue_data() { test::addKinds(); }
    // value() shows the typed value while storedValue() keeps the one read. cancelUpdate drops the
    // edit, and update makes the written value the stored one.
    void storedValue() {
        TH_OPEN_DB(db, false);
        makePeople(db.conn());
        Recordset rs(db.conn(), people(), LockType::Optimistic);
        const QString name = QStringLiteral("Name");
        const QVariant read = rs.value(name);
        rs.setValue(name, QStringLiteral("Typed"));
        QCOMPARE(rs.value(name).toString(), QStringLiteral("Typed"));
        QCOMPARE(rs.storedValue(name), read);
        rs.cancelUpdate();
        QCOMPARE(rs.storedValue(name), read);
        rs.setValue(name, QStringLiteral("Written"));
        rs.update();
        QCOMPARE(rs.storedValue(name).toString(), QStringLiteral("Written"));
        // A row added by addNew has nothing read yet, so its stored value is null. An unknown
        // column throws.
        rs.addNew();
        rs.setValue(name, QStringLiteral("New"));
        QVERIFY(rs.storedValue(name).isNull());
        rs.cancelUpdate();
        QVERIFY_THROWS_EXCEPTION(DbError, rs.storedValue(QStringLiteral("Nothing")));
    }

    void conflicts_data() { test::addKinds(); }
    // The same checks run over keyed People and unkeyed Tags, with a second session acting as
    // another workstation.
    void conflicts() {
        TH_OPEN_DB(db, false);
        makePeople(db.conn());
        auto other = db.openAnother();
        for (bool keyed : {true, false}) {
            Recordset rs(db.conn(), keyed ? people() : tags(), LockType::Optimistic);
            const QString column = keyed ? QStringLiteral("Name") : QStringLiteral("Tag");
            const QString table = keyed ? QStringLiteral("People") : QStringLiteral("Tags");
            const QVariant was = rs.value(column);
            QVERIFY(!was.isNull());
            // another workstation changes the row after it was read
            other->exec(
                QStringLiteral("UPDATE %1 SET %2 = 'theirs' WHERE %2 = ?").arg(table, column),
                {was});
            // The edit is made after the other session's change. update compares the row as read
            // with what is there now and throws Kind::Conflict.
            rs.setValue(column, QStringLiteral("mine"));
            try {
                rs.update();
                QFAIL("a changed row must not be overwritten");
            } catch (const DbError& e) {
                QCOMPARE(e.kind(), DbError::Kind::Conflict);
                QVERIFY2(e.message().contains(QStringLiteral("another user changed")),
                         qPrintable(e.message()));
            }
            // After the conflict the list shows the other session's value. Exactly one 'theirs'
            // row in the table shows that 'mine' was never written.
            QCOMPARE(rs.value(column).toString(), QStringLiteral("theirs"));
            QCOMPARE(other
                         ->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = 'theirs'")
                                      .arg(table, column))
                         .toInt(),
                     1);
            // ... or deletes it
            other->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = 'theirs'").arg(table, column));
            // The other session has deleted the current row, so deleting it again must fail.
            QVERIFY_THROWS_EXCEPTION(DbError, rs.deleteCurrent());
            rs.moveNext();
            const QVariant next = rs.value(column);
            // The next row is deleted by the other session while it is current. Writing an edit to
            // it must throw Kind::Conflict.
            other->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, column), {next});
            try {
                rs.setValue(column, QStringLiteral("mine again"));
                rs.update();
                QFAIL("a deleted row must not be written");
            } catch (const DbError& e) {
                QCOMPARE(e.kind(), DbError::Kind::Conflict);
            }
        }
    }

    // A value equal to the one read, in whatever text form, changes nothing
    // and writes nothing; a column read through an expression cannot be
    // written at all, so every column written is one the check covers.
    void unchangedValuesAreNotWritten_data() { test::addKinds(); }
    void unchangedValuesAreNotWritten() {
        TH_OPEN_DB(db, false);
        makePeople(db.conn());
        auto other = db.openAnother();
        Recordset rs(db.conn(), people(), LockType::Optimistic);
        // Position 2 is Id 2, with Amount 100.25 and Born 1991-01-02.
        rs.setAbsolutePosition(2); // Amount 100.25
        QCOMPARE(rs.value(QStringLiteral("Name")).toString(), QStringLiteral("alice"));
        // the row changed elsewhere: an unchanged write must not touch it
        other->exec(QStringLiteral("UPDATE People SET Name = 'theirs' WHERE Id = 2"));
        // Each form equals 100.25 as a number: extra spaces, a trailing zero, a leading zero, or a
        // double. Id as the text "2" and the same date are also no change.
        for (const QVariant& same :
             {QVariant(QStringLiteral("100.25")), QVariant(QStringLiteral(" 100.250 ")),
              QVariant(QStringLiteral("0100.25")), QVariant(100.25)}) {
            rs.setValue(QStringLiteral("Amount"), same);
            rs.setValue(QStringLiteral("Id"), QStringLiteral("2"));
            rs.setValue(QStringLiteral("Born"), QDate(1991, 1, 2));
            // With nothing to write, update runs no conflict check. That is why the Name changed
            // elsewhere raises no error and stays 'theirs'.
            rs.update(); // nothing to write: no conflict
        }
        QCOMPARE(other->scalar(QStringLiteral("SELECT Name FROM People WHERE Id = 2")).toString(),
                 QStringLiteral("theirs"));
        // changed and changed back within one edit: nothing written either
        rs.setValue(QStringLiteral("Amount"), QStringLiteral("5"));
        // The value is compared with the row as read, not with the previous setValue. So changing
        // to 5 and back to 100.25 leaves nothing to write.
        rs.setValue(QStringLiteral("Amount"), QStringLiteral("100.25"));
        rs.update();

        TableQuery shown = people();
        // Column 2 is replaced by an expression. Writing it must throw, and the recordset must
        // stay out of edit mode.
        shown.columns[2] = QStringLiteral("Amount * 2 AS Doubled");
        Recordset computed(db.conn(), shown, LockType::Optimistic);
        QVERIFY_THROWS_EXCEPTION(DbError, computed.setValue(QStringLiteral("Doubled"), 1));
        QCOMPARE(computed.editMode(), Recordset::EditMode::None);
    }

    // The key of a keyed list changed through the list: the row is known
    // under its new key, and further edits go to it.
    void keyChange_data() { test::addKinds(); }
    void keyChange() {
        TH_OPEN_DB(db, false);
        makePeople(db.conn());
        Recordset rs(db.conn(), people(), LockType::Optimistic);
        rs.setAbsolutePosition(2);
        // Changes the key itself, from 2 to 42. The row keeps position 2 and its Name, and the
        // next edit goes to Id 42.
        rs.setValue(QStringLiteral("Id"), 42);
        rs.update();
        QCOMPARE(rs.value(QStringLiteral("Id")).toLongLong(), 42LL);
        QCOMPARE(rs.value(QStringLiteral("Name")).toString(), QStringLiteral("alice"));
        rs.setValue(QStringLiteral("Name"), QStringLiteral("Alice"));
        rs.update();
        QCOMPARE(
            db.conn().scalar(QStringLiteral("SELECT Name FROM People WHERE Id = 42")).toString(),
            QStringLiteral("Alice"));
        // No row is left under Id 2 in the table.
        QVERIFY(db.conn().scalar(QStringLiteral("SELECT 1 FROM People WHERE Id = 2")).isNull());
        // found under the new key, and not under the old one
        rs.moveFirst();
        // Bookmarks follow the new key: 42 finds position 2 and the old key 2 throws.
        rs.setBookmark(QVariant(qlonglong(42)));
        QCOMPARE(rs.absolutePosition(), 2);
        QVERIFY_THROWS_EXCEPTION(DbError, rs.setBookmark(QVariant(qlonglong(2))));
        // Dave is Id 4, so in Id order he stands at position 4.
        QVERIFY(rs.find(QStringLiteral("Name"), QStringLiteral("Dave")));
        QCOMPARE(rs.absolutePosition(), 4);
    }

    void batch_data() { test::addKinds(); }
    void batch() {
        TH_OPEN_DB(db, false);
        makePeople(db.conn());
        auto other = db.openAnother();
        TableQuery q = tags();
        // BatchOptimistic keeps each edit pending across moves, so no row is written until
        // updateBatch.
        Recordset rs(db.conn(), q, LockType::BatchOptimistic);
        rs.setValue(QStringLiteral("Tag"), QStringLiteral("x2"));
        rs.moveNext();
        rs.setValue(QStringLiteral("Tag"), QStringLiteral("y2"));
        rs.moveNext();
        rs.setValue(QStringLiteral("Tag"), QStringLiteral("z2"));
        rs.update();
        // The three edited rows are pending; update closes the last edit and does not write it.
        QCOMPARE(rs.pendingCount(), 3);
        // the last row changes under us: nothing of the batch may land
        other->exec(QStringLiteral("UPDATE Tags SET Tag = 'zz' WHERE Tag = 'z'"));
        // z changed elsewhere, so the whole batch is refused. x and y are still in the table next
        // to zz: neither x2 nor y2 was written.
        QVERIFY_THROWS_EXCEPTION(DbError, rs.updateBatch());
        QCOMPARE(db.conn()
                     .scalar(QStringLiteral("SELECT count(*) FROM Tags WHERE Tag IN "
                                            "('x','y','zz')"))
                     .toInt(),
                 3);
        // cancelBatch drops all three pending edits. A new edit on the current row and a new row
        // then go through in one batch.
        rs.cancelBatch();
        rs.setValue(QStringLiteral("Tag"), QStringLiteral("x3"));
        rs.addNew();
        rs.setValue(QStringLiteral("Owner"), 7);
        rs.setValue(QStringLiteral("Tag"), QStringLiteral("new"));
        rs.updateBatch();
        QCOMPARE(rs.pendingCount(), 0);
        QCOMPARE(db.conn()
                     .scalar(QStringLiteral("SELECT count(*) FROM Tags WHERE Tag IN "
                                            "('x3','new')"))
                     .toInt(),
                 2);
    }

    // A batch over a keyed list: changes, deletes and a new row stay pending
    // (the new row under a stand-in key) until one batch writes them; a batch
    // that fails writes nothing and keeps them, so they can be corrected.
    void keyedBatch_data() { test::addKinds(); }
    void keyedBatch() {
        TH_OPEN_DB(db, false);
        makePeople(db.conn());
        // In Id DESC order, positions 1 to 5 hold Ids 5, 4, 3, 2 and 1.
        Recordset rs(db.conn(), people(QStringLiteral("Id DESC")), LockType::BatchOptimistic);
        QCOMPARE(rs.recordCount(), 5);
        rs.setAbsolutePosition(2); // Id 4
        rs.setValue(QStringLiteral("Name"), QStringLiteral("Dan"));
        rs.setAbsolutePosition(4); // Id 2: the edit above stays pending
        // Deleting Id 2 stays pending too. moveNext goes on from where it stood, to Id 1.
        rs.deleteCurrent();
        rs.moveNext();
        QCOMPARE(rs.value(QStringLiteral("Id")).toLongLong(), 1LL);
        rs.addNew();
        // Id 3 already exists, so the batch is bound to fail on this row.
        rs.setValue(QStringLiteral("Id"), 3); // taken: the batch will fail
        rs.setValue(QStringLiteral("Name"), QStringLiteral("Eve"));
        rs.update();
        // 5 rows: one deleted and one added. The new row stands at the end, position 5. Pending
        // are the edit, the delete and the new row: 3.
        QCOMPARE(rs.recordCount(), 5);
        QCOMPARE(rs.absolutePosition(), 5);
        QCOMPARE(rs.pendingCount(), 3);
        const auto people = [&] {
            QStringList out;
            for (const QVariantList& r :
                 db.conn().query(QStringLiteral("SELECT Id, Name FROM People ORDER BY Id")).rows)
                out << r[0].toString() + u' ' + r[1].toString();
            return out;
        };
        const QStringList before = people();
        QCOMPARE(before.size(), 5);

        // The duplicate key fails the batch. The table is the same as before, and all three
        // changes stay pending with their values.
        QVERIFY_THROWS_EXCEPTION(DbError, rs.updateBatch());
        QCOMPARE(people(), before);
        QCOMPARE(rs.pendingCount(), 3);
        QCOMPARE(rs.value(QStringLiteral("Name")).toString(), QStringLiteral("Eve"));
        rs.setAbsolutePosition(2);
        QCOMPARE(rs.value(QStringLiteral("Name")).toString(), QStringLiteral("Dan"));

        // corrected, the same batch goes through
        rs.setAbsolutePosition(5);
        // Giving the new row the free Id 9 lets the same pending batch go through. Id 2 is
        // deleted, Id 4 renamed Dan, and 9 Eve added.
        rs.setValue(QStringLiteral("Id"), 9);
        rs.updateBatch();
        QCOMPARE(rs.pendingCount(), 0);
        QCOMPARE(people(), QStringList({"1 Carol", "3 Bob", "4 Dan", "5 Bob", "9 Eve"}));
        // the new row is known by its key
        QCOMPARE(rs.bookmark().toLongLong(), 9LL);
        rs.moveFirst();
        rs.setBookmark(QVariant(qlonglong(9)));
        QCOMPARE(rs.absolutePosition(), 5);
        // requery reads the table again: still 5 rows. In Id DESC order 9 Eve comes first, and the
        // current row is Eve.
        rs.requery();
        QCOMPARE(rs.recordCount(), 5);
        QCOMPARE(rs.value(QStringLiteral("Name")).toString(), QStringLiteral("Eve"));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, since none of them opens a window.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
