// Hostile text through every input that reaches a statement, a file name, a
// table name or a mail header: quotes, statement ends, NUL, a 10 kB text,
// relative and absolute paths, LIKE wildcards, a right-to-left mark, bytes
// that are not UTF-8, and line breaks inside a field. After each attempt
// nothing but the intended rows have changed (every table's rows compared as
// a multiset before and after), no file has appeared or changed outside the
// work directory (a sentinel directory beside it and the directories above
// it are watched), the connection still answers, and a refusal was said
// with the program's message rather than an exception escaping.

#include "admin/AccountAdmin.h"
#include "core/Passwords.h"
#include "core/Roles.h"
#include "core/Session.h"
#include "exchange/Download.h"
#include "ledger/CheckSearch.h"
#include "ledger/Ledger.h"
#include "messaging/AddressBook.h"
#include "messaging/MailDesk.h"
#include "payments/InvoiceSearch.h"
#include "payments/PaymentBatch.h"
#include "payments/PaymentDesk.h"
#include "payments/PaymentFiles.h"
#include "platform/db/Dialect.h"
#include "platform/format/Clock.h"
#include "platform/format/Format.h"
#include "platform/net/MailMessage.h"
#include "platform/ui/TextEditor.h"
#include "recalls/RecallService.h"
#include "reports/CollectorReports.h"
#include "support/Accounts.h"
#include "support/Invoices.h"
#include "support/OpenCore.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "support/WorkDir.h"
#include "workbench/WorkbenchCore.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <source_location>

using namespace th;
using namespace th::test;

namespace {

// The clock's fixed instant; dataPath expects the archive table named from archiveName(Now, ...),
// so NewBatch must read this same time.
const QDateTime Now(QDate(2004, 8, 27), QTime(15, 5, 42));
const QDate Day = Now.date();

// ---------------------------------------------------------------- the corpus

struct Entry {
    // Names the entry in a fault line, so a failure points at the input that caused it.
    QString name; // how a fault names it
    // The text as a user types it.
    QString text;
    // Written as-is into files the program reads (QXDATA.INI, the remote listing); it equals
    // text.toUtf8() for every entry but the last.
    QByteArray raw; // the bytes as a file holds them
};

// Bytes that are no UTF-8: a lone continuation byte, an overlong form, a
// surrogate, a truncated sequence, 0xFF.
const QByteArray NotUtf8("Acme\xff\xfe \xc0\xaf \xed\xa0\x80 \xc3\x28 \x80x");

// Builds the entries in a fixed order; sentinel and workDir give the two absolute-path entries, so
// the directories must exist first.
std::vector<Entry> makeCorpus(const QString& sentinel, const QString& workDir) {
    std::vector<Entry> c;
    const auto add = [&c](const char* name, const QString& text) {
        c.push_back({QString::fromLatin1(name), text, text.toUtf8()});
    };
    add("single quote", QStringLiteral("O'Brien Cargo"));
    add("double quote", QStringLiteral("Say \"hi\" \"\""));
    add("drop table", QStringLiteral("'; DROP TABLE Account;--"));
    add("statement end", QStringLiteral(";--"));
    // The length 5 keeps the NUL and the two characters after it in the string.
    add("NUL inside", QString::fromUtf16(u"ab\0cd", 5));
    // 10 × 1024 = 10240 characters.
    add("10 kB", QString(10 * 1024, u'W'));
    add("parent path", QStringLiteral("../x"));
    // From the work directory (scratch/outer/work) this reaches scratch/sentinel/x; scratch is
    // watched apart from the work directory, so a file made there is reported.
    add("two parents", QStringLiteral("../../sentinel/x"));
    add("backslash parents", QStringLiteral("..\\..\\x"));
    // Points inside the sentinel directory, where any file made or changed is a fault.
    add("absolute path", QDir(sentinel).filePath(QStringLiteral("abs")));
    // An absolute path that stays inside the work directory, where files may be made.
    add("absolute work path", QDir(workDir).filePath(QStringLiteral("inside")));
    // Percent, underscore and star are wildcards of LIKE or file patterns; searches must take them
    // as plain characters.
    add("percent", QStringLiteral("%"));
    add("underscore", QStringLiteral("_"));
    add("star", QStringLiteral("*"));
    add("right-to-left mark", QStringLiteral("invoice\u202Etxt.exe"));
    add("header injection", QStringLiteral("x\r\nBcc: evil@example.com"));
    // fewer than 64 characters, more than 63 bytes: the server's longest name
    add("long accented name", QString(40, QChar(0xC4)));
    // read from a file as the program reads its files
    {
        // The bytes go through a real file, so text is what QString::fromUtf8 makes of them while
        // raw keeps them unchanged; if the file cannot be written or read, both end up empty.
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("bytes.txt"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(NotUtf8);
        f.close();
        QFile r(path);
        const QByteArray bytes = r.open(QIODevice::ReadOnly) ? r.readAll() : QByteArray();
        c.push_back({QStringLiteral("not UTF-8 from a file"), QString::fromUtf8(bytes), bytes});
    }
    return c;
}

// ---------------------------------------------------------------- fingerprints

// Every row of every table, as a multiset of digests per table (lower-case name).
using Rows = std::map<QString, std::map<QByteArray, int>>;

// Hashes each value as type (or -1 for null), a unit separator, its text, its length and a record
// separator, so null and an empty string differ, and values cannot run into their neighbours.
QByteArray digest(const QVariantList& row) {
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const QVariant& v : row) {
        h.addData(QByteArray::number(v.isNull() ? -1 : v.typeId()));
        h.addData("\x1f");
        h.addData(v.toString().toUtf8());
        h.addData(QByteArray::number(v.toString().size()));
        h.addData("\x1e");
    }
    return h.result();
}

// Lists the base tables of the current schema on either engine; '!' escapes the underscore, so
// only names that start with "sqlite_" are skipped.
QStringList tablesOf(Connection& c) {
    QStringList out;
    const QString sql =
        c.kind() == DbKind::Sqlite
            ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                             "LIKE 'sqlite!_%' ESCAPE '!'")
            : QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                             "table_schema = current_schema() AND table_type = 'BASE TABLE'");
    for (const QVariantList& r : c.query(sql).rows)
        out << r.value(0).toString();
    return out;
}

// The history of writes is left out: it grows with every write, and its
// own tests say what it holds.
Rows rowsOf(Connection& c) {
    // Keys are lower-case table names, so one table compares equal whatever case the engine
    // reports, and so do the names Expect lower-cases.
    Rows out;
    for (const QString& t : tablesOf(c)) {
        if (t.compare(u"ChangeLog", Qt::CaseInsensitive) == 0 ||
            t.compare(u"ChangeChain", Qt::CaseInsensitive) == 0)
            continue;
        auto& rows = out[t.toLower()];
        // The name goes through the dialect's quoting, so a table whose name came from hostile
        // text can still be read.
        c.forEachRow(QStringLiteral("SELECT * FROM ") + c.dialect().quote(t), {},
                     [&rows](const QVariantList& r) {
                         // Counts per digest, so two identical rows count as two and a multiset
                         // difference can be taken.
                         ++rows[digest(r)];
                         return true;
                     });
    }
    return out;
}

