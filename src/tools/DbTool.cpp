/*
 * Command-line front end. runCommandLine parses the arguments against the command table in
 * commandSpec and dispatches to one handler per command. It turns UsageError, ToolError and
 * DbError into a message on err and an exit code; a usage error also prints the usage text. The
 * handlers open databases through openDatabase, which takes either a connection text with a
 * provider or a plain SQLite path, and for create and sample can make a missing PostgreSQL
 * database. Both streams are flushed before the exit code is returned.
 */
#include "tools/DbTool.h"
#include "core/Passwords.h"
#include "core/Roles.h"
#include "core/Schema.h"
#include "exchange/Conversion.h"
#include "platform/db/Dialect.h"
#include "platform/db/History.h"
#include "platform/format/Clock.h"
#include "tools/CsvLoader.h"
#include "tools/HistoryRetention.h"
#include "tools/SampleData.h"
#include "tools/ToolError.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <QDir>
#include <QFileInfo>

#include <iostream>
#include <optional>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace th::tools {

namespace {

// A command and the options it takes ("--name value" or "--name=value").
struct CommandSpec {
    const char* name;
    QStringList required;
    QStringList optional;
};

// Linear search by exact name. On no match it still returns a valid reference (the first entry),
// so callers must test found before using it.
const CommandSpec& commandSpec(const QString& name, bool& found) {
    static const CommandSpec defs[] = {
        {"create", {QStringLiteral("db")}, {}},
        {"migrate", {QStringLiteral("db")}, {}},
        {"verify-history", {QStringLiteral("db")}, {}},
        {"history", {QStringLiteral("db"), QStringLiteral("before"), QStringLiteral("export")}, {}},
        {"sample",
         {QStringLiteral("db"), QStringLiteral("accounts")},
         {QStringLiteral("notes"), QStringLiteral("seed"), QStringLiteral("base-date")}},
        {"load-csv", {QStringLiteral("db"), QStringLiteral("table"), QStringLiteral("file")}, {}},
        {"passwd", {QStringLiteral("work"), QStringLiteral("user")}, {QStringLiteral("role")}},
        {"layout", {QStringLiteral("work")}, {}},
    };
    for (const CommandSpec& s : defs)
        if (name == QLatin1String(s.name)) {
            found = true;
            return s;
        }
    found = false;
    return defs[0];
}

// Kept apart from ToolError so that runCommandLine can answer a wrong command line with the usage
// text and ExitUsage.
class UsageError {
public:
    explicit UsageError(QString m) : message(std::move(m)) {}
    QString message;
};

struct Parsed {
    QString command;
    QHash<QString, QString> options;
    bool help = false;
};

// The first argument must be a help word or a known command. Each later argument is
// "--name=value", or "--name" followed by a value that does not start with "--". So "--file=--x"
// gives the value "--x", while "--file --x" says a value is missing. Unknown, repeated and empty
// options are refused, and required ones are checked last.
Parsed parse(const QStringList& args) {
    Parsed p;
    if (args.isEmpty())
        throw UsageError(QStringLiteral("No command given."));
    const QString first = args.first();
    if (first == u"--help" || first == u"-h" || first == u"help") {
        p.help = true;
        return p;
    }
    bool found = false;
    const CommandSpec& def = commandSpec(first, found);
    if (!found)
        throw UsageError(QStringLiteral("Unknown command \"%1\".").arg(first));
    p.command = first;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Help anywhere after the command wins at once, before the required options are checked.
        if (a == u"--help" || a == u"-h") {
            p.help = true;
            return p;
        }
        if (!a.startsWith(QStringLiteral("--")))
            throw UsageError(QStringLiteral("Unexpected argument \"%1\".").arg(a));
        QString name = a.mid(2);
        QString value;
        if (const qsizetype eq = name.indexOf(u'='); eq >= 0) {
            value = name.mid(eq + 1);
            name.truncate(eq);
        } else if (i + 1 < args.size() && !args[i + 1].startsWith(QStringLiteral("--"))) {
            value = args[++i];
        } else {
            throw UsageError(QStringLiteral("The option --%1 needs a value.").arg(name));
        }
        if (!def.required.contains(name) && !def.optional.contains(name))
            throw UsageError(
                QStringLiteral("The command %1 takes no option --%2.").arg(p.command, name));
        if (p.options.contains(name))
            throw UsageError(QStringLiteral("The option --%1 is given twice.").arg(name));
        if (value.isEmpty())
            throw UsageError(QStringLiteral("The option --%1 needs a value.").arg(name));
        p.options.insert(name, value);
    }
    for (const QString& name : def.required)
        if (!p.options.contains(name))
            throw UsageError(
                QStringLiteral("The command %1 needs the option --%2.").arg(p.command, name));
    return p;
}

