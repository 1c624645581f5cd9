// CSV loads into client tables: reading RFC 4180 text, judging each field
// by its column's type, and loading all rows or none, on both kinds.

#include "platform/format/Format.h"
#include "support/TestDb.h"
#include "tools/Csv.h"
#include "tools/CsvLoader.h"
#include "tools/ToolError.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>

using namespace th;
using namespace th::tools;

namespace {

// Bytes handed out one at a time: every record crosses the ends of reads.
class Trickle final : public CsvSource {
public:
    explicit Trickle(const QByteArray& data) : m_data(data) {}
    // Ignores the requested size and hands out at most one byte per call (0 at the end), so the
    // reader must keep a field, a quoted line break or a multi-byte UTF-8 sequence open across
    // reads.
    qsizetype read(char* data, qsizetype) override {
        if (m_pos == m_data.size())
            return 0;
        *data = m_data[m_pos++];
        return 1;
    }

private:
    QByteArray m_data;
    qsizetype m_pos = 0;
};

// A file that changes just before a given read of the loader's.
class ChangingFile final : public CsvSource {
public:
    ChangingFile(const QString& path, int changeBefore, std::function<void()> change)
        : m_file(path), m_changeBefore(changeBefore), m_change(std::move(change)) {}
    // Counts read calls from 1; the change runs once, just before call number changeBefore is
    // passed on, so the loader sees the altered file from that read on.
    qsizetype read(char* data, qsizetype size) override {
        if (++m_reads == m_changeBefore)
            m_change();
        return m_file.read(data, size);
    }

private:
    CsvFile m_file;
    int m_changeBefore;
    std::function<void()> m_change;
    int m_reads = 0;
};

// "line:field|field", quoted fields in brackets, " (Latin-1)" after a record
// read as Latin-1; "line:!problem" for a bad record.
QStringList readAll(CsvReader& reader) {
    // Pulls records until next() returns false. A record with a problem is printed alone under its
    // starting line, and the loop goes on, so the expected lists show where reading resumes.
    QStringList out;
    CsvRecord r;
    while (reader.next(r)) {
        if (!r.problem.isEmpty()) {
            out << QStringLiteral("%1:!%2").arg(r.line).arg(r.problem);
            continue;
        }
        QStringList fields;
        for (qsizetype i = 0; i < r.fields.size(); ++i)
            fields << (r.quoted[i] ? u'[' + r.fields[i] + u']' : r.fields[i]);
        out << QStringLiteral("%1:%2%3").arg(r.line).arg(
            fields.join(u'|'), r.latin1 ? QStringLiteral(" (Latin-1)") : QString());
    }
    return out;
}

// The table name is pasted into the SQL; only the fixed name Account is passed here.
qint64 count(Connection& c, const QString& table) {
    return c.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong();
}

// Adds one data row per kind, named e.g. "sqlite truncated before read 1", with the kind first and
// the callback appending the remaining columns in order.
void addKindRows(const char* name, const std::function<void(QTestData&)>& add) {
    for (const auto& [kind, kindName] :
         {std::pair{DbKind::Sqlite, "sqlite"}, std::pair{DbKind::Postgres, "postgres"}}) {
        QTestData& row = QTest::newRow(qPrintable(
            QStringLiteral("%1 %2").arg(QString::fromLatin1(kindName), QString::fromLatin1(name))));
        row << kind;
        add(row);
    }
}

} // namespace

