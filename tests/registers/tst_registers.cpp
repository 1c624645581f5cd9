// The registers without windows: the recipient list read and saved, the
// placement register's file, its first placement and the placements the
// register window stores and deletes, the download logs in order of their
// days.

#include "platform/db/Database.h"
#include "registers/Registers.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace th;

namespace {

// Writes the bytes as given, with no line-end translation; a failed open makes QVERIFY return from
// this helper only, so the caller goes on and fails on the missing content.
void writeFile(const QString& path, const QByteArray& content) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A file that cannot be opened reads as an empty array, so a missing file compares like an empty
// one.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Each row gets Address1 as the client name plus " St" and the same fixed rest, so rows differ
// only by date, client and amount; the amount is a QVariant so a caller can pass a number or text
// such as "1250.50".
void addPlacement(Connection& c, const QDate& placed, const QString& client,
                  const QVariant& amount) {
    c.exec(QStringLiteral("INSERT INTO PlacedAccounts (PlacedDate, ClientName, Address1, "
                          "Address2, City, State, ZipCode, ClientEmail, AmountDue) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {placed, client, client + QStringLiteral(" St"), QStringLiteral("Suite 1"),
            QStringLiteral("Reno"), QStringLiteral("NV"), QStringLiteral("89501"),
            QStringLiteral("ap@client.test"), amount});
}

} // namespace

class tst_registers : public QObject {
    Q_OBJECT
private slots:
    void recipientsSavedTwice_data();
    void recipientsSavedTwice();
    void missingRecipients();
    void registerFile();
    void namedRegisterMissing();
    void firstPlacement();
    void storePlacements();
    void logOrder_data();
    void logOrder();
};

// Each row gives either the file's bytes, which are read first, or, with an empty file, the text a
// user typed with LF breaks, which is saved without reading.
void tst_registers::recipientsSavedTwice_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("typed"); // what the box holds after reading, as typed (LF)
    QTest::newRow("as saved") << QByteArray("ann@a.test\r\nbob@b.test\r\n") << QString();
    QTest::newRow("no last break") << QByteArray("ann@a.test\r\nbob@b.test") << QString();
    QTest::newRow("empty lines at the end")
        << QByteArray("ann@a.test\r\nbob@b.test\r\n\r\n\r\n") << QString();
    QTest::newRow("typed in the box") << QByteArray() << QStringLiteral("ann@a.test\nbob@b.test\n");
}

// Every row must end in the same CRLF list: "no last break" gains its break, the two empty lines
// of "empty lines at the end" are dropped, and the typed LF text turns into CRLF.
void tst_registers::recipientsSavedTwice() {
    QFETCH(QByteArray, file);
    QFETCH(QString, typed);
    QTemporaryDir dir;
    const QString path = dir.filePath(registers::RecipientsFile);
    writeFile(path, file);
    // An empty typed column means the box was filled by reading the file.
    QString text = typed.isEmpty() ? registers::readRecipients(path).text : typed;
    const QString recipients = QStringLiteral("ann@a.test\r\nbob@b.test\r\n");
    if (typed.isEmpty())
        QCOMPARE(text, recipients);
    QByteArray saved;
    // The second round saves the text read back from the first, so equal bytes after both rounds
    // show that saving and reading do not add a break each time.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(registers::writeRecipients(path, text), QString());
        saved = readFile(path);
        const registers::Recipients again = registers::readRecipients(path);
        QCOMPARE(again.error, QString());
        QCOMPARE(again.text, recipients);
        text = again.text;
    }
    // the text as it was and the one line break saving adds
    QCOMPARE(saved, QByteArray("ann@a.test\r\nbob@b.test\r\n\r\n"));
}

void tst_registers::missingRecipients() {
    QTemporaryDir dir;
    // A missing file gives an error text and an empty list, not an exception.
    const registers::Recipients r = registers::readRecipients(dir.filePath(QStringLiteral("none")));
    QVERIFY(!r.error.isEmpty());
    QCOMPARE(r.text, QString());
    // a file that cannot be written says why
    QVERIFY(!registers::writeRecipients(dir.path(), QStringLiteral("x")).isEmpty());
}

