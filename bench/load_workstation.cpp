// tallyhawk-load: a headless workstation for scripts/load, the workbench
// core without its window, worked as a clerk works it, and the check of
// what all of them wrote.
//
//   tallyhawk-load prepare WORKDIR            the counters the clerks edit set to 0
//   tallyhawk-load run WORKDIR ID SECONDS OUT one workstation; what it did into OUT
//   tallyhawk-load check WORKDIR OUTDIR       the figures of the run
//
// WORKDIR holds DBType.dat and Server.dat, as the program's work directory.
// A clerk moves through the accounts, searches, adds notes and recalls,
// edits a field (the Contact of one of the first HotAccounts accounts, read
// and written one higher, so that clerks meet on the same rows) and pays a
// batch row. What was typed and not written because the server went away is
// sent again on the next command, as the clerk would press the button again
// with the text still in its box.

#include "core/Session.h"
#include "payments/PaymentBatch.h"
#include "platform/db/History.h"
#include "platform/ui/Prompt.h"
#include "recalls/RecallService.h"
#include "recalls/Recalls.h"
#include "workbench/Notes.h"
#include "workbench/WorkbenchCore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

using namespace th;

namespace {

// Only accounts numbered 1 to HotAccounts are edited: prepare zeroes their Contact counters, run
// picks edit targets among them, and check compares their counters with the edits the workstations
// report.
constexpr int HotAccounts = 200;
// Any shown message that starts with this text marks the command as having met a server that went
// away.
const QString Lost = QStringLiteral("The connection to the database server was lost.");

// A Prompt that shows nothing: each message is kept in shown for the current command to judge.
// Every question is answered false and every input is cancelled, so no command waits on a clerk.
class Collect : public Prompt {
public:
    QStringList shown;
    void message(const QString& text, const QString&, Icon) override { shown << text; }
    bool question(const QString&, const QString&, Buttons) override { return false; }
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override {
        return std::nullopt;
    }
    void beep() override {}
    void setBusy(bool) override {}
};

// Each line is flushed right away, so the figures show up even when stdout is a pipe read by the
// load script.
void print(const QString& s) {
    std::fputs(qPrintable(s + u'\n'), stdout);
    std::fflush(stdout);
}

// The connection string comes from the session's reading of WORKDIR. A non-empty error from
// SelectKind becomes a DbError, which main reports with exit code 1.
std::unique_ptr<Connection> openWorkDir(const QString& dir) {
    Session s(dir);
    if (const QString e = s.SelectKind(); !e.isEmpty())
        throw DbError(e);
    return Connection::open(s.GetConnectionString());
}

// Workstation names are "L" plus the id padded to at least two digits: 7 gives "L07" and 123 gives
// "L123". Notes, recalls and prepare's cleanup all find a clerk's rows by this prefix.
QString user(int id) {
    return QStringLiteral("L%1").arg(id, 2, 10, QChar(u'0'));
}

int prepare(const QString& dir) {
    auto c = openWorkDir(dir);
    // The counters start at "0" so that, after a run, each hot account's Contact equals the number
    // of edits accepted on it.
    c->exec(QStringLiteral("UPDATE Account SET Contact = '0' WHERE Account <= ?"), {HotAccounts});
    // Every pending payment row is cleared, so check can tell which air waybills this run stored.
    c->exec(QStringLiteral("DELETE FROM APAYQUENDA"));
    c->exec(QStringLiteral("DELETE FROM Recall WHERE Collector LIKE 'L%'"));
    c->exec(QStringLiteral("DELETE FROM Notes WHERE Note LIKE 'L% - load %'"));
    return 0;
}

// ---------------------------------------------------------------- a workstation

int run(const QString& dir, int id, int seconds, const QString& out) {
    // The current directory becomes WORKDIR, as it would be in the program.
    QDir::setCurrent(dir);
    Collect prompt;
    // Messages from the workbench code go to Collect until setPrompt(nullptr) at the end of run.
    setPrompt(&prompt);
    // The seed depends only on the id. A workstation therefore draws the same sequence of commands
    // on every run, and two ids draw different ones.
    QRandomGenerator rng(quint32(id * 104729 + 17));
    Session session(dir);
    session.userName = user(id);
    if (const QString e = session.SelectKind(); !e.isEmpty())
        throw DbError(e);
    WorkbenchCore core(session);
    RecallService recalls(core);
    core.OpenTable();
    // The count of accounts bounds the random account numbers that searches use.
    const int accounts = core.accounts()->recordCount();

    std::map<QString, std::vector<double>> latency;
    QJsonArray notesWritten, recallsWritten, paid, commands, unclear;
    std::vector<double> lostLatency;
    std::map<qlonglong, int> edits;
    // seq is shared by notes, recalls and own air waybills. It is raised when a command is drawn,
    // not when it is sent again, so each drawn command gets its own number.
    int refused = 0, duplicates = 0, seq = 0, lostMessages = 0;
    // what was typed and not yet written: sent again on the next command
    std::function<bool()> pending;
    // pendingKind keeps the retried command under its first kind in the latency and command lists.
    QString pendingKind;

    QElapsedTimer clock;
    clock.start();
    // The run lasts SECONDS in milliseconds. The last command may begin just before the end and
    // finish after it.
    const qint64 end = qint64(seconds) * 1000;
    while (clock.elapsed() < end) {
        // The pause is 20 to 149 ms, since bounded(130) returns 0 to 129.
        QThread::msleep(20 + rng.bounded(130)); // the clerk thinks
        // Clearing the messages here makes everything in shown belong to this command, including
        // what FindAccount shows while an edit is being drawn.
        prompt.shown.clear();
        // Wall-clock time in epoch milliseconds, so the command can be placed in time next to the
        // other workstations.
        const qint64 started = QDateTime::currentMSecsSinceEpoch();
        QElapsedTimer t;
        t.start();
        QString kind;
        std::function<bool()> action;
        // A pending command is the same closure as before, so a retry reuses its note text, recall
        // slot and air waybill instead of drawing new ones.
        if (pending) {
            kind = pendingKind;
            action = pending;
        } else {
            // With dice from 0 to 99, the split is move 30%, search 20%, note 15%, recall 10%,
            // edit 15% and pay 10%.
            const int dice = rng.bounded(100);
            if (dice < 30) {
                kind = QStringLiteral("move");
                const int step = rng.bounded(10);
                action = [&core, step] {
                    // Steps 0 to 5 go to the next account, 6 to 8 to the previous one and 9 to the
                    // first.
                    step < 6 ? core.next() : step < 9 ? core.previous() : core.first();
                    core.LoadAllData();
                    return true;
                };
            } else if (dice < 50) {
                kind = QStringLiteral("search");
                // The account searched for is a random number from 1 up to the account count.
                const QString n = QString::number(1 + rng.bounded(accounts));
                action = [&core, n] {
                    core.SearchAccount(n);
                    core.LoadAllData();
                    return true;
                };
            } else if (dice < 65) {
                kind = QStringLiteral("note");
                const QString text = QStringLiteral("load %1").arg(++seq);
                action = [&, text] {
                    // Any message shown means the note was not written. It then stays unrecorded,
                    // and it is retried only if that message was the lost-connection one.
                    core.AddNoteToGrid(notes::codes().first(), text);
                    if (!prompt.shown.isEmpty())
                        return false;
                    // This is the form check looks for in Notes, the user, " - " and the text, for
                    // example "L03 - load 5".
                    notesWritten.append(user(id) + QStringLiteral(" - ") + text);
                    return true;
                };
            } else if (dice < 75) {
                kind = QStringLiteral("recall");
                const int k = ++seq;
                // Each seq value gives its own slot: a day of 600 one-minute slots from 8:00. For
                // example, k = 599 gives 2030-01-01 17:59 and k = 601 gives 2030-01-02 08:01.
                const QDate day = QDate(2030, 1, 1).addDays(k / 600);
                const QTime time = QTime(8, 0).addSecs(60 * (k % 600));
                action = [&, day, time] {
                    // The recall time is passed as text such as "5:59 PM".
                    recalls.SaveRecallData(day, time.toString(QStringLiteral("h:mm AP")));
                    // each slot is this clerk's once: "already set" answers a recall sent
                    // again after the server went away with its commit done
                    if (prompt.shown.size() != 1 ||
                        !(prompt.shown[0].startsWith(QStringLiteral("Recall set for account")) ||
                          prompt.shown[0] == th::recalls::AlreadySet))
                        return false;
                    // The account, ISO date and 24-hour time, for example "17 2030-01-02 08:01".
                    // Check builds the same string from Recall rows.
                    recallsWritten.append(QStringLiteral("%1 %2 %3")
                                              .arg(*core.account())
                                              .arg(day.toString(Qt::ISODate),
                                                   time.toString(QStringLiteral("HH:mm"))));
                    return true;
                };
            } else if (dice < 90) {
                kind = QStringLiteral("edit");
                // The account is one of the hot accounts 1 to HotAccounts, so clerks often edit
                // the same rows.
                const qlonglong account = 1 + rng.bounded(HotAccounts);
                // Opening the account happens after the clock has started, so its time counts in
                // this command's latency.
                core.FindAccount(QString::number(account)); // the clerk opens the account
                // If a message was shown or another account is current, nothing was typed. The
                // command is timed as a search that writes nothing.
                if (!prompt.shown.isEmpty() || core.account() != account) {
                    kind = QStringLiteral("search"); // it did not open: nothing was typed
                    action = [] { return true; };
                } else {
                    // the clerk types onto the account as shown: a save sent again after
                    // the server went away is typed again onto the row as it now reads
                    action = [&, account] {
                        // On a retry the current account may have moved, so it is found again
                        // before the fields are read.
                        if (core.account() != account)
                            core.FindAccount(QString::number(account));
                        if (core.account() != account)
                            return false; // the typing stays in its window
                        QStringList fields;
                        // Every field up to and including Balance is read as shown now. An edit
                        // sent again therefore raises the counter from its current value, not from
                        // the value seen earlier.
                        for (int f = 0; f <= index(Field::Balance); ++f)
                            fields << core.text(Field(f));
                        // The edit raises Contact by one, for example from "4" to "5", so each
                        // accepted edit adds exactly one to the counter.
                        fields[index(Field::Contact)] =
                            QString::number(core.text(Field::Contact).toInt() + 1);
                        // A false result means the save was not written. When the message is a
                        // conflict, it is counted as a refusal below.
                        if (!core.Update_Record(fields))
                            return false;
                        // Only accepted edits are counted, and check requires the counter to be at
                        // least this count.
                        ++edits[account];
                        return true;
                    };
                }
            } else {
                kind = QStringLiteral("pay");
                // now and then an air waybill another clerk may have paid already
                const bool shared = rng.bounded(5) == 0;
                const QString airbill =
                    shared ? QStringLiteral("S%1").arg(rng.bounded(500), 4, 10, QChar(u'0'))
                           : QStringLiteral("%1%2")
                                 .arg(id, 2, 10, QChar(u'0'))
                                 .arg(++seq, 6, 10, QChar(u'0'));
                action = [&, airbill] {
                    payments::PaidLine line;
                    line.account = core.accountText();
                    line.invoice = QStringLiteral("LOAD");
                    line.airbill = airbill;
                    // Each payment line is 100 cents.
                    line.payment = Money::fromCents(100);
                    line.company = core.text(Field::Company);
                    try {
                        // A duplicate waybill is shown as "Duplicate Entry" and counted. The
                        // command returns true, so it is not sent again.
                        if (payments::addLine(core.connection(), line, 1) ==
                            payments::AddResult::Duplicate) {
                            prompt.message(QStringLiteral("Duplicate Entry"), {},
                                           Prompt::Icon::None);
                            ++duplicates;
                            return true; // refused, and nothing to send again
                        }
                        // The waybill is recorded as paid as soon as addLine accepts it, before
                        // checkRecord runs.
                        paid.append(airbill);
                        payments::checkRecord(core.connection(), airbill);
                    } catch (const DbError& e) {
                        // The database error is shown like any other message, so the
                        // lost-connection test below can see it and the line can be sent again.
                        prompt.message(e.message(), {}, Prompt::Icon::None);
                        return false;
                    }
                    return true;
                };
            }
        }

        bool ok = false;
        try {
            // A DbError that escapes the command leaves ok false, and its message joins shown so
            // it can be classified like the others.
            ok = action();
        } catch (const DbError& e) {
            prompt.shown << e.message();
        }
        // nsecsElapsed gives sub-millisecond latency: 1,234,567 ns becomes 1.234567 ms.
        const double ms = t.nsecsElapsed() / 1e6;
        const bool lost = std::any_of(prompt.shown.begin(), prompt.shown.end(),
                                      [](const QString& m) { return m.startsWith(Lost); });
        // a refused write shows why; anything else shown is no message a clerk should see
        bool refusal = false;
        // Lost-connection messages, recall confirmations and, for recalls only, "already set" are
        // expected and skipped. Conflict and duplicate messages are refusals. Anything else is
        // recorded as unclear and fails the check.
        for (const QString& m : prompt.shown) {
            if (m.contains(Lost) || m.startsWith(QStringLiteral("Recall set for account")) ||
                (kind == u"recall" && m == th::recalls::AlreadySet))
                continue;
            if (m.contains(QStringLiteral("after it was read. Nothing was written.")) ||
                m == u"Duplicate Entry")
                refusal = true;
            else
                unclear.append(kind + QStringLiteral(": ") + m);
        }
        // A command is counted as refused at most once, however many refusal messages it showed.
        refused += refusal ? 1 : 0;
        lostMessages += lost ? 1 : 0;
        // A command is sent again only when it failed and the server was lost. Other failures are
        // dropped, as the clerk would see the refusal.
        if (!ok && lost) {
            pending = action; // typed, not written: the next command sends it again
            pendingKind = kind;
        } else {
            pending = nullptr;
        }
        // Commands that met the lost server are timed apart, so their waiting does not enter the
        // per-kind latencies.
        if (lost)
            lostLatency.push_back(ms); // the server away: not the figures of a working server
        else
            latency[kind].push_back(ms);
        // the commands around the restart, to see which failed and which connected again
        commands.append(QJsonArray{double(started), kind, lost});
    }

    // Latencies are written per kind as arrays of milliseconds, ready for check to pool across
    // workstations.
    QJsonObject lat;
    for (const auto& [k, v] : latency) {
        QJsonArray a;
        for (double x : v)
            a.append(x);
        lat.insert(k, a);
    }
    QJsonArray lostLat;
    for (double x : lostLatency)
        lostLat.append(x);
    QJsonObject e;
    // Edit counts are keyed by the account number as text, since JSON object keys are strings.
    for (const auto& [account, n] : edits)
        e.insert(QString::number(account), n);
    // only the commands that met the lost server and the ones right after
    QJsonArray around;
    // Kept entries are those that were lost and those right after a lost one. With lost flags
    // F,T,T,F,F, indices 1, 2 and 3 are kept.
    for (int i = 0; i < commands.size(); ++i) {
        const bool lost = commands[i].toArray()[2].toBool();
        const bool afterLost = i > 0 && commands[i - 1].toArray()[2].toBool();
        if (lost || afterLost)
            around.append(commands[i]);
    }
    const QJsonObject result{{QStringLiteral("user"), user(id)},
                             {QStringLiteral("latency"), lat},
                             {QStringLiteral("notes"), notesWritten},
                             {QStringLiteral("recalls"), recallsWritten},
                             {QStringLiteral("paid"), paid},
                             {QStringLiteral("edits"), e},
                             {QStringLiteral("refused"), refused},
                             {QStringLiteral("unclear"), unclear},
                             {QStringLiteral("lostLatency"), lostLat},
                             {QStringLiteral("duplicates"), duplicates},
                             {QStringLiteral("lostMessages"), lostMessages},
                             {QStringLiteral("pendingAtEnd"), bool(pending)},
                             {QStringLiteral("aroundLost"), around},
                             {QStringLiteral("seconds"), clock.elapsed() / 1000.0}};
    QFile f(out);
    // A DbError here ends the process with code 1 through main.
    if (!f.open(QIODevice::WriteOnly))
        throw DbError(QStringLiteral("Cannot write %1").arg(out));
    f.write(QJsonDocument(result).toJson(QJsonDocument::Compact));
    setPrompt(nullptr);
    return 0;
}

// ---------------------------------------------------------------- the figures

double percentile(std::vector<double> v, double p) {
    // An empty list gives 0, so a kind or the lost-command list with no samples prints 0.
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // The index is p% of the size, capped at the last element. With 10 values, p 95 gives index 9
    // and p 50 gives index 5.
    const size_t i = std::min(v.size() - 1, size_t(p / 100.0 * double(v.size())));
    return v[i];
}

int check(const QString& dir, const QString& outDir) {
    auto c = openWorkDir(dir);
    qint64 serverUp = 0;
    // A missing or unreadable server-up file leaves serverUp at 0, which turns off the restart
    // figures and their conditions for success.
    if (QFile f(dir + QStringLiteral("/server-up")); f.open(QIODevice::ReadOnly))
        serverUp = f.readAll().trimmed().toLongLong();

    std::map<QString, std::vector<double>> latency;
    std::map<qlonglong, int> edits;
    int workstations = 0, lostCommands = 0, refused = 0, duplicates = 0, sawLost = 0,
        reconnected = 0, pendingAtEnd = 0;
    qlonglong lost = 0, actions = 0;
    double seconds = 0;
    // Every .json file in OUTDIR is read as one workstation's output.
    const QStringList files = QDir(outDir).entryList({QStringLiteral("*.json")}, QDir::Files);
    QSet<QString> allPaid;
    QStringList unclear, missing;
    std::vector<double> lostLatency;
    for (const QString& name : files) {
        QFile f(outDir + u'/' + name);
        // A file that cannot be opened is skipped and is not counted as a workstation.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject r = QJsonDocument::fromJson(f.readAll()).object();
        ++workstations;
        // The run's length is the longest workstation run, not their sum, so actions per second is
        // over wall time.
        seconds = std::max(seconds, r[QStringLiteral("seconds")].toDouble());
        const QJsonObject lat = r[QStringLiteral("latency")].toObject();
        for (auto it = lat.begin(); it != lat.end(); ++it)
            for (const QJsonValue& x : it->toArray()) {
                latency[it.key()].push_back(x.toDouble());
                // Only commands that did not meet the lost server are counted here. The lost ones
                // are added after the loop.
                ++actions;
            }
        const QJsonObject e = r[QStringLiteral("edits")].toObject();
        for (auto it = e.begin(); it != e.end(); ++it)
            edits[it.key().toLongLong()] += it->toInt();
        refused += r[QStringLiteral("refused")].toInt();
        for (const QJsonValue& m : r[QStringLiteral("unclear")].toArray())
            unclear << m.toString();
        for (const QJsonValue& x : r[QStringLiteral("lostLatency")].toArray())
            lostLatency.push_back(x.toDouble());
        duplicates += r[QStringLiteral("duplicates")].toInt();
        pendingAtEnd += r[QStringLiteral("pendingAtEnd")].toBool() ? 1 : 0;
        const QString u = r[QStringLiteral("user")].toString();

        // every note, recall and payment the workstation says it wrote is there
        QSet<QString> notes;
        // Only this user's load notes are fetched. Any note the workstation reports but the table
        // lacks counts as a lost update.
        for (const ResultSet& rs : {c->query(QStringLiteral("SELECT Note FROM Notes WHERE Note "
                                                            "LIKE ?"),
                                             {u + QStringLiteral(" - load %")})})
            for (const QVariantList& row : rs.rows)
                notes.insert(row[0].toString());
        for (const QJsonValue& n : r[QStringLiteral("notes")].toArray())
            if (!notes.contains(n.toString()))
                ++lost, missing << n.toString();
        QSet<QString> recalls;
        for (const QVariantList& row :
             c->query(QStringLiteral("SELECT Account, RecallDate, RecallTime FROM Recall WHERE "
                                     "Collector = ?"),
                      {u})
                 .rows)
            recalls.insert(QStringLiteral("%1 %2 %3")
                               .arg(row[0].toLongLong())
                               .arg(row[1].toDate().toString(Qt::ISODate),
                                    row[2].toTime().toString(QStringLiteral("HH:mm"))));
        // A recall the workstation reports that has no matching Recall row counts as lost.
        for (const QJsonValue& n : r[QStringLiteral("recalls")].toArray())
            if (!recalls.contains(n.toString()))
                ++lost, missing << u + QStringLiteral(" recall ") + n.toString();
        // A waybill accepted by two workstations, or twice by one, counts as lost, since a
        // duplicate should have been refused.
        for (const QJsonValue& p : r[QStringLiteral("paid")].toArray()) {
            if (allPaid.contains(p.toString()))
                ++lost, missing << QStringLiteral("paid twice ") + p.toString();
            allPaid.insert(p.toString());
        }

        // the restart: a command that met it showed the message; the command
        // after the last such went through
        const QJsonArray around = r[QStringLiteral("aroundLost")].toArray();
        // A workstation counts as having seen the restart if any of its commands showed the
        // lost-connection message.
        if (r[QStringLiteral("lostMessages")].toInt() > 0)
            ++sawLost;
        // last is the index of the final lost entry in aroundLost.
        int last = -1;
        for (int i = 0; i < around.size(); ++i)
            if (around[i].toArray()[2].toBool())
                last = i;
        // Any entry after the last lost one was not lost, so the workstation got through again.
        // With flags T,T,F, last is 1 and the entry at index 2 counts.
        if (last >= 0 && last + 1 < around.size())
            ++reconnected; // the entry after the last lost one is a command that went through
        lostCommands += r[QStringLiteral("lostMessages")].toInt();
    }
    // Lost commands are added to the action total, though their times stay out of the per-kind
    // latencies.
    actions += qlonglong(lostLatency.size());
    QSet<QString> stored;
    // The stored waybills are trimmed before they are compared with the reported ones.
    for (const QVariantList& row :
         c->query(QStringLiteral("SELECT trim(AirBill) FROM APAYQUENDA")).rows)
        stored.insert(row[0].toString());
    // A waybill reported as paid but not stored counts as lost.
    for (const QString& p : allPaid)
        if (!stored.contains(p))
            ++lost, missing << QStringLiteral("paid ") + p;
    // the counters stand at the number of edits accepted
    qlonglong counted = 0, accepted = 0;
    for (const QVariantList& row :
         c->query(QStringLiteral("SELECT Account, Contact FROM Account WHERE Account <= ?"),
                  {HotAccounts})
             .rows) {
        const int n = row[1].toString().toInt();
        // said is the number of edits accepted on this account over all workstations, or 0 if
        // none.
        const int said = edits.count(row[0].toLongLong()) ? edits[row[0].toLongLong()] : 0;
        counted += n;
        accepted += said;
        // Fewer increments on the counter than accepted edits means some accepted edits were
        // overwritten. The shortfall, said minus n, is added to lost.
        if (said > n)
            lost += said - n, missing << QStringLiteral("account %1: %2 edits, counter %3")
                                             .arg(row[0].toLongLong())
                                             .arg(said)
                                             .arg(n);
    }

    print(QStringLiteral("workstations:      %1").arg(workstations));
    print(QStringLiteral("seconds:           %1").arg(seconds, 0, 'f', 1));
    print(QStringLiteral("actions:           %1 (%2 per second)")
              .arg(actions)
              .arg(seconds > 0 ? double(actions) / seconds : 0, 0, 'f', 1));
    print(QStringLiteral("latency in ms      count      p50      p95      p99"));
    for (const auto& [k, v] : latency)
        print(QStringLiteral("  %1 %2 %3 %4 %5")
                  .arg(k, -15)
                  .arg(v.size(), 7)
                  .arg(percentile(v, 50), 8, 'f', 1)
                  .arg(percentile(v, 95), 8, 'f', 1)
                  .arg(percentile(v, 99), 8, 'f', 1));
    print(QStringLiteral("unclear messages:  %1").arg(unclear.size()));
    // At most the first ten unclear messages are listed. The count above gives the full number.
    for (int i = 0; i < std::min<int>(10, int(unclear.size())); ++i)
        print(QStringLiteral("  ") + unclear[i]);
    // Conflicts are the refusals that were not duplicate payments.
    print(QStringLiteral("refused writes:    %1 (%2 conflicts shown, %3 duplicate payments)")
              .arg(refused)
              .arg(refused - duplicates)
              .arg(duplicates));
    print(QStringLiteral("field edits:       %1 accepted, counters sum to %2")
              .arg(accepted)
              .arg(counted));
    print(QStringLiteral("lost updates:      %1").arg(lost));
    for (int i = 0; i < std::min<int>(10, int(missing.size())); ++i)
        print(QStringLiteral("  ") + missing[i]);
    // The restart figures are printed only when a server-up time was recorded.
    if (serverUp) {
        print(QStringLiteral("server restart:    %1 of %2 workstations shown the lost-connection "
                             "message")
                  .arg(sawLost)
                  .arg(workstations));
        print(QStringLiteral("                   %1 commands met the lost server (each shown the "
                             "message)")
                  .arg(lostCommands));
        print(QStringLiteral("                   those commands: p50 %1 ms, p99 %2 ms")
                  .arg(percentile(lostLatency, 50), 0, 'f', 1)
                  .arg(percentile(lostLatency, 99), 0, 'f', 1));
        print(QStringLiteral("                   %1 of %2 connected again on their next command")
                  .arg(reconnected)
                  .arg(sawLost));
        print(
            QStringLiteral("                   %1 left with typing not written").arg(pendingAtEnd));
    }
    // every workstation's writes left their history, its chains whole
    const History::Check history = History::verify(*c);
    print(QStringLiteral("history of writes: %1 rows in %2 chains, %3")
              .arg(history.rows)
              .arg(history.chains)
              .arg(history.broken.isEmpty() ? QStringLiteral("every chain holds")
                                            : QStringLiteral("BROKEN: ") + history.broken));
    // Success needs no lost updates, no unclear messages and unbroken history. When a restart was
    // recorded, every workstation must also have seen it, reconnected, and left no typing unsent.
    const bool good =
        lost == 0 && unclear.isEmpty() && history.broken.isEmpty() &&
        (!serverUp || (sawLost == workstations && reconnected == sawLost && pendingAtEnd == 0));
    print(good ? QStringLiteral("result:            ok")
               : QStringLiteral("result:            FAILED"));
    return good ? 0 : 1;
}

} // namespace

// Argument counts include the program name: prepare takes 3, run takes 6 and check takes 4. The
// exit code is 0 or 1 from the chosen command, 1 on a DbError, and 2 for a usage error.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    try {
        if (a.size() == 3 && a[1] == u"prepare")
            return prepare(a[2]);
        if (a.size() == 6 && a[1] == u"run")
            return run(a[2], a[3].toInt(), a[4].toInt(), a[5]);
        if (a.size() == 4 && a[1] == u"check")
            return check(a[2], a[3]);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    std::fprintf(stderr, "usage: tallyhawk-load prepare WORKDIR | run WORKDIR ID SECONDS OUT | "
                         "check WORKDIR OUTDIR\n");
    return 2;
}