// Data-driven slots: each _data slot declares columns and rows, and the slot of the same name runs
// once per row, reading it with QFETCH.
class TestCsvLoad : public QObject {
    Q_OBJECT
private slots:
    // The number before the colon is the line a record starts on, counting blank lines and line
    // breaks inside quotes.
    void reader_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("records");
        QTest::newRow("plain") << QByteArray("a,b\nc,d\n") << QStringList{"1:a|b", "2:c|d"};
        QTest::newRow("CRLF, no final line break")
            << QByteArray("a,b\r\nc,d") << QStringList{"1:a|b", "2:c|d"};
        QTest::newRow("comma, apostrophe and doubled quotes in quotes")
            << QByteArray("\"O'Hara, Inc.\",\"say \"\"hi\"\"\"\n")
            << QStringList{"1:[O'Hara, Inc.]|[say \"hi\"]"};
        QTest::newRow("line break in quotes counts as a line")
            << QByteArray("\"a\nb\",c\nd,e\n") << QStringList{"1:[a\nb]|c", "3:d|e"};
        QTest::newRow("empty and quoted empty fields")
            << QByteArray(",\"\",x,\n") << QStringList{"1:|[]|x|"};
        QTest::newRow("blank lines skipped")
            << QByteArray("a\n\n\r\nb\n") << QStringList{"1:a", "4:b"};
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF"
                                                       "a,b\n")
                                         << QStringList{"1:a|b"};
        QTest::newRow("UTF-8") << QByteArray("Z\xC3\xBCrich,x\n") << QStringList{"1:Zürich|x"};
        // a record that is not UTF-8 is Latin-1 as a whole, its UTF-8 fields too
        QTest::newRow("not UTF-8 at the end of a field")
            << QByteArray("Jos\xE9,Z\xC3\xBC\nc\n") << QStringList{"1:José|ZÃ¼ (Latin-1)", "2:c"};
        QTest::newRow("not UTF-8 in the middle") << QByteArray("Mu\xF1oz y C\xED"
                                                               "a\n")
                                                 << QStringList{"1:Muñoz y Cía (Latin-1)"};
        // Each record is judged alone: the incomplete sequence at the end of each line makes only
        // that record Latin-1.
        QTest::newRow("a lone partial sequence")
            << QByteArray("a,\xC3\n\xE2\x82\n")
            << QStringList{"1:a|Ã (Latin-1)", "2:â\u0082 (Latin-1)"};
        // Fields are not decoded separately; the comma splits the sequence, so the record as a
        // whole is not UTF-8 and is read as Latin-1.
        QTest::newRow("a sequence split by a comma")
            << QByteArray("\xC3,\xBC\n") << QStringList{"1:Ã|¼ (Latin-1)"};
        QTest::newRow("a Latin-1 record over two lines")
            << QByteArray("\"Caf\xE9\nBar\",Stra\xDF"
                          "e\nZ\xC3\xBC\n")
            << QStringList{"1:[Café\nBar]|Straße (Latin-1)", "3:Zü"};
        // Only the first three bytes of the data are dropped as a byte order mark; the same bytes
        // at the start of a field, inside quotes or on a later line are kept as U+FEFF.
        QTest::newRow("U+FEFF is text but for the file's byte order mark")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                          "a,\xEF\xBB\xBF"
                          "b,\"\xEF\xBB\xBF"
                          "c\"\n"
                          "\xEF\xBB\xBF"
                          "d\n")
            << QStringList{"1:\uFEFFa|\uFEFFb|[\uFEFFc]", "2:\uFEFFd"};
        // With no closing quote there is no record end, so everything to the end of the data
        // becomes one bad record and nothing follows it.
        QTest::newRow("unclosed quote swallows the rest")
            << QByteArray("a,\"b\nc\n") << QStringList{"1:!a quoted field is not closed"};
        QTest::newRow("text after a closing quote")
            << QByteArray("\"a\"b,c\nd\n")
            << QStringList{"1:!text follows the closing quote of field 1", "2:d"};
    }
    // Each row is read twice, from the whole buffer and through Trickle, and both must print the
    // same, so no result depends on where reads end.
    void reader() {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, records);
        CsvReader whole(csv);
        QCOMPARE(readAll(whole), records);
        Trickle trickle(csv);
        CsvReader pieces(trickle);
        QCOMPARE(readAll(pieces), records);
    }

    // Each row pairs a declared type and field text with the value convertField must give; for bad
    // rows only a non-empty problem is expected and the value is not compared.
    void convert_data() {
        QTest::addColumn<QString>("declared");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("quoted");
        QTest::addColumn<QVariant>("value"); // invalid with bad: refused
        QTest::addColumn<bool>("bad");
        const QVariant none;
        auto row = [](const char* name, const char* decl, const QString& text, bool quoted,
                      const QVariant& v, bool bad = false) {
            QTest::newRow(name) << QString::fromLatin1(decl) << text << quoted << v << bad;
        };
        row("varchar fits", "VARCHAR(2)", QStringLiteral("OR"), false, QStringLiteral("OR"));
        row("varchar counts characters", "VARCHAR(2)", QStringLiteral("Zü"), false,
            QStringLiteral("Zü"));
        row("varchar too long", "VARCHAR(2)", QStringLiteral("ORE"), false, none, true);
        row("text keeps spaces", "TEXT", QStringLiteral(" "), false, QStringLiteral(" "));
        // Unquoted empty text gives null; quoted empty text gives empty text for a text column,
        // but null for a date, as the next two rows show.
        row("empty is null", "TEXT", QString(), false, none);
        row("quoted empty is empty text", "TEXT", QString(), true, QStringLiteral(""));
        row("quoted empty date is null", "DATE", QString(), true, none);
        // Surrounding spaces are trimmed for numbers, though text keeps its spaces, as the row
        // before shows.
        row("integer", "INTEGER", QStringLiteral(" -42 "), false, QVariant(qlonglong(-42)));
        row("integer with decimals", "INTEGER", QStringLiteral("4.2"), false, none, true);
        // 2147483648 is one past the largest 32-bit signed value, and 40000 is past the 16-bit
        // limit 32767, so both are refused rather than wrapped.
        row("integer over 32 bits", "INTEGER", QStringLiteral("2147483648"), false, none, true);
        row("smallint over 16 bits", "SMALLINT", QStringLiteral("40000"), false, none, true);
        // Money comes back as a normalized decimal string: 0001250.50 gives 1250.5. A third
        // decimal, a thousands comma, a currency sign or an eleventh integer digit (NUMERIC(12,2)
        // leaves ten) is refused.
        row("money", "NUMERIC(12,2)", QStringLiteral("0001250.50"), false,
            QStringLiteral("1250.5"));
        row("money below zero", "NUMERIC(12,2)", QStringLiteral("-.07"), false,
            QStringLiteral("-0.07"));
        row("money trailing zeros", "NUMERIC(12,2)", QStringLiteral("12.3400"), false,
            QStringLiteral("12.34"));
        row("money with a comma", "NUMERIC(12,2)", QStringLiteral("1,250.00"), false, none, true);
        row("money with three decimals", "NUMERIC(12,2)", QStringLiteral("12.345"), false, none,
            true);
        row("money too large", "NUMERIC(12,2)", QStringLiteral("12345678901"), false, none, true);
        row("money dollar sign", "NUMERIC(12,2)", QStringLiteral("$5"), false, none, true);
        row("real", "REAL", QStringLiteral("1.5e3"), false, QVariant(1500.0));
        row("real not a number", "REAL", QStringLiteral("nan"), false, none, true);
        row("date us", "DATE", QStringLiteral("08/27/2004"), false, QDate(2004, 8, 27));
        row("date short year", "DATE", QStringLiteral("8/27/04"), false, QDate(2004, 8, 27));
        row("date iso", "DATE", QStringLiteral("2004-08-27"), false, QDate(2004, 8, 27));
        // February 30 does not exist in any year, so the date is refused rather than rolled over
        // into March.
        row("date impossible", "DATE", QStringLiteral("02/30/2024"), false, none, true);
        row("date words", "DATE", QStringLiteral("yesterday"), false, none, true);
        row("time", "TIME", QStringLiteral("9:30 PM"), false, QTime(21, 30));
        row("time bad", "TIME", QStringLiteral("25:00"), false, none, true);
        // A lone p after the time counts as PM: 3:05 p is 15:05.
        row("note stamp", "TIMESTAMP", QStringLiteral("08/27/2004 3:05 p"), false,
            QDateTime(QDate(2004, 8, 27), QTime(15, 5)));
        row("timestamp iso with T", "TIMESTAMP", QStringLiteral("2004-08-27T15:05:09"), false,
            QDateTime(QDate(2004, 8, 27), QTime(15, 5, 9)));
        row("timestamp date only", "TIMESTAMP", QStringLiteral("2004-08-27"), false,
            QDateTime(QDate(2004, 8, 27), QTime(0, 0)));
        row("timestamp bad time", "TIMESTAMP", QStringLiteral("08/27/2004 3:75 p"), false, none,
            true);
        // Yes and 0 map to true and false; an unknown word is refused.
        row("yes", "BOOLEAN", QStringLiteral("Yes"), false, true);
        row("no", "BOOLEAN", QStringLiteral("0"), false, false);
        row("maybe", "BOOLEAN", QStringLiteral("maybe"), false, none, true);
    }
    // The column spec is built from the declared type alone, under the placeholder name c.
    void convert() {
        QFETCH(QString, declared);
        QFETCH(QString, text);
        QFETCH(bool, quoted);
        QFETCH(QVariant, value);
        QFETCH(bool, bad);
        QString problem;
        const QVariant v = convertField(ColumnSpec::fromDeclaredType(QStringLiteral("c"), declared),
                                        text, quoted, problem);
        // Only whether problem is empty is checked, so the wording of the message does not matter
        // here.
        QCOMPARE(!problem.isEmpty(), bad);
        if (!bad)
            QCOMPARE(v, value);
    }

    void loadsGoodFile_data() { th::test::addKinds(); }
    // Header names differ in case from the columns (account, state), and the file uses CRLF,
    // quoted commas, doubled quotes and a CRLF inside quotes; each stored value is then read back.
    void loadsGoodFile() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        const QByteArray accounts =
            "account,Company,ADDRESS1,state,Balance,Start,WatchStatus,QXNotes,LastWorked,Email\r\n"
            "1,\"O'Hara Freight, Inc.\",\"12 \"\"B\"\" St\",OR,1250.50,08/27/2004,\" \","
            "\"line one\r\nline two\",,ap@ohara.com\r\n"
            "2,Z\xC3\xBCrich Air,,TX,-3.07,2004-08-27,\"\",,1/2/05,\r\n";
        // latin1Count is 0 because both records are valid UTF-8.
        const CsvLoadReport r = loadCsv(c, QStringLiteral("Account"), accounts);
        QVERIFY(r.ok());
        QCOMPARE(r.rowsLoaded, 2);
        QCOMPARE(r.latin1Count, 0);

        const ResultSet rs = c.query(QStringLiteral(
            "SELECT Company, ADDRESS1, STATE, Balance, Start, WatchStatus, QXNotes, LastWorked, "
            "Email FROM Account ORDER BY Account"));
        QCOMPARE(rs.rows.size(), size_t(2));
        const QVariantList& a = rs.rows[0];
        QCOMPARE(a[0].toString(), QStringLiteral("O'Hara Freight, Inc."));
        QCOMPARE(a[1].toString(), QStringLiteral("12 \"B\" St"));
        QCOMPARE(a[2].toString(), QStringLiteral("OR"));
        // Balance 1250.50 is stored as 125050 cents, and -3.07 below as -307.
        QCOMPARE(Money::fromValue(a[3])->cents(), 125050);
        QCOMPARE(a[4].toDate(), QDate(2004, 8, 27));
        // The quoted single space is kept as a space, neither trimmed nor turned into null.
        QCOMPARE(a[5].toString(), QStringLiteral(" "));
        QCOMPARE(a[6].toString(), QStringLiteral("line one\r\nline two"));
        QVERIFY(a[7].isNull());
        const QVariantList& b = rs.rows[1];
        QCOMPARE(b[0].toString(), QStringLiteral("Zürich Air"));
        QVERIFY(b[1].isNull());
        QCOMPARE(Money::fromValue(b[3])->cents(), -307);
        QCOMPARE(b[5].typeId(), QMetaType::QString); // quoted empty: empty text, not null
        QCOMPARE(b[5].toString(), QString());
        QVERIFY(b[6].isNull());
        // 1/2/05 is read month first with a two-digit year: January 2, 2005.
        QCOMPARE(b[7].toDate(), QDate(2005, 1, 2));
        QVERIFY(b[8].isNull());

        // date-times, times and yes/no on their own tables
        QVERIFY(loadCsv(c, QStringLiteral("Notes"),
                        "Account,Date,Code,Note\n1,08/27/2004 3:05 p,Active Account,"
                        "Guest - debtor`s AP\\office\n")
                    .ok());
        // The note stamp with a lone p is stored as 15:05, and the backtick and backslash in Note
        // are stored as written.
        QCOMPARE(c.scalar(QStringLiteral("SELECT Date FROM Notes")).toDateTime(),
                 QDateTime(QDate(2004, 8, 27), QTime(15, 5)));
        QCOMPARE(c.scalar(QStringLiteral("SELECT Note FROM Notes")).toString(),
                 QStringLiteral("Guest - debtor`s AP\\office"));
        QVERIFY(loadCsv(c, QStringLiteral("Contacts"),
                        "Account,ContactName,MakeCall,SendEmail\n1,Ann,yes,0\n")
                    .ok());
        // SendFax is absent from the header, so it stays null instead of taking false.
        const ResultSet flags =
            c.query(QStringLiteral("SELECT MakeCall, SendEmail, SendFax FROM Contacts"));
        QCOMPARE(flags.rows[0][0], QVariant(true));
        QCOMPARE(flags.rows[0][1], QVariant(false));
        QVERIFY(flags.rows[0][2].isNull());
    }

    // Records that are not UTF-8 are stored as Latin-1 text, nothing cut, and
    // named by the line they start on; a U+FEFF in a field is stored.
    void latin1RecordsLoadAsRead_data() { th::test::addKinds(); }
    void latin1RecordsLoadAsRead() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        const CsvLoadReport r = loadCsv(c, QStringLiteral("Account"),
                                        "\xEF\xBB\xBF"
                                        "Account,Company,ADDRESS1\n" // 1
                                        "1,Jos\xE9,x\n"              // 2 Latin-1
                                        "2,Z\xC3\xBCrich,\xEF\xBB\xBF"
                                        "A\n"           // 3 UTF-8
                                        "3,\"Caf\xE9\n" // 4 Latin-1
                                        "Bar\",\xC3\n"  // 5
                                        "4,Mu\xF1oz y C\xED"
                                        "a,\n"); // 6 Latin-1
        QVERIFY(r.ok());
        QCOMPARE(r.rowsLoaded, 4);
        QCOMPARE(r.latin1Count, 3);
        QCOMPARE(r.latin1Lines, (std::vector<qint64>{2, 4, 6}));
        const ResultSet rs =
            c.query(QStringLiteral("SELECT Company, ADDRESS1 FROM Account ORDER BY Account"));
        QStringList stored;
        for (const QVariantList& row : rs.rows)
            stored << row[0].toString() + u'|' + row[1].toString();
        // stored[1] is not compared as text; its U+FEFF is checked by the query below.
        QCOMPARE(stored.size(), 4);
        QCOMPARE(stored[0], QStringLiteral("José|x"));
        QCOMPARE(stored[2], QStringLiteral("Café\nBar|Ã"));
        QCOMPARE(stored[3], QStringLiteral("Muñoz y Cía|"));
        // the U+FEFF is stored (compared in SQL, as stored)
        QCOMPARE(c.scalar(QStringLiteral("SELECT Account FROM Account WHERE Company = ? AND "
                                         "ADDRESS1 = ?"),
                          {QStringLiteral("Zürich"), QStringLiteral("\uFEFFA")})
                     .toLongLong(),
                 2);
    }

    void badRowsLoadNothing_data() { th::test::addKinds(); }
    // Row 99 inserted first shows that a refused load leaves earlier rows untouched and adds none
    // of its own.
    void badRowsLoadNothing() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        c.exec(QStringLiteral("INSERT INTO Account (Account, Company) VALUES (99, 'Before')"));
        const QByteArray csv = "Account,Company,STATE,Balance,Start\n" // 1
                               "1,Good One,OR,10.00,01/02/2020\n"      // 2
                               "x2,Bad Number,OR,1.00,01/02/2020\n"    // 3 bad
                               "3,\"Two\n"                             // 4
                               "lines\",OR,1.00,01/02/2020\n"          // 5
                               "4,Bad State,Oregon,1.00,01/02/2020\n"  // 6 bad
                               "5,Bad Date,OR,1.00,13/45/2020\n"       // 7 bad
                               "6,Too Many,OR,1.00,01/02/2020,x\n"     // 8 bad
                               "7,Bad Money,OR,\"1,250.00\",1/2/20\n"  // 9 bad
                               "8,Good,OR,2.00,2020-01-02\n";          // 10
        const CsvLoadReport r = loadCsv(c, QStringLiteral("Account"), csv);
        QCOMPARE(r.badRowCount, 5);
        QList<qint64> lines;
        for (const BadRow& b : r.badRows)
            lines << b.line;
        QCOMPARE(lines, (QList<qint64>{3, 6, 7, 8, 9}));
        QVERIFY2(r.badRows[1].problem.contains(QStringLiteral("STATE")),
                 qPrintable(r.badRows[1].problem));
        QVERIFY2(r.badRows[3].problem.contains(QStringLiteral("6 fields")),
                 qPrintable(r.badRows[3].problem));
        QCOMPARE(r.rowsLoaded, 0);
        QCOMPARE(count(c, QStringLiteral("Account")), 1);

        // many bad rows: all counted, the first hundred listed
        QByteArray many = "Account,Balance\n";
        for (int i = 0; i < 150; ++i)
            many += QByteArray::number(i + 1) + ",lots\n";
        const CsvLoadReport m = loadCsv(c, QStringLiteral("Account"), many);
        QCOMPARE(m.badRowCount, 150);
        QCOMPARE(int(m.badRows.size()), CsvLoadReport::MaxListed);
        QCOMPARE(m.badRows.back().line, 101);
        QCOMPARE(count(c, QStringLiteral("Account")), 1);
    }

    // A row that converts but that the database refuses: its line is reported
    // (the PostgreSQL bulk path names only its row within the load).
    void refusedRowLoadsNothing_data() { th::test::addKinds(); }
    void refusedRowLoadsNothing() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        c.exec(QStringLiteral("INSERT INTO Account (Account, Company) VALUES (99, 'Before')"));
        const CsvLoadReport r = loadCsv(c, QStringLiteral("Account"),
                                        "Account,Company\n1,A\n\n2,\"B\nb\"\n99,Dup\n3,C\n");
        QCOMPARE(r.badRowCount, 1);
        QCOMPARE(r.badRows.front().line, 6);
        // Only the earlier row 99 remains: rows 1 and 2, offered before the refused one, were not
        // kept.
        QCOMPARE(count(c, QStringLiteral("Account")), 1);
        // the connection is usable afterwards
        QVERIFY(loadCsv(c, QStringLiteral("Account"), "Account\n1\n").ok());
        QCOMPARE(count(c, QStringLiteral("Account")), 2);
    }

    // A file that changes while it is loaded is refused and nothing is loaded,
    // though rows were already written when it changes after the first read.
    void changedFileLoadsNothing_data() {
        // Twelve rows in all: three kinds of change, each before the first or the second read, on
        // both kinds of database.
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<int>("changeBefore"); // the read before which it changes
        QTest::addColumn<QString>("change");
        for (const int read : {1, 2})
            for (const char* change : {"truncated", "grown", "rewritten"})
                addKindRows(qPrintable(QStringLiteral("%1 before read %2").arg(change).arg(read)),
                            [&](QTestData& row) { row << read << QString::fromLatin1(change); });
    }
    void changedFileLoadsNothing() {
        QFETCH(int, changeBefore);
        QFETCH(QString, change);
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        // Row 99 is the baseline; after the refused load exactly this one row must remain.
        c.exec(QStringLiteral("INSERT INTO Account (Account, Company) VALUES (99, 'Before')"));
        const QString path = QDir(db.dir()).filePath(QStringLiteral("accounts.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file is 28 bytes: a 16-byte header and three 4-byte rows.
        f.write("Account,Company\n1,A\n2,B\n3,C\n");
        f.close();
        ChangingFile file(path, changeBefore, [&] {
            // Append keeps the existing bytes for "grown"; ReadWrite opens without truncating for
            // the other two changes.
            QVERIFY(f.open(change == u"grown" ? QIODevice::Append : QIODevice::ReadWrite));
            if (change == u"truncated") {
                // Cutting to 10 bytes leaves only part of the header.
                QVERIFY(f.resize(10));
            } else if (change == u"grown") {
                f.write("4,D\n");
            } else { // the same size, a later time
                // Offset 18 is the A of row 1 (16 header bytes, then "1,"), so the size stays 28
                // and only the content and the modification time, a minute later, differ.
                f.seek(18);
                f.write("X");
                QVERIFY(f.setFileTime(f.fileTime(QFileDevice::FileModificationTime).addSecs(60),
                                      QFileDevice::FileModificationTime));
            }
            f.close();
        });
        // Whether the change comes before the first read or after rows were already written, the
        // load must throw a ToolError naming the path instead of returning a report.
        try {
            loadCsv(c, QStringLiteral("Account"), file);
            QFAIL("the load was not refused");
        } catch (const ToolError& e) {
            QCOMPARE(e.message(),
                     path +
                         QStringLiteral(" changed while it was being read; nothing was loaded."));
        }
        // Only row 99 remains, and a later load on the same connection still succeeds.
        QCOMPARE(count(c, QStringLiteral("Account")), 1);
        QVERIFY(loadCsv(c, QStringLiteral("Account"), "Account\n1\n").ok());
    }

    // Each row names the table, the CSV and a fragment the error message must contain; the load is
    // refused before any row is written.
    void refusedHeader_data() {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("message");
        const auto add = [](const char* name, const char* table, const char* csv,
                            const char* message) {
            addKindRows(name, [&](QTestData& row) {
                row << QString::fromLatin1(table) << QByteArray(csv)
                    << QString::fromLatin1(message);
            });
        };
        add("unknown column", "Account", "Account,Nickname\n1,x\n",
            "The table Account has no column \"Nickname\".");
        add("generated column", "Invoice", "AccountNumber,Account Number\n1,1\n",
            "The column \"Account Number\" of Invoice is computed from another column");
        add("column twice", "Account", "Account,ACCOUNT\n1,1\n", "appears twice");
        add("column without name", "Account", "Account,,Company\n", "Column 2 of the header");
        add("empty file", "Account", "", "no header row");
        add("unknown table", "Accounts", "Account\n1\n", "There is no table \"Accounts\"");
        // A table name carrying a quote and a second statement must be treated as an unknown
        // table.
        add("table name with a quote", "Account\"; DROP TABLE Notes; --", "Account\n1\n",
            "There is no table");
    }
    void refusedHeader() {
        QFETCH(QString, table);
        QFETCH(QByteArray, csv);
        QFETCH(QString, message);
        TH_OPEN_DB(db);
        try {
            loadCsv(db.conn(), table, csv);
            QFAIL("the load was not refused");
        } catch (const ToolError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        // Notes still existing shows the DROP TABLE inside the name never ran, and an empty
        // Account table shows no row got in.
        QVERIFY(db.conn().tableExists(QStringLiteral("Notes")));
        QCOMPARE(count(db.conn(), QStringLiteral("Account")), 0);
    }
};

// Runs under a core application without a GUI, as none of these tests opens a window.
QTEST_GUILESS_MAIN(TestCsvLoad)
#include "tst_csvload.moc"
