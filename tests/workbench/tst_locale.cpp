// Dates shown and read back under system locales other than the US one: the
// text forms are the program's own, so nothing stored changes with the
// locale. CTest runs this test under several locales (LC_ALL).

#include "app/Application.h"
#include "platform/format/Clock.h"
#include "platform/format/Format.h"
#include "recalls/frmEditRecall.h"
#include "recalls/frmViewRecall.h"
#include "support/Modal.h"
#include "support/RecordingPrompt.h"
#include "support/WorkDir.h"
#include "workbench/TALLYHAWK.h"
#include "workbench/frmEditAccount.h"

#include <QAction>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

using namespace th;
using namespace th::test;

namespace {

// Day 5 reads the same either way round only when the form is fixed; day 13
// cannot be a month at all.
const QDate Day5(2004, 8, 5), Day13(2004, 8, 13);

// Hands the Latin-1 SQL text to Connection::scalar and returns its QVariant unchanged, so callers
// pick the type with toString() or toDate().
QVariant stored(Connection& c, const char* sql) {
    return c.scalar(QString::fromLatin1(sql));
}

} // namespace

// Each test checks a fixed text form or a database value, never QLocale output, so the same
// expectations hold under every LC_ALL the test is run with.
class TestLocale : public QObject {
    Q_OBJECT
    QString m_home = QDir::currentPath();
private slots:
    // LC_ALL such as "de_DE.UTF-8" is cut at the first dot to "de_DE" and must match the system
    // locale name; when LC_ALL is unset the check is skipped and only the name is logged.
    void initTestCase() {
        // the locale asked for is the one in force
        const QString asked = qEnvironmentVariable("LC_ALL").section(u'.', 0, 0);
        if (!asked.isEmpty())
            QCOMPARE(QLocale::system().name(), asked);
        qInfo("system locale %s", qPrintable(QLocale::system().name()));
    }
    // m_home is captured when the object is built, so every test starts again from the directory
    // the run began in, whatever directory the previous test switched to.
    void cleanup() { QDir::setCurrent(m_home); }

    void textForms() {
        QCOMPARE(format::display(Day5), QStringLiteral("8/5/2004"));
        QCOMPARE(format::display(QDateTime(Day13, QTime(15, 5))),
                 QStringLiteral("8/13/2004 3:05 PM"));
        QCOMPARE(format::noteStamp(QDateTime(Day5, QTime(9, 7))),
                 QStringLiteral("08/05/2004 9:07 a"));
        QCOMPARE(format::shortDate(Day13), QStringLiteral("08/13/04"));
        // Every day of 2004, a leap year, so 366 dates including Feb 29, must read back as the
        // same day through both parsers.
        for (QDate d = QDate(2004, 1, 1); d.year() == 2004; d = d.addDays(1)) {
            QCOMPARE(format::parseDate(format::display(d)), d);
            QCOMPARE(format::fromDisplay(format::display(d), ColumnType::Date), QVariant(d));
        }
        // "##/##/##" boxes: the year within 50 years of today
        const QDate today(2026, 12, 16);
        // Masked input: a valid date comes back as that day; an impossible day (Feb 30), an
        // all-blank mask, an empty string or a part-filled mask all give a null QDate.
        const struct {
            const char* typed;
            QDate day;
        } masked[] = {{"01/02/77", QDate(1977, 1, 2)},
                      {"01/02/76", QDate(2076, 1, 2)},
                      {"12/16/26", QDate(2026, 12, 16)},
                      {"02/29/04", QDate(2004, 2, 29)},
                      {"02/30/04", QDate()},
                      {"__/__/__", QDate()},
                      {"", QDate()},
                      {"1_/__/__", QDate()}};
        // With today at 2026-12-16, "77" gives 1977 because 2077 would be more than 50 years
        // ahead, while "76" gives 2076, about 49 years ahead.
        for (const auto& k : masked)
            QCOMPARE(format::parseMaskedDate(QString::fromLatin1(k.typed), today), k.day);
        // a date typed with slashes reads a two-digit year by the same rule
        FixedClock clock(QDateTime(today, QTime(12, 0)));
        setClock(&clock);
        for (const auto& k : masked)
            if (k.day.isValid())
                QCOMPARE(format::parseDate(QString::fromLatin1(k.typed)), k.day);
        // With the clock at 2026-12-16, "29" is three years ahead and reads as 2029.
        QCOMPARE(format::parseDate(QStringLiteral("3/4/29")), QDate(2029, 3, 4));
        // With the clock moved to 2031-03-01, "31" stays 2031, and "82" reads as 1982 because 2082
        // would be 51 years ahead.
        clock.set(QDateTime(QDate(2031, 3, 1), QTime(12, 0))); // that year's own dates still read
        QCOMPARE(format::parseDate(QStringLiteral("2/1/31")), QDate(2031, 2, 1));
        QCOMPARE(format::parseDate(QStringLiteral("2/1/82")), QDate(1982, 2, 1));
        // Undoes the setClock above so later code does not read the fixed time.
        setClock(nullptr);
        // A mask counts as blank only when no position is filled; a single typed digit makes it
        // non-blank.
        QVERIFY(format::maskIsBlank(QStringLiteral("__/__/__")));
        QVERIFY(!format::maskIsBlank(QStringLiteral("1_/__/__")));
        // amounts on screen: two decimals, whatever type the engine hands over
        for (const auto& [v, shown] : {std::pair{QVariant(3650), "3650.00"},
                                       {QVariant(2452.5), "2452.50"},
                                       {QVariant(-0.07), "-0.07"},
                                       {QVariant(QStringLiteral("n/a")), "n/a"}})
            QCOMPARE(format::amountOf(v), QString::fromLatin1(shown));
        // column names as titles
        for (const auto& [name, title] : {std::pair{"ItemSerialNumber", "Item Serial Number"},
                                          {"GuarantorSSN", "Guarantor SSN"},
                                          {"ToFollowNSF", "To Follow NSF"},
                                          {"Address1", "Address 1"},
                                          {"NSFCheck", "NSF Check"},
                                          {"Remarks", "Remarks"},
                                          {"colid", "colid"}})
            QCOMPARE(format::columnTitle(QString::fromLatin1(name)), QString::fromLatin1(title));
    }