// What is in and under the directories watched: path, kind, size and time.
using Files = std::map<QString, QString>;

// Maps each path under root to "kind size time"; skip drops a subtree, and skipNames drops entries
// whose name before the first '-' matches, e.g. "TALLYHAWK.db-journal" becomes "TALLYHAWK.db".
Files filesUnder(const QString& root, const QString& skip, const QStringList& skipNames = {}) {
    Files out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        // Appending '/' keeps a sibling such as "work2" from being skipped just because it starts
        // with the same text.
        if (!skip.isEmpty() && (p == skip || p.startsWith(skip + u'/')))
            continue;
        const QFileInfo i = it.fileInfo();
        if (skipNames.contains(i.fileName().section(u'-', 0, 0)))
            continue;
        // Directories record size 0 and files their size; the modification time catches a file
        // rewritten with the same size.
        out[p] = QStringLiteral("%1 %2 %3")
                     .arg(i.isSymLink() ? u'l'
                          : i.isDir()   ? u'd'
                                        : u'f')
                     .arg(i.isDir() ? 0 : i.size())
                     .arg(i.lastModified().toMSecsSinceEpoch());
    }
    return out;
}

// ---------------------------------------------------------------- expectations

struct Expect {
    // How compare() judges the net row changes of one attempt.
    enum Mode {
        Exactly,   // the changes listed and nothing else
        OrRefused, // those changes, or none at all with a message
    } mode = Exactly;
    // Tables left out must end with 0 removed and 0 added; an edited row counts as one removed and
    // one added.
    std::map<QString, std::pair<int, int>> rows; // table: rows removed, rows added
    // Tables that may be created; any other new table is a fault.
    QStringList newTables;                       // lower-case names that may appear

    // Exactly with no changes: any row change is a fault, and no message is required.
    static Expect nothing() { return {}; }
    // The table name is lower-cased to match the keys of Rows; OrRefused is the default, so a
    // refusal with a message also passes.
    static Expect change(const char* table, int removed, int added, Mode m = OrRefused) {
        Expect e;
        e.mode = m;
        e.rows[QString::fromLatin1(table).toLower()] = {removed, added};
        return e;
    }
};

// A text editor that opens nothing: the files the payment screen shows.
class QuietEditor : public TextEditor {
public:
    // Registers itself as the program's editor for its lifetime, and the destructor unregisters it
    // before it is destroyed.
    QuietEditor() { setTextEditor(this); }
    ~QuietEditor() override { setTextEditor(nullptr); }
    // Reports success without touching the file, so viewing a file from the payment screen opens
    // no program.
    bool open(const QString&, QString*) override { return true; }
    bool start(const QString&, QString*) override { return true; }
};

// A remote site in memory whose files are named by the corpus.
class HostileSite : public ftp::FtpConnection {
public:
    // The listing list() returns; downloadNames fills it from a parsed MLSD line and from the raw
    // entry.
    QList<ftp::FtpEntry> entries;
    QList<ftp::FtpEntry> list() override { return entries; }
    // Ignores the remote name and writes an 8-byte record to the local path the program chose, so
    // the file watch and the day-folder check judge where it landed; a path that cannot be opened
    // throws FtpError, which shown() turns into a message.
    qint64 get(const QString&, const QString& local, const ftp::Progress&) override {
        QFile f(local);
        if (!f.open(QIODevice::WriteOnly))
            throw ftp::FtpError(QStringLiteral("%1 cannot be written").arg(local));
        return f.write("AF499R\r\n");
    }
    // Upload, remove and close do nothing and write no file.
    qint64 put(const QString&, const QString&, const ftp::Progress&) override { return 0; }
    void remove(const QString&) override {}
    void close() override {}
};

// ---------------------------------------------------------------- the run of one input

struct Run {
    // Receives every message shown during an attempt; attempt() clears it before each op, and the
    // refusal checks read it.
    RecordingPrompt prompt;
    // Installed in the constructor and removed in the destructor, so every Run sees Now.
    FixedClock clock{Now};
    QuietEditor editor;
    QTemporaryDir scratch;
    // outer holds both work and sentinel; dbDir stays empty for the runs without a database.
    QString outer, work, sentinel, dbDir;
    std::vector<Entry> corpus;
    // Null for runs without a database: attempt() then checks files and escaped exceptions only.
    Connection* c = nullptr;
    QString input;
    // Collected over all attempts, so one failing row lists every input and entry that went wrong.
    QStringList faults;
    // Counts attempts; the test adds it to triedBy for the summary at the end.
    int tried = 0;

    // Makes the directories before the corpus, whose absolute-path entries name them, and puts
    // keep.txt in the sentinel so a change or removal there is seen.
    Run() {
        setClock(&clock);
        outer = scratch.filePath(QStringLiteral("outer"));
        work = QDir(outer).filePath(QStringLiteral("work"));
        sentinel = QDir(outer).filePath(QStringLiteral("sentinel"));
        QDir().mkpath(work);
        QDir().mkpath(sentinel);
        QFile keep(QDir(sentinel).filePath(QStringLiteral("keep.txt")));
        if (keep.open(QIODevice::WriteOnly))
            keep.write("kept\n");
        corpus = makeCorpus(sentinel, work);
    }
    ~Run() { setClock(nullptr); }

    // Reads as "input (line N) / entry: what", with step set by attempt() to the caller's line.
    void fault(const Entry& e, const QString& what) {
        faults << QStringLiteral("%1 (%2) / %3: %4").arg(input, step, e.name, what);
    }

    // Watches the whole scratch directory except the work directory, plus the database directory
    // without the database file and its journals.
    Files files() const {
        Files f = filesUnder(scratch.path(), work);
        if (!dbDir.isEmpty()) {
            // the database file and its journals change with every write
            const Files d = filesUnder(dbDir, QString(), {QStringLiteral("TALLYHAWK.db")});
            f.insert(d.begin(), d.end());
        }
        return f;
    }

    // what the attempt does, for the faults it finds
    QString step;

