// The workbench's field edits, cash restriction, account edit window, and
// the account and collector commands of the supervisor.

#include "admin/frmAddAccount.h"
#include "admin/frmAssignCollector.h"
#include "app/Application.h"
#include "core/Roles.h"
#include "platform/format/Clock.h"
#include "platform/format/Format.h"
#include "support/Modal.h"
#include "support/RecordingPrompt.h"
#include "support/WorkDir.h"
#include "workbench/AccountLists.h"
#include "workbench/TALLYHAWK.h"
#include "workbench/frmCashRestrict.h"
#include "workbench/frmEditAccount.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

using namespace th;
using namespace th::test;

namespace {

// Three accounts; the second has no collector, status, phone or last-worked date.
void fillAccounts(Connection& c) {
    // The same insert text serves all three rows. Its nineteen placeholders are filled by
    // position, so each value list below must keep the column order of this statement.
    const QString sql = QStringLiteral(
        "INSERT INTO Account (Account, Company, ADDRESS1, ADDRESS2, CITY, STATE, ZIP, COM, Email, "
        "Contact, Collector, Start, Phone, Fax, Status, Balance, WatchStatus, WatchReason, "
        "LastWorked) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Account 10 is the fully filled row at position 1. Every test that never calls goTo works on
    // it, and its Balance is given as the text "100.50".
    c.exec(sql,
           {10, QStringLiteral("Acme Freight"), QStringLiteral("1 Main St"), QVariant(),
            QStringLiteral("Chicago"), QStringLiteral("IL"), QStringLiteral("60601"),
            QStringLiteral("AIR"), QStringLiteral("ann@acme.example"), QStringLiteral("Ann Lee"),
            QStringLiteral("AB"), QDate(2003, 10, 10), QStringLiteral("(312) 555-0100"),
            QStringLiteral("(312) 555-0101"), QStringLiteral("PP"), QStringLiteral("100.50"),
            QStringLiteral(" "), QStringLiteral(" "), QDate(2004, 8, 1)});
    // Account 20, at position 2. QVariant() leaves Collector, Status, Phone, WatchStatus,
    // WatchReason and LastWorked null, which the restriction, list-window and assignment tests
    // rely on to start from nothing stored.
    c.exec(sql, {20, QStringLiteral("Blue Sky"), QStringLiteral("2 Oak Ave"), QVariant(),
                 QVariant(), QVariant(), QVariant(), QStringLiteral("SEA"), QVariant(), QVariant(),
                 QVariant(), QDate(2004, 1, 5), QVariant(), QVariant(), QVariant(),
                 QStringLiteral("20"), QVariant(), QVariant(), QVariant()});
    // Account 30, at position 3, is the last and highest number. Its collector BOB and status AD
    // are the values other tests expect it to show.
    c.exec(sql, {30, QStringLiteral("Cargo Co"), QStringLiteral("3 Pier Rd"), QVariant(),
                 QStringLiteral("Miami"), QStringLiteral("FL"), QStringLiteral("33101"),
                 QStringLiteral("AIR"), QVariant(), QVariant(), QStringLiteral("BOB"),
                 QDate(2004, 2, 2), QVariant(), QVariant(), QStringLiteral("AD"),
                 QStringLiteral("3000"), QVariant(), QVariant(), QVariant()});
    // The collector ids AB, BOB and CY, in this order, are the list the windows are expected to
    // offer. The names are filled so that each Collectors row is complete.
    for (const char* id : {"AB", "BOB", "CY"})
        c.exec(QStringLiteral("INSERT INTO Collectors (COLID, CollectorName) VALUES (?, ?)"),
               {QString::fromLatin1(id), QStringLiteral("NAME OF ") + QString::fromLatin1(id)});
}

// Every column of every account, as text, in account order.
QList<QStringList> snapshot(Connection& c) {
    QList<QStringList> rows;
    // Columns come from AccountLists::columns(), so each row's entries line up with the indexes
    // columnOf returns. ORDER BY Account makes row 0 account 10, row 1 account 20 and row 2
    // account 30.
    const ResultSet rs = c.query(QStringLiteral("SELECT %1 FROM Account ORDER BY Account")
                                     .arg(AccountLists::columns().join(u',')));
    for (const QVariantList& r : rs.rows) {
        QStringList t;
        // Null is spelled "<null>", so a column cleared to an empty string and one never set
        // compare differently. Every other value goes through format::display, the same text form
        // valueOf uses.
        for (const QVariant& v : r)
            t << (v.isNull() ? QStringLiteral("<null>") : format::display(v));
        rows << t;
    }
    return rows;
}

// Finds a column's index in a snapshot row by a case-insensitive match, so "Email" or "ZIP" work
// whatever case the column list uses.
int columnOf(const QString& name) {
    const QStringList& columns = AccountLists::columns();
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    // An unknown name ends the run through qFatal, so no index is ever returned that would point
    // at the wrong cell.
    qFatal("no column %s", qPrintable(name));
}

// Reads one column of one account by its number, not its position; in these fixtures account n*10
// sits at position n. Only the account is bound, while the column name is spliced into the SQL
// text.
QString valueOf(Connection& c, int account, const QString& column) {
    const QVariant v =
        c.scalar(QStringLiteral("SELECT %1 FROM Account WHERE Account = ?").arg(column), {account});
    return v.isNull() ? QStringLiteral("<null>") : format::display(v);
}

// Puts "objectName=value" into the window's boxes and lists; returns what
// could not be typed (checked once the window is closed).
QString type(QWidget* w, const QStringList& entries) {
    // Entries are handled in order, and the first one that cannot be typed stops the loop. Later
    // entries are left untouched, and the message names only that first failure.
    for (const QString& e : entries) {
        // section(u'=', 1) keeps everything after the first '='. So "mskFax=" gives an empty
        // value, and a value that holds '=' stays whole.
        const QString name = e.section(u'=', 0, 0), value = e.section(u'=', 1);
        // A line edit is looked up first. A disabled one counts as a failure instead of having its
        // text set.
        if (auto* box = w->findChild<QLineEdit*>(name)) {
            if (!box->isEnabled())
                return name + QStringLiteral(" is locked");
            box->setText(value);
        } else if (auto* list = w->findChild<QComboBox*>(name)) {
            // An editable combo box takes any text, such as a status its list lacks. A fixed one
            // is set only to an item it already holds.
            if (list->isEditable())
                list->setCurrentText(value);
            else if (list->findText(value) >= 0)
                list->setCurrentIndex(list->findText(value));
            else
                return value + QStringLiteral(" is not offered");
        } else {
            return QStringLiteral("no control ") + name;
        }
    }
    return {};
}

// Clicks a push button found by object name. The button must exist, because the pointer is used
// without a check.
void click(QWidget* w, const char* button) {
    w->findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

// One workbench session per test: a prompt that records messages and answers, a fixed clock, and
// the application with its workbench form.
struct Bench {
    RecordingPrompt prompt;
    // The fixed time, 27 August 2004 at 15:05, keeps the same date and time on every run for any
    // code that reads this clock.
    FixedClock clock{QDateTime(QDate(2004, 8, 27), QTime(15, 5))};
    Application app;
    // w refers into app and is declared after it, so app is built before the reference is bound.
    TALLYHAWK& w = *app.workbench();
    explicit Bench(const QString& role) {
        // Installs the fixed clock and logs in as "Pat" under the given role. The role decides
        // which commands and boxes the tests may use.
        setClock(&clock);
        app.setLogin(QStringLiteral("Pat"), role);
    }
    // Takes the clock away again, so that nothing keeps pointing at this Bench's clock once it is
    // destroyed.
    ~Bench() { setClock(nullptr); }
    // Positions are absolute positions in the primary recordset, starting at 1 for account 10.
    int position() const { return w.adoPrimaryRS()->absolutePosition(); }
    void goTo(int position) { w.adoPrimaryRS()->setAbsolutePosition(position); }
};

} // namespace

// The test cases use Qt Test's data-driven form: each name_data slot adds rows, and the matching
// slot reads them with QFETCH. addKinds supplies the database kind for slots whose only data is
// that.
class TestEdits : public QObject {
    Q_OBJECT
    QString m_home = QDir::currentPath();
private slots:
    // Qt Test calls cleanup after every test function. It restores the working directory recorded
    // when the object was built.
    void cleanup() { QDir::setCurrent(m_home); }

    // ------------------------------------------------------------ field edits

    void editFields_data() {
        // Each row runs once against SQLite and once against PostgreSQL, opened through
        // TH_OPEN_DB.
        QTest::addColumn<DbKind>("kind");
        // item picks the action sbmEditFields_<item>. As the rows below use it, 0 is contact and
        // e-mail, 1 collector, 2 phone and fax, 3 address and 4 status.
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("role");
        // row is the workbench position to edit, from 1 to 3.
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("locked"); // boxes the role may not change
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QStringList>("expected"); // changed columns of the account
        for (const auto& [k, kind] :
             {std::pair{"sqlite", DbKind::Sqlite}, std::pair{"postgres", DbKind::Postgres}}) {
            // In the Collector role the contact box txtFields_0 must be disabled. The test forces
            // text into it anyway, and Contact must stay as it was because it is not among the
            // expected columns.
            QTest::addRow("%s, e-mail as typed; the contact is the supervisor's", k)
                << kind << 0 << "Collector" << 1 << QStringList{"txtFields_0"}
                << QStringList{"txtFields_1=Jo.Roe@Example.com"}
                << QStringList{"Email=Jo.Roe@Example.com"};
            QTest::addRow("%s, contact and e-mail as administrator", k)
                << kind << 0 << "Administrator" << 1 << QStringList{}
                << QStringList{"txtFields_0=Zed Roe", "txtFields_1=zed@roe.example"}
                << QStringList{"Contact=Zed Roe", "Email=zed@roe.example"};
            // Item 1 on account 10 swaps collector AB for CY, a value the list offers.
            QTest::addRow("%s, collector from the list", k)
                << kind << 1 << "Administrator" << 1 << QStringList{}
                << QStringList{"cboCollectors=CY"} << QStringList{"Collector=CY"};
            // The typed digits 3125550147 come back in the mask's form "(312) 555-0147". The
            // cleared fax is stored as an empty string, shown as "" rather than "<null>".
            QTest::addRow("%s, phone typed, fax cleared to its empty mask", k)
                << kind << 2 << "Administrator" << 1 << QStringList{}
                << QStringList{"mskPhone=3125550147", "mskFax="}
                << QStringList{"Phone=(312) 555-0147", "Fax="};
            // All five address boxes are rewritten on account 30, the last position, and each
            // column must match exactly.
            QTest::addRow("%s, address of the last account", k)
                << kind << 3 << "Collector" << 3 << QStringList{}
                << QStringList{"txtFields_0=9 Harbour Rd", "txtFields_1=Suite 4",
                               "txtFields_2=Tampa", "txtFields_3=FL", "txtFields_4=33602-1234"}
                << QStringList{"ADDRESS1=9 Harbour Rd", "ADDRESS2=Suite 4", "CITY=Tampa",
                               "STATE=FL", "ZIP=33602-1234"};
            QTest::addRow("%s, status from the list", k)
                << kind << 4 << "Collector" << 1 << QStringList{} << QStringList{"cboStatus=PIF"}
                << QStringList{"Status=PIF"};
            // Account 20 has no status at all, and ZQ is not among the list's entries, so the box
            // must accept typed text.
            QTest::addRow("%s, status typed, account without status", k)
                << kind << 4 << "Collector" << 2 << QStringList{} << QStringList{"cboStatus=ZQ"}
                << QStringList{"Status=ZQ"};
        }
    }
    void editFields() {
        QFETCH(int, item);
        QFETCH(QString, role);
        QFETCH(int, row);
        QFETCH(QStringList, locked);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, expected);
        TH_OPEN_DB(db);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b(role);
        QVERIFY(b.app.Form_Load());
        b.goTo(row);
        // want starts from the database as it is, and only the expected columns are overwritten.
        // Positions start at 1 and the snapshot at 0, so row 3 edits want[2], which is account 30.
        QList<QStringList> want = snapshot(db.conn());
        for (const QString& e : expected)
            want[row - 1][columnOf(e.section(u'=', 0, 0))] = e.section(u'=', 1);

        bool updated = false;
        QStringList open;
        QString typing;
        // The handler works on the modal window while trigger() below is still running. It records
        // results instead of asserting, so the window always ends through cmdUpdate.
        whenModal([&](QWidget* w) {
            // a locked box is not stored even when its text changes
            for (const QString& name : locked) {
                auto* box = w->findChild<QLineEdit*>(name);
                // An enabled box that should be locked is collected here, and the list that must
                // stay empty later names it.
                if (box->isEnabled())
                    open << name;
                // setText works even on a disabled box. Comparing the stored row afterwards
                // therefore shows whether Update ignores locked boxes.
                box->setText(QStringLiteral("forced"));
            }
            typing = type(w, typed);
            click(w, "cmdUpdate");
            updated = true;
        });
        // The action name is built from item, e.g. item 2 gives sbmEditFields_2, the phone and fax
        // window.
        b.w.action(QStringLiteral("sbmEditFields_%1").arg(item))->trigger();
        // updated proves that a window opened at all. Without it, an action that did nothing would
        // still pass the database check.
        QVERIFY(updated);
        QVERIFY2(typing.isEmpty(), qPrintable(typing));
        QCOMPARE(open, QStringList());
        QCOMPARE(snapshot(db.conn()), want); // nothing else changed, last-worked dates included
        // The edit must leave the workbench on the same account and not in any edit mode.
        QCOMPARE(b.position(), row);
        QCOMPARE(b.w.adoPrimaryRS()->editMode(), Recordset::EditMode::None);
        // An accepted edit shows no message.
        QVERIFY(b.prompt.messages.empty());
    }

    // Items 1 and 2, the collector and phone windows, are both refused to the Collector role.
    void editFieldsRefusedToTheRole_data() {
        QTest::addColumn<int>("item");
        QTest::newRow("collector id") << 1;
        QTest::newRow("phone and fax") << 2;
    }
    void editFieldsRefusedToTheRole() {
        QFETCH(int, item);
        TestDb db(DbKind::Sqlite);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b(roles::Collector);
        QVERIFY(b.app.Form_Load());
        const auto before = snapshot(db.conn());
        bool opened = false;
        // A zero-delay timer closes any modal window that opens and records that one appeared, so
        // a wrongly opened window does not keep the test waiting.
        QTimer::singleShot(0, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                opened = true;
                m->close();
            }
        });
        b.w.action(QStringLiteral("sbmEditFields_%1").arg(item))->trigger();
        // processEvents runs the pending timer, so opened staying false then shows that no modal
        // window was up.
        QCoreApplication::processEvents();
        QVERIFY(!opened);
        // The refusal is a single message that names the role.
        QCOMPARE(b.prompt.texts(),
                 QStringList{"This command is not available to the role Collector."});
        QCOMPARE(snapshot(db.conn()), before);
    }

    void cancelLeavesTheAccount_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<bool>("escape");
        // Each row types into the window and then leaves by cmdCancel, or by Escape in one row.
        // Nothing typed may reach the workbench boxes or the database.
        QTest::newRow("contact") << 0 << QStringList{"txtFields_0=X", "txtFields_1=x@y.z"} << false;
        QTest::newRow("collector") << 1 << QStringList{"cboCollectors=CY"} << false;
        QTest::newRow("phone") << 2 << QStringList{"mskPhone=", "mskFax=9999999999"} << false;
        QTest::newRow("address") << 3 << QStringList{"txtFields_0=Elsewhere"} << false;
        // Escape is sent to the window itself as the other way out.
        QTest::newRow("address, Escape") << 3 << QStringList{"txtFields_4=00000"} << true;
        QTest::newRow("status") << 4 << QStringList{"cboStatus=BAN"} << false;
    }
    void cancelLeavesTheAccount() {
        QFETCH(int, item);
        QFETCH(QStringList, typed);
        QFETCH(bool, escape);
        TestDb db(DbKind::Sqlite);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b(roles::Administrator);
        QVERIFY(b.app.Form_Load());
        const auto before = snapshot(db.conn());
        QStringList shown;
        // The workbench's own boxes are read before and after. A cancel that copied values to the
        // form but not to the database would be caught too.
        for (QLineEdit* f : b.w.txtFields)
            shown << f->text();
        QString typing;
        whenModal([&](QWidget* w) {
            typing = type(w, typed);
            if (escape)
                QTest::keyClick(w, Qt::Key_Escape);
            else
                click(w, "cmdCancel");
        });
        b.w.action(QStringLiteral("sbmEditFields_%1").arg(item))->trigger();
        QVERIFY2(typing.isEmpty(), qPrintable(typing));
        QStringList after;
        for (QLineEdit* f : b.w.txtFields)
            after << f->text();
        QCOMPARE(after, shown);
        QCOMPARE(snapshot(db.conn()), before);
    }

    // The collector and status windows stay loaded while only hidden, but
    // every opening shows the account's own value: "Update" never hands one
    // account's choice to another.
    void listWindowsShowTheAccountsOwnValue_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("other");     // the account opened next
        QTest::addColumn<QString>("shown"); // what the other account shows
        QTest::addColumn<QString>("column");
        // clang-format off
        QTest::newRow("collector id") << 1 << "cboCollectors" << "CY" << 2 << "AB" << "Collector"; // none: the first
        // Account 30 already holds AD, which must be shown instead of the PIF chosen for account
        // 10.
        QTest::newRow("status") << 4 << "cboStatus" << "PIF" << 3 << "AD" << "Status";
        // clang-format on
    }
    void listWindowsShowTheAccountsOwnValue() {
        QFETCH(int, item);
        QFETCH(QString, list);
        QFETCH(QString, chosen);
        QFETCH(int, other);
        QFETCH(QString, shown);
        QFETCH(QString, column);
        TestDb db(DbKind::Sqlite);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b(roles::Administrator);
        QVERIFY(b.app.Form_Load());
        QString typing;
        QObject* window = nullptr;
        whenModal([&](QWidget* w) {
            // The first window is kept by pointer, so the second opening can be compared with it.
            window = w;
            typing = type(w, {list + u'=' + chosen});
            click(w, "cmdUpdate");
        });
        b.w.action(QStringLiteral("sbmEditFields_%1").arg(item))->trigger();
        QVERIFY2(typing.isEmpty(), qPrintable(typing));
        // Positions map to accounts by tens: other 2 is account 20 and other 3 is account 30, the
        // number valueOf reads below.
        b.goTo(other);
        QString seen;
        QObject* again = nullptr;
        whenModal([&](QWidget* w) {
            again = w;
            seen = w->findChild<QComboBox*>(list)->currentText();
            click(w, "cmdUpdate");
        });
        b.w.action(QStringLiteral("sbmEditFields_%1").arg(item))->trigger();
        QCOMPARE(again, window); // still the window left hidden
        QCOMPARE(seen, shown);
        // Update on the second account writes the value it showed, not the first account's choice.
        QCOMPARE(valueOf(db.conn(), other * 10, column), shown);
    }

    // An account whose collector the list does not hold (imported, or in
    // another letter case) keeps it through "Update".
    void collectorOutsideTheList_data() {
        QTest::addColumn<QString>("own");
        // ZZ matches no Collectors row.
        QTest::newRow("unknown") << "ZZ";
        // "bob" differs from BOB only in letter case and must not be taken for it.
        QTest::newRow("another letter case") << "bob";
    }
    void collectorOutsideTheList() {
        QFETCH(QString, own);
        TestDb db(DbKind::Sqlite);
        fillAccounts(db.conn());
        // Only account 30's collector changes, and positions stay as filled.
        db.conn().exec(QStringLiteral("UPDATE Account SET Collector = ? WHERE Account = 30"),
                       {own});
        useWorkDir(db);
        Bench b(roles::Administrator);
        QVERIFY(b.app.Form_Load());
        b.goTo(3);
        const auto before = snapshot(db.conn());
        QString seen;
        whenModal([&](QWidget* w) {
            seen = w->findChild<QComboBox*>(QStringLiteral("cboCollectors"))->currentText();
            click(w, "cmdUpdate");
        });
        b.w.action(QStringLiteral("sbmEditFields_1"))->trigger();
        // The combo box shows the account's own value even though it is not an item. Update writes
        // nothing, so the whole snapshot stays equal.
        QCOMPARE(seen, own);
        QCOMPARE(snapshot(db.conn()), before);
        // the next account shows its own again, and the list no longer offers it
        b.goTo(1);
        // The list must still hold exactly AB, BOB and CY, in that order. An own value left behind
        // as an extra item would show up here.
        QStringList offered;
        whenModal([&](QWidget* w) {
            auto* list = w->findChild<QComboBox*>(QStringLiteral("cboCollectors"));
            seen = list->currentText();
            for (int i = 0; i < list->count(); ++i)
                offered << list->itemText(i);
            click(w, "cmdCancel");
        });
        b.w.action(QStringLiteral("sbmEditFields_1"))->trigger();
        QCOMPARE(seen, QStringLiteral("AB"));
        // The parentheses keep the braced list from being split into separate arguments of the
        // QCOMPARE macro.
        QCOMPARE(offered, (QStringList{"AB", "BOB", "CY"}));
    }

    // A stored number that does not fit the mask is shown as it stands and
    // written only when its box was changed.
    void phoneNumbersOutsideTheMask_data() { addKinds(); }
    void phoneNumbersOutsideTheMask() {
        TH_OPEN_DB(db);
        fillAccounts(db.conn());
        db.conn().exec(QStringLiteral("UPDATE Account SET Phone = '555-0100', Fax = "
                                      "'1 (800) 555-0199 x12' WHERE Account = 10"));
        useWorkDir(db);
        Bench b(roles::Administrator);
        QVERIFY(b.app.Form_Load());
        QStringList shown;
        whenModal([&](QWidget* w) {
            // displayText includes any mask blanks, so a stored value pushed into the mask would
            // not equal the stored text.
            for (const char* name : {"mskPhone", "mskFax"})
                shown << w->findChild<QLineEdit*>(QString::fromLatin1(name))->displayText();
            // The phone is left as it stood, and only the fax is retyped.
            type(w, {QStringLiteral("mskFax=3125550147")}); // a masked box again once retyped
            click(w, "cmdUpdate");
        });
        b.w.action(QStringLiteral("sbmEditFields_2"))->trigger();
        QCOMPARE(shown, (QStringList{"555-0100", "1 (800) 555-0199 x12"}));
        QCOMPARE(valueOf(db.conn(), 10, QStringLiteral("Phone")), QStringLiteral("555-0100"));
        // The retyped fax is stored as the ten digits 3125550147, while the untouched phone keeps
        // "555-0100".
        QCOMPARE(valueOf(db.conn(), 10, QStringLiteral("Fax")), QStringLiteral("3125550147"));

        // opened and updated without a change: nothing is written
        const auto before = snapshot(db.conn());
        whenModal([&](QWidget* w) { click(w, "cmdUpdate"); });
        b.w.action(QStringLiteral("sbmEditFields_2"))->trigger();
        // A second Update with no box changed leaves every column of every account as it was, both
        // numbers included.
        QCOMPARE(snapshot(db.conn()), before);
    }

    // A number is stored whole or not at all: a box with the mask's blanks
    // left is refused, the window stays with what was typed, and the number
    // completed (or the box cleared) is then stored.
    void phonePartlyTyped_data() {
        QTest::addColumn<DbKind>("kind");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("retyped");
        QTest::addColumn<QString>("stored");
        for (const auto& [k, kind] :
             {std::pair{"sqlite", DbKind::Sqlite}, std::pair{"postgres", DbKind::Postgres}}) {
            // "619555" is refused first. The completed "6195550147" is then stored as "(619)
            // 555-0147".
            QTest::addRow("%s, phone completed", k) << kind << "mskPhone"
                                                    << "Phone"
                                                    << "phone"
                                                    << "6195550147"
                                                    << "(619) 555-0147";
            // Clearing the fax after the refusal stores an empty string, not null.
            QTest::addRow("%s, fax cleared", k) << kind << "mskFax"
                                                << "Fax"
                                                << "fax"
                                                << ""
                                                << "";
        }
    }
    void phonePartlyTyped() {
        QFETCH(QString, box);
        QFETCH(QString, column);
        QFETCH(QString, name);
        QFETCH(QString, retyped);
        QFETCH(QString, stored);
        TH_OPEN_DB(db);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b(roles::Administrator);
        QVERIFY(b.app.Form_Load());
        const auto before = snapshot(db.conn());
        QString kept;
        bool stayed = false, focused = false;
        whenModal([&](QWidget* w) {
            auto* e = w->findChild<QLineEdit*>(box);
            // Six of the ten digits leave four blanks, so the box then shows "(619) 555-____".
            e->setText(QStringLiteral("619555"));
            click(w, "cmdUpdate");
            // These are read right after the refused Update, while the window is still open.
            stayed = w->isVisible();
            focused = w->focusWidget() == e;
            kept = e->displayText();
            // The refusal must have written nothing before the retry.
            QCOMPARE(snapshot(db.conn()), before);
            e->setText(retyped);
            click(w, "cmdUpdate");
        });
        b.w.action(QStringLiteral("sbmEditFields_2"))->trigger();
        QVERIFY(stayed);
        QVERIFY(focused);
        QCOMPARE(kept, QStringLiteral("(619) 555-____"));
        // Exactly one message, naming phone or fax, comes from the first Update. The second Update
        // is accepted silently.
        QCOMPARE(b.prompt.texts(), QStringList{QStringLiteral("The %1 number is not complete. Type "
                                                              "all ten digits, or clear the box to "
                                                              "store no number.")
                                                   .arg(name)});
        QCOMPARE(b.prompt.messages[0].title, QStringLiteral("Edit Phone/Fax"));
        // No goTo is made, so the number is expected on account 10, the account the workbench
        // starts on.
        QCOMPARE(valueOf(db.conn(), 10, column), stored);
    }

    // ------------------------------------------------------------ restriction

    void restrictionToggle_data() { addKinds(); }
    void restrictionToggle() {
        TH_OPEN_DB(db);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b(roles::Supervisor);
        QVERIFY(b.app.Form_Load());
        b.goTo(2); // no restriction stored at all
        // Red marks a restricted account and grey an unrestricted one. The label's Window palette
        // role carries the colour.
        const QColor red(255, 0, 0), grey(192, 192, 192);
        auto colour = [&] { return b.w.lblWatchStatus->palette().color(QPalette::Window); };
        // Both watch columns are joined with '|', so null, a single space and text can be told
        // apart in one comparison, e.g. "<null>|<null>" before any change.
        auto stored = [&] {
            return valueOf(db.conn(), 20, QStringLiteral("WatchStatus")) + u'|' +
                   valueOf(db.conn(), 20, QStringLiteral("WatchReason"));
        };

        // the reason window cancelled: nothing changes
        QStringList offered;
        bool okWithoutReason = true;
        whenModalOf<frmCashRestrict>([&](frmCashRestrict* w) {
            // The four reasons must be offered in this order. Row 2, chosen below, is Bankruptcy.
            for (int i = 0; i < w->lstReasons->count(); ++i)
                offered << w->lstReasons->item(i)->text();
            // cmdOK must start disabled, since no reason is selected yet.
            okWithoutReason = w->cmdOK->isEnabled();
            w->cmdCancel->click();
        });
        b.w.button(QStringLiteral("cmdRestrict"))->click();
        QCOMPARE(offered, (QStringList{"NSF", "Loss Prevention", "Bankruptcy", "Close Out"}));
        QVERIFY(!okWithoutReason);
        QCOMPARE(stored(), QStringLiteral("<null>|<null>"));

        whenModalOf<frmCashRestrict>([](frmCashRestrict* w) {
            // Row 2 is Bankruptcy, the third reason offered; it is stored as WatchReason.
            w->lstReasons->setCurrentRow(2);
            w->cmdOK->click();
        });
        b.w.button(QStringLiteral("cmdRestrict"))->click();
        QCOMPARE(stored(), QStringLiteral("Cash Restricted|Bankruptcy"));
        QCOMPARE(b.w.lblWatchStatus->text(), QStringLiteral("Cash Restricted"));
        QCOMPARE(colour(), red);

        b.w.action(QStringLiteral("mnuChangeRestriction"))->trigger(); // lifted: no window
        QCOMPARE(stored(), QStringLiteral(" | "));
        QCOMPARE(colour(), grey);

        whenModalOf<frmCashRestrict>([](frmCashRestrict* w) {
            w->lstReasons->setCurrentRow(0);
            // Return on the reason list accepts the selected row 0, NSF, just as cmdOK does.
            QTest::keyClick(w->lstReasons, Qt::Key_Return);
        });
        b.w.button(QStringLiteral("cmdRestrict"))->click();
        QCOMPARE(stored(), QStringLiteral("Cash Restricted|NSF"));
        // A second click on cmdRestrict while the account is restricted lifts the restriction
        // without a window, as the menu did.
        b.w.button(QStringLiteral("cmdRestrict"))->click();
        QCOMPARE(stored(), QStringLiteral(" | ")); // a single space, not empty
        QCOMPARE(b.w.lblWatchStatus->text(), QStringLiteral(" "));
        QCOMPARE(colour(), grey);
        // Neither toggle moves the workbench off account 20, and no message is shown.
        QCOMPARE(b.position(), 2);
        QVERIFY(b.prompt.messages.empty());
    }

    // ------------------------------------------------------------ account edit window

    void editAccountChecks_data() {
        // field indexes the window's 17 boxes: 0 account number, 1 company, 4 city, 6 zip, 8
        // e-mail, 10 collector, 11 start and 15 balance.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // empty: accepted
        // The rows expect an empty title for the account-number and start messages, and "Edit
        // Account" for the others.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("committed"); // the field as handed over, or left in the box
        const QString own = QStringLiteral("Edit Account");
        const QString noCollector = QStringLiteral(
            "There is no collector ZZZ. Choose one of the collectors the box offers.");
        // clang-format off
        QTest::newRow("account 12A") << 0 << "12A" << "Account Number is numeric field only" << "" << "12A";
        QTest::newRow("account empty") << 0 << "" << "Account Number is numeric field only" << "" << "";
        // a refused number is kept for correcting, under the window's own title
        QTest::newRow("zip with a hyphen") << 6 << "60601-1234" << "The field Zip is numeric only!" << own << "60601-1234";
        QTest::newRow("balance 12.5x") << 15 << "12.5x" << "The field Balance is numeric only!" << own << "12.5x";
        // A start that is not a date is refused and its box emptied, so what remains is "".
        QTest::newRow("start not a date") << 11 << "someday" << "Must be a date such as 10/10/03" << "" << "";
        // Commas are taken out of an accepted balance: "1,250.00" is handed over as "1250.00".
        QTest::newRow("balance with commas") << 15 << "1,250.00" << "" << "" << "1250.00";
        QTest::newRow("balance emptied") << 15 << "" << "The field Balance is numeric only!" << own << "";
        QTest::newRow("zip emptied") << 6 << "" << "The field Zip is numeric only!" << own << "";
        QTest::newRow("start as a date") << 11 << "10/10/03" << "" << "" << "10/10/03";
        // The apostrophe is handed over as a backquote, so "Harbor's Freight" becomes "Harbor`s
        // Freight".
        QTest::newRow("apostrophe in the company") << 1 << "Harbor's Freight" << "" << "" << "Harbor`s Freight";
        // the collectors are the choice
        QTest::newRow("collector unknown") << 10 << "ZZZ" << noCollector << own << "ZZZ";
        // "cy" is accepted as CY in another letter case and handed over as typed. The workbench
        // test below expects it stored as "CY".
        QTest::newRow("collector of the list") << 10 << "cy" << "" << "" << "cy";
        // An emptied collector is accepted and handed over empty.
        QTest::newRow("collector emptied") << 10 << "" << "" << "" << "";
        // clang-format on
    }
    void editAccountChecks() {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QString, committed);
        RecordingPrompt prompt;
        QList<QStringList> commits;
        // The window is built directly from 17 field texts, the collector list and a commit
        // callback. The callback records each field list it receives and returns true.
        frmEditAccount w(QStringList{"10", "Acme", "1 Main St", "", "Chicago", "IL", "60601", "AIR",
                                     "ann@acme.example", "Ann Lee", "AB", "10/10/2003", "", "", "",
                                     "100.50", ""},
                         {"AB", "BOB", "CY"}, [&](const QStringList& f) {
                             commits << f;
                             return true;
                         });
        w.show();
        w.txtFields[field]->setText(typed);
        w.cmdUpdate->click();
        if (message.isEmpty()) {
            QVERIFY(prompt.messages.empty());
            QCOMPARE(commits.size(), 1);
            // The commit carries all 17 fields, the same number the window was given.
            QCOMPARE(commits[0].size(), 17);
            QCOMPARE(commits[0][field], committed);
            QVERIFY(!w.isVisible());
            // result() holds a value once an update has been accepted.
            QVERIFY(w.result().has_value());
        } else {
            QCOMPARE(prompt.texts(), QStringList{message});
            QCOMPARE(prompt.messages[0].title, title);
            QVERIFY(commits.isEmpty());
            QVERIFY(w.isVisible());
            // A refused field keeps the focus and keeps what was typed, or stays emptied as for
            // the start.
            QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.txtFields[field]));
            QCOMPARE(w.txtFields[field]->text(), committed);
        }
    }

    // An account whose collector is no longer among the collectors can still
    // be edited without choosing another.
    void editAccountKeepsItsOwnCollector() {
        RecordingPrompt prompt;
        QStringList committed;
        // OLD is not in the list {"AB"}. Only the city, field 4, is changed, and field 10 must
        // still be handed over as "OLD".
        frmEditAccount w(QStringList{"10", "Acme", "", "", "", "", "60601", "", "", "", "OLD", "",
                                     "", "", "", "100", ""},
                         {"AB"}, [&](const QStringList& f) {
                             committed << f[10];
                             return true;
                         });
        w.show();
        w.txtFields[4]->setText(QStringLiteral("Chicago"));
        w.cmdUpdate->click();
        QVERIFY(prompt.messages.empty());
        QCOMPARE(committed, QStringList{"OLD"});
    }

    // A start refused and emptied is never stored: neither by the Enter that
    // was refused nor by a later "&Update", until a start is typed again.
    void editAccountRefusedStart() {
        RecordingPrompt prompt;
        QStringList committed;
        // The callback keeps only field 11, the start.
        frmEditAccount w(QStringList{"10", "Acme", "1 Main St", "", "Chicago", "IL", "60601", "AIR",
                                     "", "", "AB", "10/10/2003", "", "", "", "100.50", ""},
                         {"AB"}, [&](const QStringList& f) {
                             committed << f[11];
                             return true;
                         });
        w.show();
        // Waiting until the window is active lets the focus change and key clicks below reach it.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.txtFields[11]->setFocus();
        w.txtFields[11]->setText(QStringLiteral("31/31/03"));
        // "31/31/03" has month 31, so Return is refused with the date message and the box is
        // emptied.
        QTest::keyClick(w.txtFields[11], Qt::Key_Return);
        QCOMPARE(prompt.texts(), QStringList{"Must be a date such as 10/10/03"});
        QCOMPARE(w.txtFields[11]->text(), QString());
        QTest::keyClick(w.txtFields[11], Qt::Key_Return); // now on the emptied box
        w.cmdUpdate->click();
        QVERIFY(committed.isEmpty());
        QVERIFY(w.isVisible());
        // Three messages are recorded: the refused date, the Return on the emptied box, and the
        // Update, none of them followed by a commit.
        QCOMPARE(prompt.messages.size(), size_t(3));
        // keyClicks types into the emptied box, and the date is handed over as typed, "8/27/04".
        QTest::keyClicks(w.txtFields[11], QStringLiteral("8/27/04"));
        w.cmdUpdate->click();
        QCOMPARE(committed, QStringList{"8/27/04"});
    }

    void editAccount_data() { addKinds(); }
    void editAccount() {
        TH_OPEN_DB(db);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b(roles::Supervisor);
        QVERIFY(b.app.Form_Load());
        // fields 0 to 11 are stored in upper case, e-mail included
        QList<QStringList> want = snapshot(db.conn());
        // Fields 0 to 11 of account 10 (snapshot row 0) are upper-cased in the expected row, while
        // nulls stay "<null>".
        for (int i = 0; i <= 11; ++i) {
            // th::columnOf maps the window's field index to a column name, and the local columnOf
            // turns that name into a snapshot index.
            QString& v = want[0][columnOf(th::columnOf(Field(i)))];
            if (v != u"<null>")
                v = v.toUpper();
        }
        // The apostrophe becomes a backquote, and the result is upper-cased.
        want[0][columnOf(QStringLiteral("Company"))] = QStringLiteral("HARBOR`S FREIGHT");
        want[0][columnOf(QStringLiteral("Email"))] = QStringLiteral("JO.ROE@EXAMPLE.COM");
        QString filled;
        whenModalOf<frmEditAccount>([&](frmEditAccount* w) {
            filled = w->txtFields[1]->text();
            w->txtFields[1]->setText(QStringLiteral("Harbor's Freight"));
            w->txtFields[8]->setText(QStringLiteral("Jo.Roe@Example.com"));
            // The balance is typed with a comma and checked below as 125000 cents.
            w->txtFields[15]->setText(QStringLiteral("1,250.00"));
            w->cmdUpdate->click();
        });
        b.w.action(QStringLiteral("mnuEditAccount"))->trigger();
        QCOMPARE(filled, QStringLiteral("Acme Freight")); // from the workbench
        QVERIFY(b.prompt.messages.empty());
        const QList<QStringList> got = snapshot(db.conn());
        // The balance is compared as Money, where 1,250.00 is 125000 cents.
        QCOMPARE(Money::fromValue(db.conn().scalar(
                     QStringLiteral("SELECT Balance FROM Account WHERE Account = 10"))),
                 Money::fromCents(125000));
        const int balance = columnOf(QStringLiteral("Balance"));
        // The balance cell is then copied from the result, so the row comparison covers only the
        // other columns.
        want[0][balance] = got[0][balance];
        QCOMPARE(got, want); // last-worked date and the other columns kept
        QCOMPARE(b.w.txtFields[1]->text(), QStringLiteral("HARBOR`S FREIGHT"));

        // cancelled: nothing happens
        whenModalOf<frmEditAccount>([](frmEditAccount* w) {
            // cmdBack leaves the window, and the typed city "Nowhere" must not be stored.
            w->txtFields[4]->setText(QStringLiteral("Nowhere"));
            w->cmdBack->click();
        });
        b.w.action(QStringLiteral("mnuEditAccount"))->trigger();
        QCOMPARE(snapshot(db.conn()), got);
    }

    // The collector typed must be one of Collectors: "ZZZ" is refused and
    // nothing is stored; one of the list, in any letter case, is stored.
    void editAccountCollector_data() { addKinds(); }
    void editAccountCollector() {
        TH_OPEN_DB(db);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b(roles::Supervisor);
        QVERIFY(b.app.Form_Load());
        const auto before = snapshot(db.conn());
        bool stayed = false;
        whenModalOf<frmEditAccount>([&](frmEditAccount* w) {
            w->txtFields[10]->setText(QStringLiteral("ZZZ"));
            w->cmdUpdate->click();
            stayed = w->isVisible();
            QCOMPARE(snapshot(db.conn()), before);
            // After the refusal the same window takes "cy", which is stored upper-cased as "CY".
            w->txtFields[10]->setText(QStringLiteral("cy"));
            w->cmdUpdate->click();
        });
        b.w.action(QStringLiteral("mnuEditAccount"))->trigger();
        QVERIFY(stayed);
        QCOMPARE(b.prompt.texts(),
                 QStringList{"There is no collector ZZZ. Choose one of the collectors the box "
                             "offers."});
        QCOMPARE(b.prompt.messages[0].title, QStringLiteral("Edit Account"));
        QCOMPARE(valueOf(db.conn(), 10, QStringLiteral("Collector")), QStringLiteral("CY"));
    }

    void editAccountNumber_data() { addKinds(); }
    void editAccountNumber() {
        TH_OPEN_DB(db);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b(roles::Supervisor);
        QVERIFY(b.app.Form_Load());
        bool stayedOpen = false;
        whenModalOf<frmEditAccount>([&](frmEditAccount* w) {
            w->txtFields[0]->setText(QStringLiteral("20")); // taken: the write fails
            w->cmdUpdate->click();
            stayedOpen = w->isVisible();
            // The window stayed open, so the number is changed to 11, which no account uses, and
            // Update is clicked again.
            w->txtFields[0]->setText(QStringLiteral("11"));
            w->cmdUpdate->click();
        });
        b.w.action(QStringLiteral("mnuEditAccount"))->trigger();
        QVERIFY(stayedOpen);
        QCOMPARE(b.prompt.messages.size(), size_t(2)); // the failed write, told twice
        QCOMPARE(valueOf(db.conn(), 20, QStringLiteral("Company")), QStringLiteral("Blue Sky"));
        QCOMPARE(valueOf(db.conn(), 11, QStringLiteral("Company")), QStringLiteral("ACME FREIGHT"));
        // valueOf gives "<null>" when no row 10 is left. This shows that the account moved to 11
        // rather than being copied.
        QCOMPARE(valueOf(db.conn(), 10, QStringLiteral("Company")), QStringLiteral("<null>"));
        QCOMPARE(b.w.accountText(), QStringLiteral("11")); // the account under its new number
        QCOMPARE(b.w.txtFields[1]->text(), QStringLiteral("ACME FREIGHT"));
    }

    // ------------------------------------------------------------ accounts

    void addAccount_data() { addKinds(); }
    void addAccount() {
        TH_OPEN_DB(db);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b(roles::Supervisor);
        QVERIFY(b.app.Form_Load());
        QString proposed;
        whenModalOf<frmAddAccount>([&](frmAddAccount* w) {
            // The proposed number is read before anything is typed.
            proposed = w->txtFields[0]->text();
            w->txtFields[1]->setText(QStringLiteral("Harbor's Freight"));
            w->cmdAdd->click();
        });
        b.w.action(QStringLiteral("mnuEnterNewAccount"))->trigger();
        // With accounts 10, 20 and 30, the proposal expected is 31, one past the highest.
        QCOMPARE(proposed, QStringLiteral("31"));
        QCOMPARE(b.w.accountText(), QStringLiteral("31"));
        QCOMPARE(b.w.txtFields[1]->text(), QStringLiteral("Harbor`s Freight"));
        // The new account is shown at position 4, the end of four records.
        QCOMPARE(b.position(), 4);
        QCOMPARE(b.w.adoPrimaryRS()->recordCount(), 4);

        // "&Cancel" keeps what was typed; the workbench stays where it is
        b.goTo(1);
        // mnuAddAccount opens the same window as mnuEnterNewAccount.
        whenModalOf<frmAddAccount>([](frmAddAccount* w) {
            w->txtFields[1]->setText(QStringLiteral("Half Typed"));
            w->cmdCancel->click();
        });
        b.w.action(QStringLiteral("mnuAddAccount"))->trigger();
        QCOMPARE(b.position(), 1);
        QString kept;
        whenModalOf<frmAddAccount>([&](frmAddAccount* w) {
            kept = w->txtFields[1]->text();
            proposed = w->txtFields[0]->text();
            w->cmdBack->click();
        });
        b.w.action(QStringLiteral("mnuAddAccount"))->trigger();
        QCOMPARE(kept, QStringLiteral("Half Typed"));
        // After 31 was added, the next proposal expected is 32.
        QCOMPARE(proposed, QStringLiteral("32"));
        // "&Back" forgot it
        whenModalOf<frmAddAccount>([&](frmAddAccount* w) {
            kept = w->txtFields[1]->text();
            // The cmdBack just before cleared the typed company, so this opening must show an
            // empty box.
            w->cmdBack->click();
        });
        b.w.action(QStringLiteral("mnuAddAccount"))->trigger();
        QCOMPARE(kept, QString());
        QCOMPARE(b.position(), 1);
        // Neither cancel nor back added a row, so four accounts remain.
        QCOMPARE(db.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM Account")).toInt(), 4);
    }

    void deleteAccount_data() { addKinds(); }
    void deleteAccount() {
        TH_OPEN_DB(db);
        fillAccounts(db.conn());
        Connection& c = db.conn();
        // A note on account 20 shows that deleting the account leaves its rows in Notes.
        c.exec(QStringLiteral("INSERT INTO Notes (Account, Date, Code, Note) VALUES (20, ?, 'Wrong "
                              "Rate', 'kept')"),
               {QDateTime(QDate(2004, 8, 1), QTime(9, 0))});
        useWorkDir(db);
        Bench b(roles::Supervisor);
        QVERIFY(b.app.Form_Load());
        b.goTo(2);

        // The recording prompt answers the confirmation with false, which is Cancel.
        b.prompt.answers = {false};
        b.w.action(QStringLiteral("mnuDeleteAccount"))->trigger();
        QCOMPARE(b.prompt.questions.size(), size_t(1));
        QCOMPARE(b.prompt.questions[0].text, QStringLiteral("Delete this account?"));
        QCOMPARE(b.prompt.questions[0].buttons, Prompt::Buttons::OkCancel);
        QVERIFY(b.prompt.messages.empty());
        QCOMPARE(b.position(), 2);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Account")).toInt(), 3);

        // This time the confirmation is answered with OK.
        b.prompt.answers = {true};
        b.w.action(QStringLiteral("mnuDeleteAccount"))->trigger();
        QCOMPARE(b.prompt.texts(), QStringList{"Deleted"});
        // After account 20 at position 2 is deleted, the workbench is on position 1, account 10,
        // with two records left.
        QCOMPARE(b.position(), 1);
        QCOMPARE(b.w.accountText(), QStringLiteral("10"));
        QCOMPARE(b.w.adoPrimaryRS()->recordCount(), 2);
        QVERIFY(c.scalar(QStringLiteral("SELECT 1 FROM Account WHERE Account = 20")).isNull());
        // The note is not deleted along with its account.
        QCOMPARE(c.scalar(QStringLiteral("SELECT Note FROM Notes WHERE Account = 20")).toString(),
                 QStringLiteral("kept"));

        // removed by another workstation meanwhile: the error, then every account again
        b.goTo(2);
        // The status bar's second panel is set to something other than "ALL", so its reset can be
        // seen.
        b.w.StatusBar1[1]->setText(QStringLiteral("something narrower"));
        // A second connection deletes account 30 while the workbench still shows it.
        db.openAnother()->exec(QStringLiteral("DELETE FROM Account WHERE Account = 30"));
        // Earlier messages and answers are dropped, so the counts below cover only this attempt.
        b.prompt.clear();
        b.prompt.answers = {true};
        b.w.action(QStringLiteral("mnuDeleteAccount"))->trigger();
        QCOMPARE(b.prompt.messages.size(), size_t(1));
        // The one message is not "Deleted", so the failure is reported instead of a success.
        QVERIFY(b.prompt.last() != u"Deleted");
        // After the failure the workbench reloads every account: the panel reads "ALL", one record
        // is left, and account 10 is shown.
        QCOMPARE(b.w.StatusBar1[1]->text(), QStringLiteral("ALL"));
        QCOMPARE(b.w.adoPrimaryRS()->recordCount(), 1);
        QCOMPARE(b.w.accountText(), QStringLiteral("10"));
    }

    // ------------------------------------------------------------ collectors

    void assignAccounts_data() { addKinds(); }
    void assignAccounts() {
        TH_OPEN_DB(db);
        fillAccounts(db.conn());
        useWorkDir(db);
        Bench b(roles::Supervisor);
        QVERIFY(b.app.Form_Load());
        b.goTo(2);
        QString shownAccount;
        whenModalOf<frmAssignCollector>([&](frmAssignCollector* w) {
            shownAccount = w->lblAccount->text();
            // Down moves the grid's selection, and the test expects BOB as the collector then
            // assigned to account 20.
            QTest::keyClick(w->grdDataGrid, Qt::Key_Down);
            w->cmdSetCollector->click();
        });
        b.w.action(QStringLiteral("mnuAssignAccounts"))->trigger();
        QCOMPARE(shownAccount, QStringLiteral("20"));
        // The assignment is reported in one message that names both collector and account.
        QCOMPARE(b.prompt.texts(), QStringList{"collector BOB is assigned to account 20"});
        QCOMPARE(valueOf(db.conn(), 20, QStringLiteral("Collector")), QStringLiteral("BOB"));
        QCOMPARE(b.w.accountText(), QStringLiteral("20"));
        QCOMPARE(b.w.txtFields[10]->text(), QStringLiteral("BOB"));

        // right after an assignment, "&Back" assigns nothing
        b.goTo(1);
        const auto before = snapshot(db.conn());
        whenModalOf<frmAssignCollector>([](frmAssignCollector* w) {
            // End moves the grid to the last row, but cmdBack must still assign nothing.
            QTest::keyClick(w->grdDataGrid, Qt::Key_End);
            w->cmdBack->click();
        });
        b.w.action(QStringLiteral("mnuAssignAccounts"))->trigger();
        QCOMPARE(snapshot(db.conn()), before);
        // Only the earlier assignment message is counted, since the prompt was not cleared in
        // between.
        QCOMPARE(b.prompt.messages.size(), size_t(1));
        QCOMPARE(b.position(), 1);
    }
};

// QTEST_MAIN supplies main(), which creates the application object the widgets need and runs every
// private slot of TestEdits.
QTEST_MAIN(TestEdits)
#include "tst_edits.moc"