    // The account's dates survive an edit of another field, and a date typed
    // in the editing state is the day typed.
    void accountDates_data() { addKinds(); }
    // The account is stored with Start on Aug 5 and LastWorked on Aug 13, both in 2004.
    void accountDates() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        c.exec(QStringLiteral("INSERT INTO Account (Account, Company, ZIP, Balance, Start, "
                              "LastWorked) VALUES (10, 'Acme', '60601', 10, ?, ?)"),
               {Day5, Day13});
        useWorkDir(db);
        RecordingPrompt prompt;
        Application app;
        TALLYHAWK& w = *app.workbench();
        app.setLogin(QStringLiteral("Pat"), QStringLiteral("Supervisor"));
        QVERIFY(app.Form_Load());
        // txtFields[11] shows Start and txtFields[16] shows LastWorked, both in the fixed
        // month/day/year form.
        QCOMPARE(w.txtFields[11]->text(), QStringLiteral("8/5/2004"));
        QCOMPARE(w.txtFields[16]->text(), QStringLiteral("8/13/2004"));

        // The handler is registered before the menu action fires, because the edit window is modal
        // and the trigger does not return until it closes.
        whenModalOf<frmEditAccount>([](frmEditAccount* e) {
            e->txtFields[4]->setText(QStringLiteral("Chicago"));
            e->cmdUpdate->click();
        });
        w.action(QStringLiteral("mnuEditAccount"))->trigger();
        QVERIFY2(prompt.messages.empty(), qPrintable(prompt.texts().join(u'|')));
        // City is stored upper-cased ("Chicago" becomes "CHICAGO"), and the untouched dates must
        // come back unchanged.
        QCOMPARE(stored(c, "SELECT CITY FROM Account").toString(), QStringLiteral("CHICAGO"));
        QCOMPARE(stored(c, "SELECT Start FROM Account").toDate(), Day5);
        QCOMPARE(stored(c, "SELECT LastWorked FROM Account").toDate(), Day13);

        // In the editing state the two dates are swapped and saved; "8/13/2004" can only be Aug
        // 13, and "8/5/2004" must not turn into May 8.
        w.EnableText();
        w.txtFields[11]->setText(QStringLiteral("8/13/2004"));
        w.txtFields[16]->setText(QStringLiteral("8/5/2004"));
        w.cmdSave_Click();
        QVERIFY2(prompt.messages.empty(), qPrintable(prompt.texts().join(u'|')));
        QCOMPARE(stored(c, "SELECT Start FROM Account").toDate(), Day13);
        QCOMPARE(stored(c, "SELECT LastWorked FROM Account").toDate(), Day5);
    }

    // "Edit Recall" finds and changes the recall of the day it shows.
    void recallDates_data() { addKinds(); }
    // Two recalls for account 10, on Aug 5 and May 8, differ only by swapping day and month, so
    // reading one date the wrong way round would change the wrong row.
    void recallDates() {
        TH_OPEN_DB(db);
        Connection& c = db.conn();
        for (const QDate& d : {Day5, QDate(2004, 5, 8)})
            c.exec(QStringLiteral("INSERT INTO Recall (RecallDate, RecallTime, Collector, Account, "
                                  "Status) VALUES (?, '09:00:00', 'Pat', 10, 'open')"),
                   {d});
        RecordingPrompt prompt;
        frmViewRecall list(db.connectionText(), c, QStringLiteral("10"));
        list.Form_Activate();
        QStringList days;
        // Visits at most two rows, the first and then the next. For each one the handler records
        // the date shown; it cancels unless that date is 8/5/2004, and otherwise sets the status
        // and confirms.
        for (int row = 0; row < 2; ++row) {
            (row == 0 ? list.cmdFirst : list.cmdNext)->click();
            whenModalOf<frmEditRecall>([&](frmEditRecall* e) {
                days << e->txtFields[3]->text();
                if (days.last() != u"8/5/2004") {
                    e->cmdCancel->click();
                    return;
                }
                e->txtFields[0]->setText(QStringLiteral("called"));
                e->cmdEdit->click();
            });
            // The edit window opens from this call, so the handler registered above runs inside
            // it.
            list.cmdUpdate_Click();
            if (days.last() == u"8/5/2004")
                break;
        }
        // Fails if neither row showed Aug 5, listing the dates that were seen.
        QVERIFY2(days.contains(QStringLiteral("8/5/2004")), qPrintable(days.join(u',')));
        // Only the Aug 5 row becomes "called"; the May 8 row must still be "open".
        QCOMPARE(c.scalar(QStringLiteral("SELECT Status FROM Recall WHERE RecallDate = ?"), {Day5})
                     .toString(),
                 QStringLiteral("called"));
        QCOMPARE(c.scalar(QStringLiteral("SELECT Status FROM Recall WHERE RecallDate = ?"),
                          {QDate(2004, 5, 8)})
                     .toString(),
                 QStringLiteral("open"));
    }
};

QTEST_MAIN(TestLocale)
#include "tst_locale.moc"