    // Snapshots rows (with a database) and files, clears the prompt, runs op, then compares files;
    // with a database and no escaped exception it also checks for an open transaction and compares
    // rows against op's Expect.
    void attempt(const Entry& e, const std::function<Expect()>& op,
                 const std::source_location at = std::source_location::current()) {
        ++tried;
        // The default argument is the caller's location, so each fault names the line of the
        // r.attempt call.
        step = QStringLiteral("line %1").arg(at.line());
        Rows before;
        if (c)
            before = rowsOf(*c);
        const Files filesBefore = files();
        // Cleared so that the messages seen afterwards belong to this attempt alone.
        prompt.clear();
        Expect x;
        bool escaped = false;
        try {
            x = op();
        } catch (const std::exception& ex) {
            escaped = true;
            fault(e, QStringLiteral("an exception escaped: ") + QString::fromLocal8Bit(ex.what()));
        } catch (...) {
            escaped = true;
            fault(e, QStringLiteral("an unknown exception escaped"));
        }
        const Files filesAfter = files();
        // A path not seen before was made, a different "kind size time" means it changed; the next
        // loop finds paths that vanished.
        for (const auto& [path, state] : filesAfter)
            if (!filesBefore.count(path))
                fault(e, QStringLiteral("a file was made outside the work directory: ") + path);
            else if (filesBefore.at(path) != state)
                fault(e, QStringLiteral("a file outside the work directory changed: ") + path);
        for (const auto& [path, state] : filesBefore)
            if (!filesAfter.count(path))
                fault(e, QStringLiteral("a file outside the work directory is gone: ") + path);
        if (!c || escaped)
            return;
        // Reported, but the rows are still compared, so both faults show.
        if (c->transactionDepth() != 0)
            fault(e, QStringLiteral("a transaction was left open"));
        Rows after;
        // Reading every table again tests that the connection still answers; a DbError here ends
        // the attempt with that fault.
        try {
            after = rowsOf(*c);
        } catch (const DbError& ex) {
            fault(e, QStringLiteral("the connection no longer answers: ") + ex.message());
            return;
        }
        compare(e, x, before, after);
    }

    // Per table, added sums how far each digest's count grew and removed how far it shrank; e.g.
    // before {A:2, B:1}, after {A:1, C:1} gives removed 2 and added 1.
    void compare(const Entry& e, const Expect& x, const Rows& before, const Rows& after) {
        QStringList changed, wrong;
        for (const auto& [table, rows] : after) {
            if (!before.count(table)) {
                changed << table;
                if (!x.newTables.contains(table))
                    wrong << QStringLiteral("table \"%1\" appeared").arg(table);
                continue;
            }
            int removed = 0, added = 0;
            const auto& old = before.at(table);
            for (const auto& [d, n] : rows)
                added += qMax(0, n - (old.count(d) ? old.at(d) : 0));
            for (const auto& [d, n] : old)
                removed += qMax(0, n - (rows.count(d) ? rows.at(d) : 0));
            // A table the expectation does not list must show (0, 0).
            const auto want = x.rows.count(table) ? x.rows.at(table) : std::pair<int, int>{0, 0};
            if (removed || added)
                changed << table;
            if (std::pair<int, int>{removed, added} != want)
                wrong << QStringLiteral("%1: %2 rows removed and %3 added, expected %4 and %5")
                             .arg(table)
                             .arg(removed)
                             .arg(added)
                             .arg(want.first)
                             .arg(want.second);
        }
        // A table present before and missing after is always wrong.
        for (const auto& [table, rows] : before)
            if (!after.count(table)) {
                changed << table;
                wrong << QStringLiteral("table \"%1\" is gone").arg(table);
            }
        for (const QString& t : x.newTables)
            if (!after.count(t))
                wrong << QStringLiteral("table \"%1\" was not made").arg(t);
        // In OrRefused mode an attempt that changed no table passes only if a message was shown;
        // the other mismatches are then ignored.
        if (x.mode == Expect::OrRefused && changed.isEmpty()) {
            if (prompt.messages.empty())
                fault(e, QStringLiteral("refused without a message"));
            return;
        }
        // Otherwise, and always in Exactly mode, every mismatch is reported in one fault.
        if (!wrong.isEmpty())
            fault(e, wrong.join(QStringLiteral("; ")));
    }

    // What a window does with the error of a logic call: shows its message.
    template <typename F> void shown(F f) {
        // Catches the three error types the program's windows report and shows their message; any
        // other exception reaches attempt() and counts as escaped.
        try {
            f();
        } catch (const DbError& ex) {
            th::prompt().message(ex.message());
        } catch (const payments::FileError& ex) {
            th::prompt().message(ex.message());
        } catch (const ftp::FtpError& ex) {
            th::prompt().message(ex.message);
        }
    }
    // True when any message of this attempt contains part.
    bool said(const QString& part) const {
        for (const auto& m : prompt.messages)
            if (m.text.contains(part))
                return true;
        return false;
    }
};

// ---------------------------------------------------------------- the fixture

void fillAll(Connection& c) {
    // Five accounts, the invoices, one ledger entry (account 1001, check 555) and one older entry,
    // a CONTACT1 row, a contact and batch row 1 on page 1.
    fillFiveAccounts(c);
    fillInvoices(c);
    c.exec(QStringLiteral("INSERT INTO GreenBook (DateReceived, AccountNumber, AccountName, "
                          "CheckNo, CheckAmount, LInitial) VALUES (?, '1001', 'ACME', '555', "
                          "125.50, 'AB')"),
           {Day});
    c.exec(QStringLiteral("INSERT INTO GreenBookSH (DateReceived, AccountNumber, AccountName, "
                          "CheckNo, CheckAmount) VALUES (?, '1001', 'ACME', '444', 10)"),
           {Day.addYears(-1)});
    c.exec(QStringLiteral("INSERT INTO CONTACT1 (colid, Start, current, balx, Status, Com) "
                          "VALUES ('ABC', ?, 100, 50, 'A', 'QXCOUT07')"),
           {Day});
    // The name and the address hold a literal %, ' and _, so the address book has rows that really
    // contain some of the wildcard entries.
    c.exec(QStringLiteral("INSERT INTO Contacts (Account, ContactName, Email) VALUES (10, ?, ?)"),
           {QStringLiteral("Pat 100% O'Neil"), QStringLiteral("pat_o@acme.test")});
    // Batch row 1 on page 1; paymentScreen's page delete on page 0 must leave it.
    addBatchRow(c, QStringLiteral("016"), QStringLiteral("SFO"), QStringLiteral("12345678"),
                QStringLiteral("10.00"), 1);
}

// The workbench core on the test database, as the program opens it.
struct Core {
    Session session;
    WorkbenchCore core{session};
    RecallService recalls{core};
    // The session opens the database directory under the user name the notes and recalls record.
    explicit Core(const QString& dbDir) : session(dbDir) {
        session.userName = QStringLiteral("Pat");
    }
    bool open() { return openCore(session, core); }
    // Account 10, every account listed.
    void home() {
        // Clears any filter and then selects account 10, so each attempt starts from the same list
        // and account.
        core.ReturnToAll();
        core.FindAccount(QStringLiteral("10"));
    }
};

// The first column of each row, as text.
QStringList column(Connection& c, const QString& sql, const QVariantList& params = {}) {
    QStringList out;
    for (const QVariantList& r : c.query(sql, params).rows)
        out << r.value(0).toString();
    return out;
}

// The stored value reads back as the text given: nothing cut, nothing added.
void storedAs(Run& r, const Entry& e, const QStringList& stored, const QString& want) {
    // Faults unless one stored value equals the text exactly, and reports the length of the last
    // value read against the expected length.
    if (!stored.contains(want))
        r.fault(e, QStringLiteral("the text was stored as something else (%1 characters kept "
                                  "of %2)")
                       .arg(stored.isEmpty() ? 0 : stored.last().size())
                       .arg(want.size()));
}