// An absent option returns fallback without a range check. A present one must parse and lie within
// [low, high]; for example, --notes 2000 is refused when the range is 0 to 1000.
qint64 wholeOption(const Parsed& p, const QString& name, qint64 fallback, qint64 low, qint64 high) {
    if (!p.options.contains(name))
        return fallback;
    bool ok = false;
    const qint64 v = p.options.value(name).toLongLong(&ok);
    if (!ok || v < low || v > high)
        throw UsageError(QStringLiteral("The option --%1 takes a whole number from %2 to %3.")
                             .arg(name)
                             .arg(low)
                             .arg(high));
    return v;
}

// An SQLite database is named by its file path alone; others by the full connection text.
QString describe(const ConnectionText& t) {
    return t.kind == DbKind::Sqlite ? t.dataSource : t.toString();
}

int create(const Parsed& p, QTextStream& out) {
    const auto c = openDatabase(p.options.value(QStringLiteral("db")), true);
    // The Account table is the test for an existing schema.
    if (c->tableExists(QStringLiteral("Account")))
        throw ToolError(QStringLiteral("The database already has the tables."));
    Schema::create(*c, true);
    out << "Created the tables and indexes in " << describe(c->connectionText()) << ".\n";
    return ExitSuccess;
}

int migrate(const Parsed& p, QTextStream& out) {
    const auto c = openDatabase(p.options.value(QStringLiteral("db")), false);
    if (!c->tableExists(QStringLiteral("Account")))
        throw ToolError(QStringLiteral("The database has no tables: make them with create."));
    // A database newer than this program is refused with versionProblem's message, before any
    // migration runs.
    if (Schema::versionOf(*c) > Schema::current())
        throw ToolError(Schema::versionProblem(*c));
    // Each applied migration is printed and flushed as it finishes, so progress shows while later
    // ones run. The return value counts them, and 0 prints "already".
    const int applied = Schema::migrate(*c, [&out](int version, const QString& what) {
        out << "Migration " << version << " applied: " << what << '\n';
        out.flush();
    });
    out << "The tables of " << describe(c->connectionText()) << " are at version "
        << Schema::current() << (applied == 0 ? " already.\n" : ".\n");
    return ExitSuccess;
}

int verifyHistory(const Parsed& p, QTextStream& out, QTextStream& err) {
    const auto c = openDatabase(p.options.value(QStringLiteral("db")), false);
    if (const QString problem = Schema::versionProblem(*c); !problem.isEmpty())
        throw ToolError(problem);
    const History::Check check = History::verify(*c);
    // A broken history is a result, not an exception: it goes to err with ExitFailure.
    if (!check.broken.isEmpty()) {
        err << "tallyhawk-db: the history is broken: " << check.broken << '\n';
        return ExitFailure;
    }
    out << "The history of " << describe(c->connectionText()) << " holds: " << check.rows
        << " rows in " << check.chains << " chains.\n";
    return ExitSuccess;
}

int history(const Parsed& p, QTextStream& out) {
    // The date is checked before the database is opened, so a bad --before costs no connection.
    const QDate day = QDate::fromString(p.options.value(QStringLiteral("before")), Qt::ISODate);
    if (!day.isValid())
        throw UsageError(QStringLiteral("The option --before takes a date such as 2026-01-01."));
    const auto c = openDatabase(p.options.value(QStringLiteral("db")), false);
    if (const QString problem = Schema::versionProblem(*c); !problem.isEmpty())
        throw ToolError(problem);
    const QString path = p.options.value(QStringLiteral("export"));
    const Retention r = removeHistoryBefore(*c, day, path);
    out << r.rows << " history rows older than " << day.toString(Qt::ISODate) << " of " << r.chains
        << " chains were written to " << path << " (where each chain was cut: " << r.summaryFile
        << ") and removed.\n";
    return ExitSuccess;
}

