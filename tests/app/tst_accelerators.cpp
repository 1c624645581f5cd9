// Keys: no two commands of one window share an accelerator (Alt and a
// letter), neither on the workbench of each role, nor in one of its menus,
// nor in any window its commands open; and Tab walks each window's controls
// in the order of its layout.

#include "core/Commands.h"
#include "core/Roles.h"
#include "support/Modal.h"
#include "support/WorkDir.h"
#include "support/Workbench.h"
#include "workbench/TALLYHAWK.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>

using namespace th;
using namespace th::test;

namespace {

// The accelerators a window's controls take, each with the captions that
// take it. A menu bar takes the letters of all its items, hidden ones too
// (it holds a key for each), so they count whether shown or not.
QMap<QString, QStringList> accelerators(QWidget* window) {
    QMap<QString, QStringList> keys;
    const auto take = [&keys](const QString& caption) {
        const QKeySequence k = QKeySequence::mnemonic(caption);
        if (!k.isEmpty())
            keys[k.toString()] << caption;
    };
    const auto own = [window](QWidget* w) {
        return w->window() == window && w->isVisibleTo(window);
    };
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (own(b))
            take(b->text());
    for (QLabel* l : window->findChildren<QLabel*>())
        if (own(l) && l->buddy())
            take(l->text());
    for (QGroupBox* g : window->findChildren<QGroupBox*>())
        if (own(g))
            take(g->title());
    for (QTabBar* t : window->findChildren<QTabBar*>())
        if (own(t))
            for (int i = 0; i < t->count(); ++i)
                take(t->tabText(i));
    for (QMenuBar* m : window->findChildren<QMenuBar*>())
        if (m->window() == window)
            for (QAction* a : m->actions())
                take(a->text());
    return keys;
}

// "window: Alt+A: &Add, &Accept" for every key taken twice.
QStringList clashes(const QString& where, const QMap<QString, QStringList>& keys) {
    QStringList out;
    for (auto it = keys.begin(); it != keys.end(); ++it)
        if (it.value().size() > 1)
            out << QStringLiteral("%1: %2: %3").arg(where, it.key(), it.value().join(u", "));
    return out;
}

// Each menu of the menu bar, submenus included: its shown items.
void menuClashes(QMenu* menu, const QString& where, QStringList& out) {
    QMap<QString, QStringList> keys;
    for (QAction* a : menu->actions()) {
        if (!a->isVisible() || a->isSeparator())
            continue;
        const QKeySequence k = QKeySequence::mnemonic(a->text());
        if (!k.isEmpty())
            keys[k.toString()] << a->text();
        if (a->menu())
            menuClashes(a->menu(), where + QStringLiteral(" > ") + a->text(), out);
    }
    out << clashes(where, keys);
}

// The steps of the window's Tab order that go against its layout: Tab goes
// right along a row, down to the next row, or up to the top of the next
// column to the right; never back to the left on the same row or above.
QStringList tabOrderFaults(QWidget* window) {
    const auto name = [](const QWidget* w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                         : w->objectName();
    };
    QList<QWidget*> chain;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if (w->window() == window && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && !chain.contains(w))
            chain << w;
    QStringList out;
    for (qsizetype i = 0; i + 1 < chain.size(); ++i) {
        const QRect a(chain[i]->mapTo(window, QPoint()), chain[i]->size());
        const QRect b(chain[i + 1]->mapTo(window, QPoint()), chain[i + 1]->size());
        if (b.right() < a.left() && b.top() <= a.center().y())
            out << QStringLiteral("%1: Tab from %2 goes back to %3")
                       .arg(name(window), name(chain[i]), name(chain[i + 1]));
    }
    return out;
}

} // namespace

class TestAccelerators : public QObject {
    Q_OBJECT
    QString m_home = QDir::currentPath();
private slots:
    void cleanup() { QDir::setCurrent(m_home); }

    // The workbench and its menus as each role sees them.
    void workbench_data() {
        QTest::addColumn<QString>("role");
        for (const QString& r : roles::all())
            QTest::newRow(qPrintable(r)) << r;
    }
    void workbench() {
        QFETCH(QString, role);
        TestDb db(DbKind::Sqlite);
        db.conn().exec(QStringLiteral("INSERT INTO Account (Account, Company) VALUES (1, 'A')"));
        useWorkDir(db);
        Bench b(role);
        QVERIFY(b.load());
        QStringList found = clashes(QStringLiteral("workbench"), accelerators(&b.w));
        found << tabOrderFaults(&b.w);
        b.w.EnableText(); // the fields the role may change join the order
        found << tabOrderFaults(&b.w);
        b.w.cmdCancelEdit_Click();
        for (QAction* a : b.w.menuBar()->actions())
            if (a->menu() && a->isVisible())
                menuClashes(a->menu(), a->text(), found);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }

    // The rule itself: two rows of two boxes, walked in reading order, then
    // with the second row's boxes swapped.
    void tabOrderRule() {
        QWidget w;
        w.setObjectName(QStringLiteral("form"));
        auto* grid = new QGridLayout(&w);
        QLineEdit* box[4];
        for (int i = 0; i < 4; ++i) {
            box[i] = new QLineEdit;
            box[i]->setObjectName(QStringLiteral("box%1").arg(i));
            grid->addWidget(box[i], i / 2, i % 2);
        }
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(tabOrderFaults(&w).isEmpty());
        QWidget::setTabOrder(box[1], box[3]);
        QWidget::setTabOrder(box[3], box[2]);
        QCOMPARE(tabOrderFaults(&w), QStringList{"form: Tab from box3 goes back to box2"});
    }

    // Every window a command of the workbench opens, looked at as it opens
    // and closed again.
    void windows() {
        TestDb db(DbKind::Sqlite);
        db.conn().exec(QStringLiteral("INSERT INTO Account (Account, Company) VALUES (1, 'A')"));
        useWorkDir(db);
        Bench b(roles::Administrator);
        QVERIFY(b.load());
        QStringList found, seen;
        const auto look = [&](QWidget* w) {
            const QString name = w->objectName().isEmpty()
                                     ? QString::fromLatin1(w->metaObject()->className())
                                     : w->objectName();
            if (!seen.contains(name)) {
                seen << name;
                found << clashes(name, accelerators(w)) << tabOrderFaults(w);
            }
        };
        // commands that leave the program, start the browser program or print
        // are not run
        const QStringList skipped{"mnuFileExit",   "mnuHelpContext", "mnuHelpSearch",
                                  "mniWebBrowser", "mnuPrint",       "mnuPageSetup"};
        // a window is shut without its questions: a dialog leaves its exec()
        const auto shut = [](QWidget* w) {
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
            if (w->isVisible())
                w->hide();
        };
        QStringList names;
        for (const Command& c : b.app.commands().all())
            if ((c.kind == Command::Kind::Item || c.kind == Command::Kind::Button) && c.handler &&
                !skipped.contains(c.name))
                names << c.name;
        for (const QString& name : names) {
            {
                OnModal close([&](QWidget* w) {
                    look(w);
                    shut(w);
                });
                b.app.commands().run(name);
            }
            // a window that is not modal stays open: looked at, then closed
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t != &b.w && t->isVisible() && !t->inherits("QMenu")) {
                    look(t);
                    shut(t);
                }
            QCoreApplication::processEvents();
        }
        QVERIFY2(seen.size() > 10, qPrintable(seen.join(u", ")));
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

QTEST_MAIN(TestAccelerators)
#include "tst_accelerators.moc"