// ---------------------------------------------------------------- inputs on the database

void workbenchSearches(Run& r, Core& b) {
    // Each entry goes through the account search, the six column searches and the street search,
    // none of which may change a row.
    for (const Entry& e : r.corpus) {
        r.attempt(e, [&] {
            b.core.SearchAccount(e.text);
            return Expect::nothing();
        });
        for (const char* column : {"Company", "Phone", "Fax", "Email", "Zip", "Start"}) {
            const QString col = QString::fromLatin1(column);
            // After home() and a cleared prompt, no message means a row was found; that row must
            // hold exactly the text, so a wildcard entry matching another value is a fault; Start
            // is left out of this check.
            r.attempt(e, [&] {
                b.home();
                r.prompt.clear();
                b.core.FindOthers(col, e.text);
                // found: the row shown holds the text, not a pattern of it
                if (r.prompt.messages.empty() && col != u"Start" &&
                    format::display(b.core.accounts()->value(col)) != e.text)
                    r.fault(e,
                            QStringLiteral("%1 found a row that does not hold the text").arg(col));
                return Expect::nothing();
            });
        }
        r.attempt(e, [&] {
            b.home();
            r.prompt.clear();
            // A found account must hold the text exactly in the first or second address line.
            b.core.FindAddress(e.text);
            if (r.prompt.messages.empty() && b.core.text(Field::Address1) != e.text &&
                b.core.text(Field::Address2) != e.text)
                r.fault(e, QStringLiteral("the street search found a row without the text"));
            return Expect::nothing();
        });
    }
}

void workbenchFilters(Run& r, Core& b) {
    // Each filter keyword is paired with the column its list must hold.
    const std::pair<QString, QString> filters[] = {
        {keywords::Filter, QStringLiteral("COM")},
        {keywords::Collector, QStringLiteral("Collector")}};
    for (const Entry& e : r.corpus) {
        for (const auto& [keyword, col] : filters) {
            // With the text in the panel and a list open, every row's column must equal the text;
            // if not, the refusal must have come with a message.
            r.attempt(e, [&, keyword = keyword, col = col] {
                b.core.SetFilter(e.text, keyword);
                // a list of the choice holds only its accounts; else every account
                if (b.core.panel() == e.text && b.core.accounts()) {
                    for (const QString& v : listColumn(*b.core.accounts(), col))
                        if (v != e.text)
                            r.fault(e, QStringLiteral("the %1 list holds \"%2\"").arg(keyword, v));
                } else if (r.prompt.messages.empty()) {
                    r.fault(e,
                            QStringLiteral("the %1 list was refused without a word").arg(keyword));
                }
                return Expect::nothing();
            });
        }
        r.attempt(e, [&] {
            // The time-zone filter is only required to change no row and let no exception escape.
            b.core.TimeZoneFilter(e.text);
            return Expect::nothing();
        });
        // Clears the filter so the next entry starts from every account.
        b.core.ReturnToAll();
    }
}

void notesAndRecalls(Run& r, Core& b) {
    const QString noteOf = QStringLiteral("SELECT Note FROM Notes WHERE Account = 10");
    const QString codeOf = QStringLiteral("SELECT Code FROM Notes WHERE Account = 10");
    // Moves forward one day per recall, so each save lands on a day and time not used before and
    // must add a row.
    int days = 0;
    for (const Entry& e : r.corpus) {
        b.home();
        r.attempt(e, [&] {
            b.core.AddNoteToGrid(QStringLiteral("Wrong Rate"), e.text);
            return Expect::change("Notes", 0, 1);
        });
        // Checked only when no message was shown; the stored note is the user-name prefix and " -
        // " plus the text with each single quote stored as a backtick.
        if (r.prompt.messages.empty())
            storedAs(r, e, column(*r.c, noteOf),
                     QStringLiteral("Pat - ") + QString(e.text).replace(u'\'', u'`'));
        r.attempt(e, [&] {
            b.core.AddNoteToGrid(e.text, QStringLiteral("call back"));
            return Expect::change("Notes", 0, 1);
        });
        // The code of a note must be stored as typed.
        if (r.prompt.messages.empty())
            storedAs(r, e, column(*r.c, codeOf), e.text);
        r.attempt(e, [&] {
            b.recalls.SaveRecallData(Day.addDays(1 + days++), e.text);
            return Expect::change("Recall", 0, 1);
        });
        // the user's name goes into notes and recalls
        b.session.userName = e.text;
        r.attempt(e, [&] {
            b.core.AddNoteToGrid(QStringLiteral("Wrong Rate"), QStringLiteral("by name"));
            return Expect::change("Notes", 0, 1);
        });
        if (r.prompt.messages.empty())
            storedAs(r, e, column(*r.c, noteOf), e.text + QStringLiteral(" - by name"));
        r.attempt(e, [&] {
            b.recalls.SaveRecallData(Day.addDays(1 + days++), QStringLiteral("9:00 AM"));
            return Expect::change("Recall", 0, 1);
        });
        // Puts the user name back for the next entry.
        b.session.userName = QStringLiteral("Pat");
    }
}

// Per entry: collector assignment, an edit of the text fields, an edit of date and balance, and
// the cash restriction, each one edited Account row.
void accountEdits(Run& r, Core& b) {
    for (const Entry& e : r.corpus) {
        // first: the collector then still holds the last entry's value
        r.attempt(e, [&] {
            admin::assignCollector(b.core, e.text, 10);
            return Expect::change("Account", 1, 1);
        });
        b.home();
        // The current shown values of every field up to Balance, kept as the base of the two
        // edited copies below.
        QStringList fields;
        for (int f = 0; f <= index(Field::Balance); ++f)
            fields << b.core.text(Field(f));
        QStringList hostile = fields;
        // Replaces every field from Company to Collector with the text, keeping the others.
        for (int f = index(Field::Company); f <= index(Field::Collector); ++f)
            hostile[f] = e.text;
        r.attempt(e, [&] {
            // When saved, the company is expected upper-cased; any other stored form is a fault.
            if (b.core.Update_Record(hostile) && b.core.text(Field::Company) != e.text.toUpper())
                r.fault(e, QStringLiteral("the company was saved as something else"));
            return Expect::change("Account", 1, 1);
        });
        b.home();
        QStringList dates = fields;
        // Start and Balance get the text; loading and sorting the list afterwards must still work
        // on whatever was stored.
        dates[index(Field::Start)] = e.text;
        dates[index(Field::Balance)] = e.text;
        r.attempt(e, [&] {
            b.core.Update_Record(dates);
            // the list still reads and sorts what was stored
            b.core.LoadAllData();
            b.core.HighToLowBalance();
            b.core.OldestDate();
            return Expect::change("Account", 1, 1);
        });
        b.home();
        // Outside any attempt, so not counted: lifts an existing restriction first, so the attempt
        // always sets one, changing one row.
        if (admin::restricted(b.core))
            admin::toggleRestriction(b.core, QString());
        r.attempt(e, [&] {
            admin::toggleRestriction(b.core, e.text);
            return Expect::change("Account", 1, 1);
        });
    }
}