void tst_registers::registerFile() {
    QTemporaryDir dir;
    // Renders the resolved path and whether Register.dat named it, e.g. "<dir>/Register.db
    // default".
    const auto where = [&dir] {
        const registers::RegisterFile f = registers::registerFile(dir.path());
        return QStringLiteral("%1 %2").arg(f.path).arg(f.named ? "named" : "default");
    };
    QCOMPARE(where(), dir.filePath(QStringLiteral("Register.db default")));
    // A relative name in Register.dat is taken against the folder, with its CRLF dropped.
    writeFile(dir.filePath(QStringLiteral("Register.dat")), "placements/2004.db\r\n");
    QCOMPARE(where(), dir.filePath(QStringLiteral("placements/2004.db named")));
    // An absolute name is kept as it is; a bare LF ending is dropped too.
    writeFile(dir.filePath(QStringLiteral("Register.dat")), "/srv/register.db\n");
    QCOMPARE(where(), QStringLiteral("/srv/register.db named"));
    // A Register.dat holding only a line break names nothing, so the default comes back.
    writeFile(dir.filePath(QStringLiteral("Register.dat")), "\r\n");
    QCOMPARE(where(), dir.filePath(QStringLiteral("Register.db default")));

    // a file not there yet is made with its table, every column of it
    const QString path = dir.filePath(QStringLiteral("Register.db"));
    {
        // The file does not exist yet: opening creates it together with the PlacedAccounts table.
        std::unique_ptr<Connection> c = registers::openRegister(path);
        QVERIFY(c->tableExists(QStringLiteral("PlacedAccounts")));
        // the columns as the table defines them, NUMERIC(12,2) read as one
        QCOMPARE(registers::placementColumns().size(), 49);
        QCOMPARE(registers::placementColumns().at(26), QStringLiteral("EarliestInvDate"));
        // Comparing with the columns the database reports keeps the column list and the table's
        // definition in step; column 26 is one fixed point of that order.
        QCOMPARE(c->columnsOf(QStringLiteral("PlacedAccounts")), registers::placementColumns());
        // Written inside the block so the connection is released before the file is opened again.
        addPlacement(*c, QDate(2004, 8, 27), QStringLiteral("Kept"), 10);
    }
    // opened again, its rows stay
    std::unique_ptr<Connection> c = registers::openRegister(path);
    // Reopening an existing file finds its row, so opening does not recreate the table.
    QCOMPARE(c->scalar(QStringLiteral("SELECT count(*) FROM PlacedAccounts")).toInt(), 1);
}

// A register named in Register.dat must be there: a mistyped path is
// refused by name and no file is made, neither the named one nor the default.
void tst_registers::namedRegisterMissing() {
    QTemporaryDir dir;
    // The folder "placments" does not exist, so the named file cannot be there either.
    writeFile(dir.filePath(QStringLiteral("Register.dat")), "placments/Register.db\r\n");
    const QString named = dir.filePath(QStringLiteral("placments/Register.db"));
    try {
        // The RegisterFile overload refuses a named file that is missing; the message quotes the
        // path as resolved against the folder.
        registers::openRegister(registers::registerFile(dir.path()));
        QFAIL("opened");
    } catch (const DbError& e) {
        QCOMPARE(e.message(),
                 QStringLiteral("The placement register \"%1\" named in Register.dat does not "
                                "exist. Correct the path in Register.dat; no register was made.")
                     .arg(named));
    }
    // Only Register.dat is left: no named file, no "placments" folder and no default Register.db.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"Register.dat"});
    // the same name in the folder it meant: opened as it is
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("placments")));
    // The path overload creates the register once its folder exists; the same Register.dat then
    // opens that file with its row.
    registers::openRegister(named)->exec(
        QStringLiteral("INSERT INTO PlacedAccounts (ClientName) VALUES ('Kept')"));
    std::unique_ptr<Connection> c = registers::openRegister(registers::registerFile(dir.path()));
    QCOMPARE(c->scalar(QStringLiteral("SELECT ClientName FROM PlacedAccounts")).toString(),
             QStringLiteral("Kept"));
    // a Register.dat that cannot be read is no reason to open another register
    QFile::remove(dir.filePath(QStringLiteral("Register.dat")));
    // A directory named Register.dat cannot be read as a file; opening must throw, and the default
    // register must not be made in its place.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Register.dat")));
    QVERIFY_THROWS_EXCEPTION(DbError, registers::openRegister(registers::registerFile(dir.path())));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Register.db"))));
}