int sample(const Parsed& p, QTextStream& out, QTextStream& err) {
    SampleOptions o;
    // --accounts is required, so the fallback of 0 is never used; the value must be 1 to
    // 100000000.
    o.accounts = wholeOption(p, QStringLiteral("accounts"), 0, 1, 100000000);
    o.notesPerAccount = int(wholeOption(p, QStringLiteral("notes"), 10, 0, 1000));
    if (p.options.contains(QStringLiteral("seed"))) {
        bool ok = false;
        // The seed is any unsigned 64-bit number, with no range check.
        o.seed = p.options.value(QStringLiteral("seed")).toULongLong(&ok);
        if (!ok)
            throw UsageError(QStringLiteral("The option --seed takes a whole number."));
    }
    if (p.options.contains(QStringLiteral("base-date"))) {
        o.baseDate = QDate::fromString(p.options.value(QStringLiteral("base-date")), Qt::ISODate);
        if (!o.baseDate.isValid() || o.baseDate.year() < 1900 || o.baseDate.year() > 9999)
            throw UsageError(
                QStringLiteral("The option --base-date takes a date such as 2024-06-28."));
    }
    // Without --base-date the dates count from the clock's today, so reproducing the data needs
    // both --seed and --base-date.
    if (!o.baseDate.isValid())
        o.baseDate = clock().today();
    const auto c = openDatabase(p.options.value(QStringLiteral("db")), true);
    QElapsedTimer timer;
    timer.start();
    // Progress lines go to err, so out holds only the summary.
    generateSample(*c, o, [&](const QString& line) { err << line << Qt::endl; });
    const QLocale l = QLocale::c();
    out << "Sample data in " << describe(c->connectionText()) << ": " << l.toString(o.accounts)
        << " accounts, " << l.toString(o.accounts * o.notesPerAccount) << " notes, seed " << o.seed
        << ", dated from " << o.baseDate.toString(Qt::ISODate) << ", "
        << QString::number(double(timer.elapsed()) / 1000.0, 'f', 1) << " s.\n";
    return ExitSuccess;
}

// Names the records that were not UTF-8 and were read as Latin-1, so that the
// changed text is never silent.
void reportLatin1(const QString& file, const CsvLoadReport& r, QTextStream& err) {
    // Lists the recorded line numbers, then how many went unlisted. For example, latin1Count 13
    // with 10 lines listed ends with "and 3 more".
    if (r.latin1Count == 0)
        return;
    QStringList lines;
    for (const qint64 line : r.latin1Lines)
        lines << QString::number(line);
    err << file << ": ";
    if (r.latin1Count == 1)
        err << "1 record is not UTF-8 and was read as Latin-1: line ";
    else
        err << r.latin1Count << " records are not UTF-8 and were read as Latin-1: lines ";
    err << lines.join(QStringLiteral(", "));
    if (r.latin1Count > qint64(r.latin1Lines.size()))
        err << " and " << r.latin1Count - qint64(r.latin1Lines.size()) << " more";
    err << ".\n";
}

int loadCsv(const Parsed& p, QTextStream& out, QTextStream& err) {
    const auto c = openDatabase(p.options.value(QStringLiteral("db")), false);
    const QString table = p.options.value(QStringLiteral("table"));
    const QString file = p.options.value(QStringLiteral("file"));
    // Throws for a missing table, a bad header or an unreadable file. Bad rows come back in the
    // report instead.
    const CsvLoadReport r = loadCsvFile(*c, table, file);
    reportLatin1(file, r, err);
    if (!r.ok()) {
        for (const BadRow& b : r.badRows)
            err << file << ": line " << b.line << ": " << b.problem << '\n';
        // Only the first MaxListed bad rows are printed; the rest are given as a count.
        if (r.badRowCount > qint64(r.badRows.size()))
            err << "... and " << r.badRowCount - qint64(r.badRows.size()) << " more bad rows\n";
        err << "tallyhawk-db: " << r.badRowCount << (r.badRowCount == 1 ? " bad row" : " bad rows")
            << "; nothing was loaded into " << table << ".\n";
        return ExitFailure;
    }
    out << "Loaded " << r.rowsLoaded << (r.rowsLoaded == 1 ? " row" : " rows") << " into " << table
        << ".\n";
    return ExitSuccess;
}

