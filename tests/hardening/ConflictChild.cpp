// One of the two workstations of tst_conflict: the workbench core with its
// recall service, and the statements of the recalls, the payment batch and
// the ledger, without a window, working the same rows as the other
// workstation.
//
//   conflict_child WORKDIR ID EDITS
//
// Waits for the file "go" in WORKDIR, so both workstations start together,
// then makes EDITS edits in turns: an account field, a note, a recall, a
// batch row, a ledger entry. Every shared value is a counter read from what
// this workstation shows and written back one higher, so an edit based on a
// stale read either is refused or would show as a lost update in the final
// rows. Prints one JSON object: what was accepted, and per refused edit the
// messages it was shown.

#include "core/Session.h"
#include "ledger/Ledger.h"
#include "payments/PaymentBatch.h"
#include "platform/db/Recordset.h"
#include "platform/format/Clock.h"
#include "platform/ui/Prompt.h"
#include "recalls/RecallService.h"
#include "recalls/Recalls.h"
#include "workbench/Notes.h"
#include "workbench/WorkbenchCore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>
#include <map>

using namespace th;

namespace {

// Keeps what the user would have seen.
class Collect : public Prompt {
public:
    // Every message and beep, in order; the edit loop clears it before each edit, so it holds only
    // that edit's messages.
    QStringList shown;
    void message(const QString& text, const QString&, Icon) override { shown << text; }
    // Every question is answered No, and every input is cancelled.
    bool question(const QString&, const QString&, Buttons) override { return false; }
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override {
        return std::nullopt;
    }
    // A beep is recorded as text, so a refusal that only beeps still counts as something shown.
    void beep() override { shown << QStringLiteral("(beep)"); }
    void setBusy(bool) override {}
};

// The date and time of the shared recall of account 10 that tst_conflict inserts.
const QDate SharedDay(2004, 8, 27);
const QTime SharedTime(9, 0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name plus WORKDIR, ID and EDITS; exit code 2 means a bad call or a failed setup.
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: conflict_child WORKDIR ID EDITS\n");
        return 2;
    }
    const QString dir = args[1];
    const int id = args[2].toInt();
    const int edits = args[3].toInt();
    // The relative "go" file below is then looked up in WORKDIR.
    QDir::setCurrent(dir);
    Collect prompt;
    setPrompt(&prompt);
    // Seeded from the id, so the two workstations draw different but repeatable sequences: id 1
    // gives seed 7919, id 2 gives 15838.
    QRandomGenerator rng(quint32(id * 7919));