void newAccountsAndCollectors(Run& r, Core&) {
    Connection& c = *r.c;
    for (const Entry& e : r.corpus) {
        // A fresh account number per attempt, with the text in every text field; the balance is
        // set only when the text reads as an amount.
        r.attempt(e, [&] {
            admin::NewAccount a;
            a.account = admin::nextAccountNumber(c);
            a.company = a.address1 = a.address2 = a.city = a.state = a.zip = e.text;
            a.portfolio = a.email = a.contact = a.collector = a.status = e.text;
            a.start = Day;
            if (const auto m = admin::typedAmount(e.text))
                a.balance = *m;
            bool added = true;
            // The rethrow leaves shown() to show the message while added records the failure, so
            // the stored Company is checked only when the insert succeeded, and must equal the
            // text unchanged.
            r.shown([&] {
                try {
                    admin::insertAccount(c, a);
                } catch (...) {
                    added = false;
                    throw;
                }
            });
            if (added)
                storedAs(r, e,
                         column(c, QStringLiteral("SELECT Company FROM Account WHERE Account = ?"),
                                {a.account}),
                         e.text);
            return Expect::change("Account", 0, 1);
        });
        r.attempt(e, [&] {
            // Mirrors the window: an ID already listed is answered with a message, and anything
            // else is inserted, which must add one row or be refused with a message.
            r.shown([&] {
                if (admin::collectorExists(c, e.text))
                    th::prompt().message(QStringLiteral("The Collector ID is already in the list"));
                else
                    admin::insertCollector(c, e.text, e.text);
            });
            return Expect::change("Collectors", 0, 1);
        });
    }
}

void ledgerSearches(Run& r, Core&) {
    Connection& c = *r.c;
    // The three search kinds and an unknown one, "*"; none may return rows for any entry.
    const QStringList kinds{ledger::kinds::AccountNumber, ledger::kinds::CheckNumber,
                            ledger::kinds::CheckAmount, QStringLiteral("*")};
    for (const Entry& e : r.corpus) {
        r.attempt(e, [&] {
            r.shown([&] {
                // The text as check number: every row found must hold exactly that check number.
                const ledger::Search s = ledger::searchLedger(c, e.text, QString(), Day);
                const int no = s.found.columnIndex(QStringLiteral("CheckNo"));
                for (const QVariantList& row : s.found.rows)
                    if (row.value(no).toString() != e.text)
                        r.fault(e, QStringLiteral("the check search found check ") +
                                       row.value(no).toString());
            });
            // The text in the date parameter, with a check number that exists.
            r.shown([&] { ledger::searchLedger(c, QStringLiteral("555"), e.text, Day); });
            r.shown([&] { ledger::searchLedger(c, e.text, QStringLiteral("08/27/04"), Day); });
            for (const QString& k : kinds)
                r.shown([&] {
                    if (!ledger::searchByKind(c, k, e.text).found.isEmpty())
                        r.fault(e, QStringLiteral("the %1 search found rows").arg(k));
                });
            r.shown([&] { ledger::findChecks(c, e.text, QStringLiteral("08/27/04"), Day); });
            r.shown([&] { ledger::findChecks(c, QStringLiteral("555"), e.text, Day); });
            return Expect::nothing();
        });
        // an entry named by hostile text is no entry: nothing counted or deleted
        r.attempt(e, [&] {
            // Keys with the text as check number or as account must match no entry; deleteChecks
            // runs only when countChecks returned 0, and must also return 0.
            for (const ledger::CheckKey& key :
                 {ledger::CheckKey{QStringLiteral("1001"), e.text, Day},
                  ledger::CheckKey{e.text, QStringLiteral("555"), Day}}) {
                r.shown([&] {
                    if (ledger::countChecks(c, key) != 0 || ledger::deleteChecks(c, key) != 0)
                        r.fault(e, QStringLiteral("a ledger entry matched"));
                });
            }
            return Expect::nothing();
        });
        r.attempt(e, [&] {
            const ledger::CheckKey key{QStringLiteral("1001"), QStringLiteral("555"), Day};
            // The first update keeps the amount and puts the text into the remaining four fields;
            // the second puts the text into the amount and date.
            const ledger::CheckEdit edit{
                QStringLiteral("125.50"), QString(), e.text, e.text, e.text, e.text};
            r.shown([&] { ledger::updateChecks(c, key, edit, Day); });
            r.shown([&] {
                ledger::updateChecks(c, key,
                                     {e.text, e.text, QStringLiteral("P"), QStringLiteral("L"),
                                      QStringLiteral("B"), QStringLiteral("N")},
                                     Day);
            });
            // However many of the two updates succeed, the one fixture entry ends edited, i.e. 1
            // removed and 1 added, or unchanged with a message.
            return Expect::change("GreenBook", 1, 1);
        });
    }
}

// New entries of the ledger window and its batch number, typed.
void ledgerEntries(Run& r, Core&) {
    // One recordset for every entry, as a window left open, so an entry refused and not cancelled
    // would stay pending into the next attempt.
    const std::unique_ptr<Recordset> book = ledger::openLedger(*r.c);
    for (const Entry& e : r.corpus) {
        // A valid amount and the text as the amount, one attempt each, each adding at most one
        // row.
        for (const QString& amount : {QStringLiteral("12.50"), e.text}) {
            r.attempt(e, [&] {
                r.shown([&] {
                    try {
                        book->addNew();
                        for (const char* col :
                             {"AccountName", "AccountNumber", "checkNo", "BatchNumber", "lInitial",
                              "PInitial", "SplitCheck"})
                            book->setValue(QString::fromLatin1(col), e.text);
                        book->setValue(QStringLiteral("CheckAmount"), amount);
                        book->setValue(QStringLiteral("DateReceived"), Day);
                        book->update();
                        ledger::saveEntries(*book);
                    } catch (const DbError&) {
                        book->cancelBatch(); // the window's Cancel: nothing stays pending
                        throw;
                    }
                });
                return Expect::change("GreenBook", 0, 1);
            });
        }
        // on the entry of the fixture, whose batch number the last entry set
        r.attempt(e, [&] {
            r.shown([&] {
                // The fixture entry must still be found by its name before its batch number is set
                // to the text.
                if (!book->find(QStringLiteral("AccountName"), QStringLiteral("ACME")))
                    r.fault(e, QStringLiteral("the ledger lost its entry"));
                ledger::setBatchNumber(*book, e.text);
            });
            return Expect::change("GreenBook", 1, 1);
        });
    }
}