// A line from standard input; on a terminal it is not echoed.
std::optional<QString> readSecret(const char* label, QTextStream& err) {
    // On a terminal, the prompt goes to err and ECHO is turned off; TCSAFLUSH also drops input
    // typed before the prompt. The saved settings are restored after the read, and a newline is
    // printed because the user's Enter was not echoed. Input that is not a terminal is read as it
    // comes, with no prompt.
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        err << label;
        err.flush();
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool got = bool(std::getline(std::cin, line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        err << '\n';
        err.flush();
    }
    // End of input gives nullopt. A trailing CR from CRLF input is removed.
    if (!got)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

// The layout of the client's invoice records; one configured already is kept.
int layout(const Parsed& p, QTextStream& out) {
    const QString dir = p.options.value(QStringLiteral("work"));
    const QString file = QDir(dir).filePath(QString::fromLatin1(exchange::LayoutFileName));
    // An existing layout file is never overwritten.
    if (QFileInfo::exists(file)) {
        out << file << " is there already; it was left as it is.\n";
        return ExitSuccess;
    }
    // writeDefaultLayout reports failure as text; an empty string means it wrote the file.
    if (const QString e = exchange::writeDefaultLayout(dir); !e.isEmpty())
        throw ToolError(e);
    out << "Wrote " << file << ".\n";
    return ExitSuccess;
}

// Adds a user to the work directory's Password.dat, or sets a user's
// password and, when --role names another role, the role.
int passwd(const Parsed& p, QTextStream& out, QTextStream& err) {
    const QString file =
        QDir(p.options.value(QStringLiteral("work"))).filePath(QStringLiteral("Password.dat"));
    // Passwords::load and the change calls report failure as text, which is turned into ToolError
    // here.
    Passwords passwords(file);
    if (const QString e = passwords.load(); !e.isEmpty())
        throw ToolError(e);
    const QString user = p.options.value(QStringLiteral("user"));
    const QString role = p.options.value(QStringLiteral("role"));
    const UserEntry* known = passwords.find(user);
    if (!known && role.isEmpty())
        throw UsageError(QStringLiteral("A new user needs --role (Collector, Supervisor, "
                                        "BookKeeper or Administrator)."));
    // roles::canonical returns an empty string for a role it does not know.
    if (!role.isEmpty() && roles::canonical(role).isEmpty())
        throw UsageError(QStringLiteral("Unknown role \"%1\".").arg(role));
    const auto password = readSecret("Password: ", err);
    if (!password || password->isEmpty())
        throw ToolError(QStringLiteral("No password was given on standard input."));
    // The policy is checked before confirmation, so a refused password is not asked for twice.
    if (const QString refused = Passwords::passwordProblem(*password); !refused.isEmpty())
        throw ToolError(refused + QStringLiteral(" Nothing was changed."));
    // Confirmation is asked only on a terminal. Piped input is read once.
    if (isatty(STDIN_FILENO)) {
        const auto again = readSecret("Password again: ", err);
        if (!again || *again != *password)
            throw ToolError(QStringLiteral("The two passwords are not the same."));
    }
    // Turns a change that was not done into ToolError carrying its text. A change that was done is
    // returned, so the text of a role change can be printed.
    auto stored = [](const PasswordChange& c) {
        if (!c.done())
            throw ToolError(c.text);
        return c;
    };
    if (!known) {
        stored(passwords.addUser(user, role, *password));
    } else {
        // the role first: a refused role leaves the password as it was
        if (!role.isEmpty() && roles::canonical(role) != known->role)
            if (const QString changed = stored(passwords.changeRole(user, role)).text;
                !changed.isEmpty())
                out << changed << '\n';
        stored(passwords.setPassword(user, *password));
    }
    // The stored entry gives the name and role as the file now holds them; without it the trimmed
    // user name and canonical role are shown.
    const UserEntry* u = passwords.find(user);
    out << "Password of " << (u ? u->name : user.trimmed()) << " ("
        << (u ? u->role : roles::canonical(role)) << ") set in " << file << ".\n";
    return ExitSuccess;
}

} // namespace

QString usage() {
    return QStringLiteral(
        "Usage: tallyhawk-db COMMAND [OPTIONS]\n"
        "\n"
        "Commands:\n"
        "  create    --db DB\n"
        "            Creates every table and index of the schema.\n"
        "  migrate   --db DB\n"
        "            Brings the tables of a database made by an earlier version of\n"
        "            the program up to date, a migration at a time, each in its own\n"
        "            transaction; a database already current is left as it is.\n"
        "  sample    --db DB --accounts N [--notes N] [--seed S] [--base-date YYYY-MM-DD]\n"
        "            Fills an empty database with sample data in every table:\n"
        "            accounts numbered 1 to N, each with --notes notes (default 10).\n"
        "            Its dates count from --base-date (default today), so invoices\n"
        "            fall in every aging bucket and recalls are due that day.\n"
        "            Creates the schema when it is missing. The same options give\n"
        "            the same data (--seed, default 1; give --base-date as well).\n"
        "  load-csv  --db DB --table TABLE --file FILE.csv\n"
        "            Loads a table from a CSV file whose first line names the\n"
        "            columns. Any bad row is reported by its line and then\n"
        "            nothing is loaded. An empty field is null; dates are\n"
        "            mm/dd/yyyy, mm/dd/yy or yyyy-mm-dd. The text is UTF-8; a\n"
        "            record that is not is read as Latin-1, and its line is named.\n"
        "  passwd    --work DIR --user NAME [--role ROLE]\n"
        "            Adds a user of the program, or sets a user's password, in\n"
        "            DIR/Password.dat. The password, at least 8 characters, is\n"
        "            read from standard input (asked twice, unechoed, on a\n"
        "            terminal); only its hash is stored. ROLE is Collector,\n"
        "            Supervisor, BookKeeper or Administrator; a new user needs\n"
        "            one. A user's role stays unless --role names another,\n"
        "            which the output then says.\n"
        "            The last administrator cannot be given another role.\n"
        "  layout    --work DIR\n"
        "            Writes the default layout of the client's invoice records,\n"
        "            DIR/QxInvoice.layout (one column per line: name, width,\n"
        "            type), unless the directory has one already.\n"
        "\n"
        "DB is a connection text or the path of an SQLite file, for example\n"
        "  /srv/tallyhawk/TALLYHAWK.db\n"
        "  \"Provider=SQLite;Data Source=/srv/tallyhawk/TALLYHAWK.db;\"\n"
        "  \"Provider=PostgreSQL;Host=127.0.0.1;Port=5432;Database=AEROVELL;User=clerk;\"\n"
        "A connection text never holds a password: for PostgreSQL, libpq's password\n"
        "file (~/.pgpass) supplies it. create and sample make a missing SQLite file\n"
        "or PostgreSQL database.\n"
        "\n"
        "Exit status: 0 done, 1 failed, 2 wrong command line.\n");
}

// A "provider=" key, in any case, at the start or after a semicolon marks a connection text.
// Anything else is taken whole as an SQLite path, so "/srv/x.db" opens that file.
ConnectionText databaseText(const QString& db) {
    static const QRegularExpression provider(QStringLiteral("(^|;)\\s*provider\\s*="),
                                             QRegularExpression::CaseInsensitiveOption);
    if (provider.match(db).hasMatch())
        return ConnectionText::parse(db);
    ConnectionText t;
    t.kind = DbKind::Sqlite;
    t.dataSource = db;
    return t;
}

std::unique_ptr<Connection> openDatabase(const QString& db, bool create) {
    const ConnectionText text = databaseText(db);
    // SQLite and every open without create pass the create flag through to Connection::open.
    if (text.kind == DbKind::Sqlite || !create)
        return Connection::open(text, {}, create);
    try {
        return Connection::open(text);
    } catch (const DbError& e) {
        // Only a NotFound error whose message mentions "database" leads on to creating one; any
        // other failure propagates.
        if (e.kind() != DbError::Kind::NotFound || !e.message().contains(u"database"))
            throw;
    }
    ConnectionText server = text;
    // The server's "postgres" database is used to run CREATE DATABASE. checkedName throws DbError
    // for a name the dialect refuses rather than put it into the statement.
    server.database = QStringLiteral("postgres");
    {
        // The admin connection is closed at the end of this block, before the new database is
        // opened.
        const auto admin = Connection::open(server);
        admin->exec(
            QStringLiteral("CREATE DATABASE %1").arg(admin->dialect().checkedName(text.database)));
    }
    return Connection::open(text);
}

int runCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    int code = ExitSuccess;
    try {
        const Parsed p = parse(arguments);
        if (p.help) {
            out << usage();
        } else if (p.command == u"create") {
            code = create(p, out);
        } else if (p.command == u"migrate") {
            code = migrate(p, out);
        } else if (p.command == u"history") {
            code = history(p, out);
        } else if (p.command == u"verify-history") {
            code = verifyHistory(p, out, err);
        } else if (p.command == u"sample") {
            code = sample(p, out, err);
        } else if (p.command == u"passwd") {
            code = passwd(p, out, err);
        } else if (p.command == u"layout") {
            code = layout(p, out);
        } else {
            // parse accepts only the commands in commandSpec, and every other one is handled
            // above, so this branch is load-csv.
            code = loadCsv(p, out, err);
        }
    } catch (const UsageError& e) {
        err << "tallyhawk-db: " << e.message << "\n\n" << usage();
        code = ExitUsage;
    } catch (const ToolError& e) {
        err << "tallyhawk-db: " << e.message() << '\n';
        code = ExitFailure;
    } catch (const DbError& e) {
        err << "tallyhawk-db: " << e.message() << '\n';
        code = ExitFailure;
    }
    out.flush();
    err.flush();
    return code;
}

} // namespace th::tools
