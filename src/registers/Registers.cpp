/*
 * Reads and writes the registers' files and database. The recipients text is kept with CR LF line
 * ends, and the download logs are named MMDDYY.FTP. Register.dat is resolved to a path, and the
 * placement register is opened as SQLite, with PlacedAccounts made from the program's schema when
 * absent. Placements are listed, stored, deleted and first-row queried on that connection. The
 * functions keep no state besides the cached column list and the compiled log-name pattern.
 */
#include "registers/Registers.h"
#include "core/Schema.h"
#include "core/SettingsFile.h"
#include "platform/db/Driver.h"
#include "platform/format/Format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>

namespace th::registers {

namespace {
const QString Crlf = QStringLiteral("\r\n");
const QString PlacedAccounts = QStringLiteral("PlacedAccounts");
} // namespace

Recipients readRecipients(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {QString(), QStringLiteral("%1 cannot be read: %2")
                               .arg(QDir::toNativeSeparators(path), f.errorString())};
    QTextStream in(&f);
    QStringList lines;
    QString line;
    while (in.readLineInto(&line))
        lines << line;
    // This keeps saving and reading stable. Saving "a\r\nb\r\n" writes "a\r\nb\r\n\r\n", which
    // reads back as lines a, b and "". Dropping the trailing "" gives "a\r\nb\r\n" again.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString text;
    for (const QString& l : lines)
        text += l + Crlf;
    return {text, QString()};
}

QString writeRecipients(const QString& path, const QString& text) {
    QString out = text;
    // CR LF pairs become LF first, then lone CRs become LF, so the next step yields exactly one CR
    // LF per break. For example, "a\rb\r\nc\n" becomes "a\r\nb\r\nc\r\n".
    out.replace(Crlf, QStringLiteral("\n")).replace(u'\r', u'\n');
    out.replace(u'\n', Crlf);
    QFile f(path);
    const auto failed = [&] {
        return QStringLiteral("%1 cannot be written: %2")
            .arg(QDir::toNativeSeparators(path), f.errorString());
    };
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return failed();
    const QByteArray bytes = (out + Crlf).toUtf8();
    // A short write or a failed flush is reported like a failed open, naming the file.
    if (f.write(bytes) != bytes.size() || !f.flush())
        return failed();
    return QString();
}

RegisterFile registerFile(const QString& workDir) {
    const QDir dir(workDir);
    const QString settings = dir.filePath(RegisterSettingsFile);
    const FirstLine setting = readFirstLine(settings);
    // An existing but unreadable Register.dat yields named true plus the error, so openRegister
    // throws it instead of making the default file.
    if (setting.status == FirstLine::Failed)
        return {QString(), true,
                QStringLiteral("%1 cannot be read: %2").arg(settings, setting.error)};
    const QString named = setting.line.trimmed();
    // Any status other than Ok, or a blank first line, falls back to Register.db in the work
    // directory, marked as not named.
    if (setting.status != FirstLine::Ok || named.isEmpty())
        return {dir.filePath(QStringLiteral("Register.db")), false, QString()};
    // A relative name is taken from the work directory, so "data/reg.db" becomes
    // workDir/data/reg.db.
    return {QFileInfo(named).isAbsolute() ? named : dir.filePath(named), true, QString()};
}

std::unique_ptr<Connection> openRegister(const RegisterFile& file) {
    if (!file.error.isEmpty())
        throw DbError(file.error);
    // A missing named file is refused before any open, so nothing is made at a mistyped path.
    if (file.named && !QFileInfo::exists(file.path))
        throw DbError(QStringLiteral("The placement register \"%1\" named in %2 does not exist. "
                                     "Correct the path in %2; no register was made.")
                          .arg(file.path, RegisterSettingsFile),
                      DbError::Kind::NotFound);
    ConnectionText text;
    text.kind = DbKind::Sqlite;
    text.dataSource = file.path;
    std::unique_ptr<Connection> c = Connection::open(text, {}, !file.named);
    // A new or empty database file gets PlacedAccounts here, so the list and queries always find
    // the table.
    if (!c->tableExists(PlacedAccounts)) // the table as the program's schema defines it
        c->exec(Schema::tableStatement(c->dialect(), PlacedAccounts));
    return c;
}

std::unique_ptr<Connection> openRegister(const QString& path) {
    return openRegister(RegisterFile{path, false, QString()});
}

QStringList placementColumns() {
    // The columns are computed once, on the first call, from the SQLite dialect that the register
    // is opened with.
    static const QStringList columns = Schema::columns(driver::sqliteDialect(), PlacedAccounts);
    return columns;
}

TableQuery placements() {
    TableQuery q;
    q.table = PlacedAccounts;
    q.columns = placementColumns();
    q.orderBy = QStringLiteral("PlacedDate");
    return q;
}

void storePlacement(Recordset& placements) {
    Transaction t(placements.connection());
    // commit is reached only when update returns. A DbError leaves the Transaction uncommitted and
    // propagates to the caller.
    placements.update();
    t.commit();
}

void removePlacement(Recordset& placements) {
    Transaction t(placements.connection());
    placements.deleteCurrent();
    t.commit();
}

std::optional<admin::AccountEntry> firstPlacement(Connection& c) {
    // This uses the same PlacedDate order as placements(), so it is the list's first row.
    const ResultSet r = c.query(
        QStringLiteral("SELECT ClientName, Address1, Address2, City, State, ZipCode, ClientEmail, "
                       "AmountDue FROM PlacedAccounts ORDER BY PlacedDate LIMIT 1"));
    if (r.isEmpty())
        return std::nullopt;
    const QVariantList& row = r.rows.front();
    const auto text = [&row](int i) { return format::display(row.value(i)); };
    admin::AccountEntry e;
    // ClientName fills both the company and the contact.
    e.company = e.contact = text(0);
    e.address1 = text(1);
    e.address2 = text(2);
    e.city = text(3);
    e.state = text(4);
    e.zip = text(5);
    e.email = text(6);
    // placedAmount is set only when AmountDue converts to Money.
    if (const std::optional<Money> amount = Money::fromValue(row.value(7)))
        e.placedAmount = format::plainAmount(*amount);
    return e;
}

QDate logDay(const QString& fileName, const QDate& today) {
    static const QRegularExpression name(QStringLiteral("^(\\d\\d)(\\d\\d)(\\d\\d)\\.FTP$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = name.match(fileName);
    if (!m.hasMatch())
        return {};
    // Month or day out of range, as in "139904.FTP", gives an invalid QDate, which downloadLogs
    // skips.
    return QDate(format::fullYear(m.captured(3).toInt(), today), m.captured(1).toInt(),
                 m.captured(2).toInt());
}

QStringList downloadLogs(const QString& dir, const QDate& today) {
    std::vector<std::pair<QDate, QString>> logs;
    for (const QString& f : QDir(dir).entryList(QDir::Files))
        if (const QDate d = logDay(f, today); d.isValid())
            logs.emplace_back(d, f);
    // Newer days come first. Names for the same day, such as "082704.FTP" and "082704.ftp", sort
    // by name ascending.
    std::sort(logs.begin(), logs.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    QStringList out;
    for (const auto& l : logs)
        out << l.second;
    return out;
}

QString readLog(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // The error is written only when a pointer is given. The returned text is then empty.
        if (error)
            *error = f.errorString();
        return QString();
    }
    return QString::fromUtf8(f.readAll());
}

} // namespace th::registers