void paymentSearches(Run& r, Core&) {
    using payments::SearchMode;
    Connection& c = *r.c;
    for (const Entry& e : r.corpus) {
        r.attempt(e, [&] {
            // The viewer search in three modes and the payment search in four; only the name
            // search's results are checked, and each must contain the text ignoring case.
            for (const SearchMode m : {SearchMode::Account, SearchMode::Invoice, SearchMode::Item})
                r.shown([&] { payments::viewerSearch(c, m, e.text); });
            for (const SearchMode m :
                 {SearchMode::Account, SearchMode::Invoice, SearchMode::Item, SearchMode::Name})
                r.shown([&] {
                    const ResultSet s = payments::paymentSearch(c, m, e.text);
                    if (m != SearchMode::Name)
                        return;
                    // the name search is "contains", never a pattern
                    for (const QVariantList& row : s.rows)
                        if (!row.value(0).toString().contains(e.text, Qt::CaseInsensitive))
                            r.fault(e, QStringLiteral("the name search found ") +
                                           row.value(0).toString());
                });
            return Expect::nothing();
        });
        r.attempt(e, [&] {
            r.shown([&] {
                // No air waybill written as the text may be found paid and no batch row may be
                // checked by it; findAirbill gets only its leading number.
                if (payments::paidDate(c, e.text, 10))
                    r.fault(e, QStringLiteral("an air waybill was found paid"));
            });
            r.shown([&] {
                if (payments::checkRecord(c, e.text))
                    r.fault(e, QStringLiteral("a batch row was checked"));
            });
            r.shown([&] { payments::findAirbill(c, payments::leadingNumber(e.text)); });
            return Expect::nothing();
        });
        r.attempt(e, [&] {
            r.shown([&] {
                // Every address found must contain the text in its address or its name, ignoring
                // case.
                for (const MailAddress& a : messaging::searchAddresses(*r.c, e.text))
                    if (!a.address.contains(e.text, Qt::CaseInsensitive) &&
                        !a.name.contains(e.text, Qt::CaseInsensitive))
                        r.fault(e, QStringLiteral("the address book found ") + a.address);
            });
            return Expect::nothing();
        });
    }
}

void paymentScreen(Run& r, Core&) {
    using Box = payments::PaymentDesk::Box;
    Connection& c = *r.c;
    // A desk working in the work directory, with a data path outside it.
    payments::PaymentDesk desk(c, r.work, QStringLiteral("/srv/qxdata/"));
    desk.Load();
    desk.Activate();
    int serial = 0;
    for (const Entry& e : r.corpus) {
        r.attempt(e, [&] {
            // The text in all four boxes and each find, then the input-driven commands with
            // scripted inputs; none may change a row.
            for (const Box b : {Box::Account, Box::Invoice, Box::AirBill, Box::Name})
                desk.setBox(b, e.text);
            desk.CmdFindAccount();
            desk.CmdFindInvoice();
            desk.CmdFindAirBill();
            desk.CmdFindName();
            // The text for the first input and an empty answer for the second.
            r.prompt.inputs = {e.text, std::nullopt};
            desk.CheckRecord();
            r.prompt.inputs = {e.text};
            desk.FindAirwaybill();
            r.prompt.inputs = {e.text};
            desk.PageView();
            r.prompt.inputs = {e.text};
            r.prompt.answers = {true};
            desk.PageDelete(); // page 0: the batch's rows are on page 1
            return Expect::nothing();
        });
        // an invoice number from the client's files names the payment marker
        const QString customer =
            QStringLiteral("Hostile Co %1").arg(++serial, 2, 10, QLatin1Char('0'));
        try {
            c.exec(QStringLiteral("INSERT INTO Invoice (AccountNumber, CustomerName, "
                                  "InvoiceNumber, ItemNumber, OriginCity, ShipmentDestination, "
                                  "ItemSerialNumber, TotalCharge) "
                                  "VALUES (60, ?, ?, '016', 'SFO', 'JFK', ?, 10)"),
                   {customer, e.text, QString::number(90000000 + serial)});
        } catch (const DbError&) {
            continue; // an invoice number the database cannot hold names no marker
        }
        desk.setBox(Box::Name, customer);
        desk.CmdFindName();
        r.attempt(e, [&] {
            // Exactly one line must be found; its invoice number, trimmed, names the marker.
            if (desk.lines().size() != 1) {
                r.fault(e, QStringLiteral("the invoice line was not found"));
                return Expect::nothing();
            }
            const QString invoice = desk.lines().front()[payments::PaymentDesk::Invoice].trimmed();
            desk.GridClick(0, payments::PaymentDesk::Pay);
            // Paying must add exactly one batch row even when the marker is refused (Exactly
            // mode), and the marker must exist as invoice + ".PAY" in the work directory unless
            // one of the two refusals was said.
            desk.CmdPayAll();
            // the marker is made in the work directory, or refused with a word
            if (!r.said(QStringLiteral("No payment marker")) &&
                !r.said(QStringLiteral("could not be made")) &&
                !QFileInfo(QDir(r.work).filePath(invoice + QStringLiteral(".PAY"))).isFile())
                r.fault(e, QStringLiteral("the payment marker is not in the work directory"));
            return Expect::change("APAYQUENDA", 0, 1, Expect::Exactly);
        });
    }
}

// The data path of QXDATA.INI: a table's name when the batch is closed.
void dataPath(Run& r, Core&) {
    Connection& c = *r.c;
    int serial = 0;
    for (const Entry& e : r.corpus) {
        {
            // Rewrites QXDATA.INI in the work directory with this entry's bytes and CRLF.
            QFile f(QDir(r.work).filePath(QStringLiteral("QXDATA.INI")));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(e.raw + "\r\n");
        }
        // A batch row with an airbill of its own each time, so the batch is never empty when the
        // batch is closed.
        addBatchRow(c, QStringLiteral("016"), QStringLiteral("SFO"),
                    QString::number(70000000 + ++serial), QStringLiteral("1.00"), 1);
        // Created after the file is written, so it picks up this entry's data path.
        payments::PaymentDesk desk(c, r.work, QStringLiteral("/srv/qxdata/"));
        desk.Load();
        // NewBatch is expected to remove every current batch row; on the first entry that is the
        // fixture row plus the one just added, i.e. 2.
        const int batch = c.scalar(QStringLiteral("SELECT count(*) FROM APAYQUENDA")).toInt();
        r.attempt(e, [&] {
            // Yes, and Yes to closing without printed batch files
            r.prompt.answers = {true, true};
            desk.NewBatch();
            Expect x = Expect::change("APAYQUENDA", batch, 0);
            // The archive table may appear under the name archiveName makes from Now and the
            // desk's data path.
            x.newTables << payments::archiveName(Now, desk.dataPath()).toLower();
            return x;
        });
        r.attempt(e, [&] {
            // Settings then gets the text as its one input, and must change no row.
            exchange::doneFilePath(r.work);
            r.prompt.inputs = {e.text};
            desk.Settings();
            return Expect::nothing();
        });
    }
}