    Session session(dir);
    // W1 or W2 marks this workstation's notes, recalls and ledger entries; the test counts rows by
    // it.
    session.userName = QStringLiteral("W%1").arg(id);
    // SelectKind returns an error text; any non-empty text stops the child.
    if (const QString e = session.SelectKind(); !e.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(e));
        return 2;
    }
    WorkbenchCore core(session);
    RecallService today(core);
    // Opened once before the loop and kept across edits with optimistic locking, so what they hold
    // can go stale while the other workstation writes.
    std::unique_ptr<Recordset> recall, batchRow, ledger;
    try {
        core.OpenTable();
        Connection& c = core.connection();
        recall = std::make_unique<Recordset>(
            c, recalls::recallAt(qlonglong(10), SharedDay, SharedTime), LockType::Optimistic);
        TableQuery q;
        q.table = payments::BatchTable;
        q.columns = QStringList{QStringLiteral("AirBill"), QStringLiteral("Adjustment"),
                                QStringLiteral("ID")};
        // Selects the shared batch row that tst_conflict inserts, whatever padding AirBill has.
        q.where = QStringLiteral("trim(AirBill) = ?");
        q.params = {QStringLiteral("SHARED")};
        q.key = QStringLiteral("ID");
        batchRow = std::make_unique<Recordset>(c, q, LockType::Optimistic);
        ledger = ledger::openLedger(c);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 2;
    }
    Connection& c = core.connection();

    // Waits up to 3000 × 10 ms = 30 s for the file, then starts anyway.
    for (int wait = 0; !QFile::exists(QStringLiteral("go")) && wait < 3000; ++wait)
        QThread::msleep(10);

    std::map<qlonglong, int> accountEdits;
    int notesAdded = 0, recallsSet = 0, recallEdits = 0, batchEdits = 0, entriesAdded = 0,
        batchNumbers = 0;
    QJsonArray paid, refused, unexpected;
    // Sleeps up to 1.5 ms between a read and its write, which widens the window for the other
    // workstation to write in between.
    const auto think = [&] { QThread::usleep(rng.bounded(1500)); };
    // what one refused edit showed; an accepted edit shows nothing but its confirmation
    const auto refuse = [&](const QString& what, QStringList shown) {
        refused.append(
            QJsonObject{{QStringLiteral("edit"), what},
                        {QStringLiteral("messages"), QJsonArray::fromStringList(shown)}});
    };

    // i % 5 picks the kind of edit and turn counts the rounds: i = 12 gives turn 2 and case 2, an
    // even turn, so a recall is set.
    for (int i = 0; i < edits; ++i) {
        const int turn = i / 5;
        prompt.shown.clear();
        QString what;
        try {
            switch (i % 5) {
            case 0: { // an account field, as the account edit window saves it
                what = QStringLiteral("account");
                // Account 10, 20 or 30.
                const qlonglong account = 10 * (1 + qlonglong(rng.bounded(3)));
                core.FindAccount(QString::number(account));
                if (core.account() != account)
                    throw DbError(QStringLiteral("account %1 not found").arg(account));
                QStringList fields;
                // Collects every field from the first up to Balance, in field order, as
                // Update_Record takes them.
                for (int f = 0; f <= index(Field::Balance); ++f)
                    fields << core.text(Field(f));
                think();
                // Contact serves as the counter: the value read plus one.
                fields[index(Field::Contact)] =
                    QString::number(core.text(Field::Contact).toInt() + 1);
                // Update_Record returns false on a refusal, and prompt.shown then holds what it
                // showed.
                if (core.Update_Record(fields))
                    ++accountEdits[account];
                else
                    refuse(what, prompt.shown);
                break;
            }
            case 1: { // a note
                what = QStringLiteral("note");
                core.FindAccount(QString::number(10 * (1 + rng.bounded(3))));
                core.AddNoteToGrid(notes::codes().first(),
                                   QStringLiteral("W%1 note %2").arg(id).arg(turn));
                // A note counts as added only when nothing at all was shown.
                if (prompt.shown.isEmpty())
                    ++notesAdded;
                else
                    refuse(what, prompt.shown);
                break;
            }
            case 2: { // a recall set, or the shared recall's task
                what = QStringLiteral("recall");
                if (turn % 2 == 0) {
                    core.FindAccount(QStringLiteral("20"));
                    // k gives each set a distinct time: the day is SharedDay + 1 + k/600 and the
                    // time is 8:00 plus k % 600 minutes, so k = 5 gives the next day at 8:05 AM.
                    const int k = turn / 2;
                    today.SaveRecallData(
                        SharedDay.addDays(1 + k / 600),
                        QTime(8, 0).addSecs(60 * (k % 600)).toString(QStringLiteral("h:mm AP")));
                    // Accepted only when exactly one message was shown and it is the confirmation
                    // for account 20.
                    if (prompt.shown.size() == 1 &&
                        prompt.shown[0].startsWith(QStringLiteral("Recall set for account 20")))
                        ++recallsSet;
                    else
                        refuse(what, prompt.shown);
                } else {
                    // The recordset's own value, possibly stale, is incremented and written back.
                    const int n = recall->value(QStringLiteral("Task")).toInt();
                    think();
                    try {
                        recall->setValue(QStringLiteral("Task"), QString::number(n + 1));
                        recall->update();
                        ++recallEdits;
                    } catch (const DbError& e) {
                        // Cancels only while still editing, so the recordset can be used on the
                        // next turn.
                        if (recall->editMode() != Recordset::EditMode::None)
                            recall->cancelUpdate();
                        // Routed through the prompt, so the error lands in shown like any message
                        // the window would show.
                        prompt.message(e.message(), {}, Prompt::Icon::None);
                        refuse(what, prompt.shown);
                    }
                }
                break;
            }
            case 3: { // a batch row paid and checked, or the shared row's adjustment
                what = QStringLiteral("batch");
                if (turn % 2 == 0) {
                    payments::PaidLine line;
                    line.account = QStringLiteral("10");
                    line.invoice = QStringLiteral("INV%1").arg(turn);
                    // P000 to P099, drawn by both workstations from the same hundred names, so the
                    // same air waybill can be paid twice.
                    line.airbill = QStringLiteral("P%1").arg(rng.bounded(100), 3, 10, QChar(u'0'));
                    line.payment = Money::parse(QStringLiteral("1.00")).value();
                    line.company = QStringLiteral("Acme Air");
                    // Only a line reported as Added is listed and checked; the test expects every
                    // listed row to be marked Ok.
                    if (payments::addLine(c, line, 1) == payments::AddResult::Added) {
                        paid.append(line.airbill);
                        payments::checkRecord(c, line.airbill);
                    } else {
                        // Records the text the test accepts for a duplicate.
                        refuse(what, {QStringLiteral("Duplicate Entry")});
                    }
                } else {
                    // qRound because Adjustment is read as a double.
                    const int n = qRound(batchRow->value(QStringLiteral("Adjustment")).toDouble());
                    think();
                    try {
                        batchRow->setValue(QStringLiteral("Adjustment"), qlonglong(n + 1));
                        batchRow->update();
                        ++batchEdits;
                    } catch (const DbError& e) {
                        if (batchRow->editMode() != Recordset::EditMode::None)
                            batchRow->cancelUpdate();
                        prompt.message(e.message(), {}, Prompt::Icon::None);
                        refuse(what, prompt.shown);
                    }
                }
                break;
            }
            case 4: { // a ledger entry saved, or the shared entry's batch number
                what = QStringLiteral("ledger");
                try {
                    if (turn % 2 == 0) {
                        // A new entry named W<id>; the test counts GreenBook rows by that name.
                        ledger->addNew();
                        ledger->setValue(QStringLiteral("AccountName"),
                                         QStringLiteral("W%1").arg(id));
                        ledger->setValue(QStringLiteral("checkNo"), QString::number(turn));
                        ledger->setValue(QStringLiteral("CheckAmount"), QStringLiteral("10.00"));
                        ledger->setValue(QStringLiteral("DateReceived"), SharedDay);
                        ledger->update();
                        ledger::saveEntries(*ledger);
                        ++entriesAdded;
                    } else {
                        ledger::goToPosition(*ledger, 1); // "AAA SHARED" sorts first
                        const int n = ledger->value(QStringLiteral("BatchNumber")).toInt();
                        think();
                        ledger::setBatchNumber(*ledger, QString::number(n + 1));
                        ++batchNumbers;
                    }
                } catch (const DbError& e) {
                    // Discards the pending ledger changes, so the next turn starts without them.
                    ledger->cancelBatch();
                    // errorText gives the wording that the test's ledger pattern matches.
                    prompt.message(ledger::errorText(e), {}, Prompt::Icon::None);
                    refuse(what, prompt.shown);
                }
                break;
            }
            }
        } catch (const DbError& e) {
            // Any DbError that no inner handler caught lands here, tagged with the kind of edit,
            // and the loop goes on to the next edit.
            unexpected.append(QStringLiteral("%1: %2").arg(what, e.message()));
        }
    }

    // Keyed by account number as text, since JSON keys are strings.
    QJsonObject accounts;
    for (const auto& [account, n] : accountEdits)
        accounts.insert(QString::number(account), n);
    const QJsonObject out{{QStringLiteral("accounts"), accounts},
                          {QStringLiteral("notes"), notesAdded},
                          {QStringLiteral("recallsSet"), recallsSet},
                          {QStringLiteral("recallEdits"), recallEdits},
                          {QStringLiteral("paid"), paid},
                          {QStringLiteral("batchEdits"), batchEdits},
                          {QStringLiteral("entries"), entriesAdded},
                          {QStringLiteral("batchNumbers"), batchNumbers},
                          {QStringLiteral("refused"), refused},
                          {QStringLiteral("unexpected"), unexpected}};
    // One compact JSON line on stdout, which tst_conflict parses.
    std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
    // Clears the prompt before the Collect on the stack is destroyed.
    setPrompt(nullptr);
    return 0;
}