void tst_registers::firstPlacement() {
    QTemporaryDir dir;
    std::unique_ptr<Connection> c = registers::openRegister(dir.filePath(QStringLiteral("r.db")));
    // An empty register gives no entry.
    QVERIFY(!registers::firstPlacement(*c));
    // Inserted out of date order, so the earliest PlacedDate, 2 August, inserted second, must win
    // rather than the first or last row inserted.
    addPlacement(*c, QDate(2004, 9, 1), QStringLiteral("Later Co"), 5);
    addPlacement(*c, QDate(2004, 8, 2), QStringLiteral("Harbor Freight"),
                 QStringLiteral("1250.50"));
    addPlacement(*c, QDate(2004, 8, 20), QStringLiteral("Middle Co"), 7);
    const std::optional<admin::AccountEntry> e = registers::firstPlacement(*c);
    QVERIFY(e);
    QCOMPARE(e->company, QStringLiteral("Harbor Freight"));
    // Contact is filled from ClientName, as the company is.
    QCOMPARE(e->contact, QStringLiteral("Harbor Freight"));
    QCOMPARE(e->address1, QStringLiteral("Harbor Freight St"));
    QCOMPARE(e->address2, QStringLiteral("Suite 1"));
    QCOMPARE(e->city, QStringLiteral("Reno"));
    QCOMPARE(e->state, QStringLiteral("NV"));
    QCOMPARE(e->zip, QStringLiteral("89501"));
    QCOMPARE(e->email, QStringLiteral("ap@client.test"));
    // The amount "1250.50" comes back as "1250.5": the trailing zero is not kept.
    QCOMPARE(e->placedAmount, QStringLiteral("1250.5"));
}

// A placement added, refused, changed and deleted through the register's
// logic: a refused value writes nothing and leaves the row to correct.
void tst_registers::storePlacements() {
    QTemporaryDir dir;
    std::unique_ptr<Connection> c = registers::openRegister(dir.filePath(QStringLiteral("r.db")));
    addPlacement(*c, QDate(2004, 8, 2), QStringLiteral("Harbor Freight"), 5);
    const auto stored = [&] {
        return test::shownRows(*c, QStringLiteral("SELECT ClientName, PlacedDate FROM "
                                                  "PlacedAccounts ORDER BY PlacedDate"));
    };
    Recordset list(*c, registers::placements(), LockType::Optimistic);
    list.addNew();
    list.setValue(QStringLiteral("ClientName"), QStringLiteral("Later Co"));
    // September has 30 days, so "9/31/2004" is refused and nothing is written.
    list.setValue(QStringLiteral("PlacedDate"), QStringLiteral("9/31/2004"));
    QVERIFY_THROWS_EXCEPTION(DbError, registers::storePlacement(list));
    QCOMPARE(stored(), QStringList{"Harbor Freight|8/2/2004"});
    // The refused row is still being added, so a valid date set on it and stored again writes it.
    list.setValue(QStringLiteral("PlacedDate"), QDate(2004, 9, 1));
    registers::storePlacement(list);
    QCOMPARE(stored(), (QStringList{"Harbor Freight|8/2/2004", "Later Co|9/1/2004"}));
    // moveFirst lands on Harbor Freight, the row removePlacement then deletes.
    list.moveFirst();
    registers::removePlacement(list);
    QCOMPARE(stored(), QStringList{"Later Co|9/1/2004"});
}

void tst_registers::logOrder_data() {
    QTest::addColumn<QStringList>("files");
    // Logs come newest day first, e.g. 010226.FTP (2 January 2026) before 123125.FTP (31 December
    // 2025) before 082704.FTP (27 August 2004).
    QTest::addColumn<QStringList>("logs");
    // today is 16 December 2026: two-digit years fall in 1977 to 2076
    QTest::newRow("across the new year") << QStringList{"123125.FTP", "010226.FTP", "082704.FTP"}
                                         << QStringList{"010226.FTP", "123125.FTP", "082704.FTP"};
    // Years 76 and 77 sit on either side of the window: 010176 is 1 January 2076 and comes first,
    // 010177 is 1977 and comes last; 010100 (2000) precedes 123199 (1999), and the lower-case
    // ".ftp" still counts.
    QTest::newRow("the century by the one rule")
        << QStringList{"010177.FTP", "010176.FTP", "123199.FTP", "010100.ftp"}
        << QStringList{"010176.FTP", "010100.ftp", "123199.FTP", "010177.FTP"};
    // Dropped: month 13 in 133125, 30 February in 023026, names not of six digits (INV0827,
    // 0827041) and the .TXT extension.
    QTest::newRow("not logs") << QStringList{"133125.FTP", "023026.FTP",  "INV0827.FTP",
                                             "082704.TXT", "0827041.FTP", "082704.FTP"}
                              << QStringList{"082704.FTP"};
}

void tst_registers::logOrder() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, logs);
    QTemporaryDir dir;
    // file times in the opposite order: the name decides
    QDateTime time(QDate(2020, 1, 1), QTime(0, 0));
    for (const QString& f : files) {
        writeFile(dir.filePath(f), "x");
        // The file is opened again because setFileTime needs an open file.
        QFile file(dir.filePath(f));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
        time = time.addDays(-1);
    }
    // Today is passed in, so the two-digit year window does not move with the real date.
    QCOMPARE(registers::downloadLogs(dir.path(), QDate(2026, 12, 16)), logs);
}

// No widgets are used, so the test runs on a QCoreApplication.
QTEST_GUILESS_MAIN(tst_registers)
#include "tst_registers.moc"