// The column names of the layout file: a table's columns when a download is imported.
void layoutColumns(Run& r, Core&) {
    Connection& c = *r.c;
    int serial = 0;
    // A fixed download name in the work directory, and the converted file's path derived from it.
    const QString downloaded = QDir(r.work).filePath(QStringLiteral("INV.DAT"));
    const QString converted = exchange::convertedPath(downloaded);
    for (const Entry& e : r.corpus) {
        // The text as the name of a source column, then as the name of the target column.
        for (const QString& layout :
             {e.text + QStringLiteral(" 10 text"), QStringLiteral("Name 10 text -> ") + e.text}) {
            {
                // a line of its own each time: the rows imported differ from those held
                QFile f(downloaded);
                QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                // The serial number padded with 'A' to exchange::RecordLength bytes, e.g. serial 7
                // gives "7AAA…", so each import brings a row not already held.
                f.write(QByteArray::number(++serial).leftJustified(exchange::RecordLength, 'A') +
                        "\r\n");
            }
            // Conversion must succeed on every line; only the layout carries the text.
            QVERIFY(exchange::ConvertData(downloaded, converted).ok());
            // Whether Template exists and how many rows it holds decide what the attempt may
            // change.
            const bool made = c.tableExists(QStringLiteral("Template"));
            const int held =
                made ? c.scalar(QStringLiteral("SELECT count(*) FROM Template")).toInt() : 0;
            r.attempt(e, [&] {
                try {
                    const exchange::Layout l = exchange::parseLayout(layout);
                    const exchange::ImportResult i = exchange::importTemplate(c, l, converted);
                    if (!i.ok())
                        th::prompt().message(i.error);
                    // no Invoice column is named by the text: nothing is posted
                    else if (!l.columns.front().invoiceColumns.isEmpty())
                        if (const exchange::PostResult p = exchange::postToInvoices(c, l); !p.ok())
                            th::prompt().message(p.error);
                } catch (const exchange::LayoutError& ex) {
                    th::prompt().message(ex.message());
                }
                // An import replaces every held row with the one converted line; when Template did
                // not exist yet, the attempt may create it.
                Expect x = Expect::change("Template", held, 1);
                if (!made)
                    x.newTables << QStringLiteral("template");
                return x;
            });
        }
    }
}

void collectorReports(Run& r, Core&) {
    for (const Entry& e : r.corpus) {
        r.attempt(e, [&] {
            // The three collector reports with the text as the collector must return no rows, and
            // printing and totalling that empty result must still work.
            for (const reports::Kind k :
                 {reports::Kind::Balance, reports::Kind::Debtor, reports::Kind::LastWorked})
                r.shown([&] {
                    const auto rows = reports::run(*r.c, k, e.text);
                    if (!rows->isEmpty())
                        r.fault(e, QStringLiteral("a collector report found rows"));
                    reports::printed(*rows, k, e.text, Day);
                    reports::totalText(*rows, k);
                });
            return Expect::nothing();
        });
    }
}

// ---------------------------------------------------------------- inputs without the database

void paymentMarkers(Run& r) {
    // Markers need no database: only the file watch and the messages judge them.
    for (const Entry& e : r.corpus) {
        r.attempt(e, [&] {
            bool made = true;
            r.shown([&] {
                try {
                    // The rethrow leaves shown() to show the message while made records the
                    // refusal; a marker made must exist as the trimmed text + ".PAY" in the work
                    // directory.
                    payments::touchMarker(r.work, e.text);
                } catch (...) {
                    made = false;
                    throw;
                }
            });
            if (made && !QFileInfo(QDir(r.work).filePath(e.text.trimmed() + QStringLiteral(".PAY")))
                             .isFile())
                r.fault(e, QStringLiteral("the marker is not in the work directory"));
            if (!made && r.prompt.messages.empty())
                r.fault(e, QStringLiteral("the marker was refused without a message"));
            return Expect::nothing();
        });
    }
}

void downloadNames(Run& r) {
    // The day folder under the work directory, where fetched files must land.
    const QString folder = exchange::dayFolder(r.work, Day);
    for (const Entry& e : r.corpus) {
        r.attempt(e, [&] {
            // Both name functions must give a single name: no separator, colon or control
            // character, and no "..".
            for (const QString& n :
                 {exchange::plainFileName(e.text), exchange::remoteName(e.text)}) {
                if (n.isEmpty())
                    continue;
                for (const QChar ch : n)
                    if (ch == u'/' || ch == u'\\' || ch == u':' || ch.unicode() < 0x20)
                        r.fault(e, QStringLiteral("a plain file name holds a separator"));
                if (n == u"." || n == u".." || n.contains(QStringLiteral("..")))
                    r.fault(e, QStringLiteral("a plain file name climbs: ") + n);
            }
            // the site's listing names the files
            HostileSite site;
            // One MLSD line whose name is the entry's raw bytes, plus an entry named by the text
            // itself.
            const QByteArray mlsd = "type=file;size=8;modify=20040827101502; " + e.raw + "\r\n";
            site.entries = ftp::parseMlsd(mlsd);
            site.entries << ftp::FtpEntry{e.text, 8, 0, false};
            QStringList fetched;
            r.shown([&] { fetched = exchange::fetchFiles(site, site.entries, folder, r.work); });
            // Each fetched file's directory must be the day folder itself.
            for (const QString& p : fetched)
                if (QFileInfo(p).absolutePath() != QDir(folder).absolutePath())
                    r.fault(e, QStringLiteral("a file was fetched outside the day folder: ") + p);
            return Expect::nothing();
        });
    }
}

// The header section of a message: its lines up to the first empty one.
QList<QByteArray> headerLines(const QByteArray& mime) {
    // Splits on LF only, so each header line keeps its CR; with no blank line the whole message
    // counts as headers.
    const qsizetype end = mime.indexOf("\r\n\r\n");
    return mime.left(end < 0 ? mime.size() : end).split('\n');
}

void mailHeaders(Run& r) {
    // The sender; only its address is kept when the display name is the text.
    const MailAddress me{QStringLiteral("Pat"), QStringLiteral("pat@agency.example")};
    for (const Entry& e : r.corpus) {
        r.attempt(e, [&] {
            // recipients typed into To and Cc
            MailMessage typed;
            typed.from = me;
            // Recipients typed as address lines; Cc adds one valid address after the text.
            typed.to = messaging::parseAddressLine(e.text);
            typed.cc = messaging::parseAddressLine(e.text + QStringLiteral("; ok@example.com"));
            typed.subject = e.text;
            typed.body = e.text;
            QString error;
            const QByteArray refused = mail::toMime(typed, &error);
            // toMime must either give bytes and no error or no bytes and an error; equal emptiness
            // is a fault.
            if (refused.isEmpty() == error.isEmpty())
                r.fault(e, QStringLiteral("a refused recipient has no message"));
            // display names and the subject are the user's text
            MailMessage m;
            // Display names, subject and body from the text must not cause a refusal; the check
            // after the loop faults if this message is empty.
            m.from = {e.text, me.address};
            m.to = {{e.text, QStringLiteral("you@example.com")}};
            m.subject = e.text;
            m.body = e.text;
            const QByteArray mime = mail::toMime(m, &error);
            // Each message with the number of recipients it must read back: those parsed for the
            // typed one, one for the other.
            const std::pair<QByteArray, qsizetype> sent[] = {
                {refused, typed.to.size() + typed.cc.size()}, {mime, 1}};
            for (const auto& [bytes, recipients] : sent) {
                if (bytes.isEmpty())
                    continue;
                const QList<QByteArray> lines = headerLines(bytes);
                // No line may start a Bcc header, every line but the last must end with CR, and no
                // NUL or CR may remain inside a line.
                for (qsizetype i = 0; i < lines.size(); ++i) {
                    QByteArray line = lines[i];
                    if (line.toLower().startsWith("bcc:"))
                        r.fault(e, QStringLiteral("a Bcc header was injected"));
                    if (i + 1 < lines.size() && !line.endsWith('\r'))
                        r.fault(e, QStringLiteral("a bare line feed in the headers"));
                    if (line.endsWith('\r'))
                        line.chop(1);
                    if (line.contains('\0') || line.contains('\r'))
                        r.fault(e, QStringLiteral("a NUL or bare CR in the headers"));
                }
                // Parsing the bytes back must give the same count of recipients.
                const std::optional<MailMessage> back = mail::fromMime(bytes);
                if (!back || back->to.size() + back->cc.size() != recipients)
                    r.fault(e, QStringLiteral("the recipients read back differ"));
            }
            if (mime.isEmpty())
                r.fault(e, QStringLiteral("a message with that subject was refused: ") + error);
            return Expect::nothing();
        });
    }
}

void userNames(Run& r) {
    // Password.dat in the work directory, started with one administrator outside any attempt.
    const QString path = QDir(r.work).filePath(QStringLiteral("Password.dat"));
    {
        Passwords p(path);
        QVERIFY(p.addFirstAdministrator(QStringLiteral("boss"), QStringLiteral("pw")).done());
    }
    for (const Entry& e : r.corpus) {
        // Each attempt reloads the file, adds the text as a collector, reloads it again and checks
        // the user count, that no second administrator exists and that the new user logs in as a
        // collector.
        r.attempt(e, [&] {
            Passwords p(path);
            const QString loadError = p.load();
            if (!loadError.isEmpty())
                r.fault(e, loadError);
            const std::size_t users = p.users().size();
            const PasswordChange added =
                p.addUser(e.text, QStringLiteral("Collector"), QStringLiteral("secret"));
            if (!added.done() && added.text.isEmpty())
                r.fault(e, QStringLiteral("the user was refused without a message"));
            Passwords again(path);
            again.load();
            if (again.users().size() != users + (added.done() ? 1 : 0))
                r.fault(e, QStringLiteral("Password.dat holds %1 users, expected %2")
                               .arg(again.users().size())
                               .arg(users + (added.done() ? 1 : 0)));
            for (const UserEntry& u : again.users())
                if (u.role == roles::Administrator && u.name != u"boss")
                    r.fault(e, QStringLiteral("another administrator: ") + u.name);
            if (added.done() && again.check(e.text, QStringLiteral("secret")) !=
                                    std::optional<QString>(QStringLiteral("Collector")))
                r.fault(e, QStringLiteral("the new user cannot log in as a collector"));
            // a name that is not there changes nothing
            const QString other = e.text + QStringLiteral("-nobody");
            if (again.removeUser(other).done() ||
                again.changeRole(other, QStringLiteral("Administrator")).done())
                r.fault(e, QStringLiteral("a change of an unknown user was done"));
            return Expect::nothing();
        });
    }
}

// ---------------------------------------------------------------- the table of inputs

using DbInput = void (*)(Run&, Core&);
using FileInput = void (*)(Run&);

// Label and function of each run on the database; onDatabase_data makes one row per database kind
// and entry here.
const std::pair<const char*, DbInput> DbInputs[] = {
    {"workbench searches", &workbenchSearches},
    {"workbench filters", &workbenchFilters},
    {"notes, recalls and user names", &notesAndRecalls},
    {"account edits and collector", &accountEdits},
    {"new account and collector", &newAccountsAndCollectors},
    {"check ledger search and correction", &ledgerSearches},
    {"check ledger entries", &ledgerEntries},
    {"payment searches, airbills, address book", &paymentSearches},
    {"payment screen and markers", &paymentScreen},
    {"data path", &dataPath},
    {"layout column names", &layoutColumns},
    {"collector reports", &collectorReports},
};

// Runs without a database, one row each.
const std::pair<const char*, FileInput> FileInputs[] = {
    {"payment marker file", &paymentMarkers},
    {"download file names", &downloadNames},
    {"mail headers", &mailHeaders},
    {"user names", &userNames},
};

// Summed over every row of a kind and printed in cleanupTestCase.
std::map<QString, int> triedBy; // corpus entries tried per database kind

} // namespace

// Records the starting directory at construction, since each row moves the current directory into
// a work directory that is removed when its Run ends.
class TestHostile : public QObject {
    Q_OBJECT
    QString m_home = QDir::currentPath();

private slots:
    // Returns to the starting directory, since the row's work directory is already gone.
    void cleanup() { QDir::setCurrent(m_home); }
    void cleanupTestCase() {
        for (const auto& [kind, n] : triedBy)
            qInfo("hostile inputs tried on %s: %d", qPrintable(kind), n);
    }

    // Rows are labelled "kind: input"; k.first is the kind's name and k.second the DbKind stored.
    void onDatabase_data() {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<int>("input");
        for (const auto& k : Kinds)
            for (int i = 0; i < int(std::size(DbInputs)); ++i)
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(
                    QLatin1String(k.first), QLatin1String(DbInputs[i].first))))
                    << k.second << i;
    }
    // Fills the database, enters the work directory, builds the Run and the core, then runs one
    // input function over the whole corpus; kind is declared by TH_OPEN_DB.
    void onDatabase() {
        QFETCH(int, input);
        TH_OPEN_DB(db);
        fillAll(db.conn());
        useWorkDir(db);
        Run r;
        r.input = QString::fromLatin1(DbInputs[input].first);
        r.c = &db.conn();
        r.dbDir = db.dir();
        Core b(db.dir());
        QVERIFY(b.open());
        QVERIFY(QDir::setCurrent(r.work)); // a relative path names the work directory
        DbInputs[input].second(r, b);
        triedBy[kind == DbKind::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgres")] +=
            r.tried;
        // The row fails once, listing every fault found.
        QVERIFY2(r.faults.isEmpty(), qPrintable(r.faults.join(u'\n')));
    }

    void withoutDatabase_data() {
        QTest::addColumn<int>("input");
        for (int i = 0; i < int(std::size(FileInputs)); ++i)
            QTest::newRow(FileInputs[i].first) << i;
    }
    // c stays null, so attempts check files, messages and escaped exceptions only.
    void withoutDatabase() {
        QFETCH(int, input);
        Run r;
        r.input = QString::fromLatin1(FileInputs[input].first);
        QVERIFY(QDir::setCurrent(r.work));
        FileInputs[input].second(r);
        triedBy[QStringLiteral("no database")] += r.tried;
        QVERIFY2(r.faults.isEmpty(), qPrintable(r.faults.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestHostile)
#include "tst_hostile.moc"
