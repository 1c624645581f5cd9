// Window behaviour shared by every window: they open inside the screen, the
// program's own reopen where their user left them, a data window reads its
// rows again when the user comes back to it, and a pick list answers what
// was picked.

#include "platform/ui/PickList.h"
#include "platform/ui/ReloadOnActivate.h"
#include "platform/ui/WindowPlacement.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace th;

namespace {

class frmTall : public QDialog {
public:
    explicit frmTall(int height) {
        setObjectName(QStringLiteral("frmTall"));
        auto* box = new QVBoxLayout(this);
        auto* content = new QWidget;
        content->setMinimumSize(300, height);
        box->addWidget(content);
    }
};

} // namespace

class TestWindows : public QObject {
    Q_OBJECT
private slots:
    // A window asking for more than the screen is shrunk and moved into it.
    void fitsTheScreen() {
        QTemporaryDir dir;
        WindowPlacement placement(dir.filePath(QStringLiteral("Windows.ini")));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        for (const QPoint at : {QPoint(0, 0), QPoint(area.right() - 50, area.bottom() - 50)}) {
            frmTall w(area.height() + 440);
            w.move(at);
            w.show();
            QVERIFY(w.height() < area.height());
            QVERIFY2(area.contains(w.geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                 .arg(w.x())
                                                                 .arg(w.y())
                                                                 .arg(w.width())
                                                                 .arg(w.height())));
        }
    }

    // The place is kept per user; the toolkit's message boxes keep none.
    void remembersPerUser() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Windows.ini"));
        WindowPlacement placement(file);
        const QRect left(QPoint(40, 30), QSize(360, 240));
        placement.setUser(QStringLiteral("pat"));
        {
            frmTall w(100);
            w.show();
            w.setGeometry(left);
            w.hide();
        }
        {
            frmTall again(100);
            again.show();
            QCOMPARE(again.geometry(), left);
        }
        placement.setUser(QStringLiteral("lee"));
        {
            frmTall other(100);
            other.show();
            QVERIFY(other.geometry() != left);
        }
        {
            QMessageBox box;
            box.show();
            box.hide();
        }
        QSettings s(file, QSettings::IniFormat);
        QCOMPARE(s.allKeys(),
                 (QStringList{QStringLiteral("LEE/frmTall"), QStringLiteral("PAT/frmTall")}));
    }

    // A failed reading is tried again once the user comes back from another
    // window, not when the window's own message closes.
    void readsAgainAfterAFailure() {
        int reads = 0;
        bool fails = true;
        QMainWindow data;
        data.setWindowTitle(QStringLiteral("data"));
        new ReloadOnActivate(&data, [&] {
            ++reads;
            return !fails;
        });
        QMainWindow other;
        const auto activate = [](QWidget* w) {
            w->show();
            w->activateWindow();
            QApplication::setActiveWindow(w);
            return QTest::qWaitForWindowActive(w);
        };
        QVERIFY(activate(&data));
        QCOMPARE(reads, 1);
        {
            QDialog message(&data); // the failure's own message, closed
            QVERIFY(activate(&message));
            message.close();
        }
        QVERIFY(activate(&data));
        QCOMPARE(reads, 1);
        fails = false; // the cause is gone
        QVERIFY(activate(&other));
        QVERIFY(activate(&data));
        QVERIFY(reads > 1);
        const int before = reads;
        QVERIFY(activate(&other));
        QVERIFY(activate(&data));
        QVERIFY(reads > before); // and on, as before the failure
    }

    // A pick button answers the entry shown (one offered for this showing
    // only, or one typed, alike); every other way out answers nothing.
    void pickListAnswers_data() {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("leave");
        QTest::addColumn<std::optional<QString>>("answer");
        // clang-format off
        QTest::newRow("listed") << false << "B" << "pick" << std::optional<QString>("B");
        QTest::newRow("offered once") << false << "Z" << "pick" << std::optional<QString>("Z");
        QTest::newRow("typed") << true << "typed" << "pick" << std::optional<QString>("typed");
        QTest::newRow("cancel button") << false << "B" << "cancel" << std::optional<QString>();
        QTest::newRow("Escape") << false << "B" << "escape" << std::optional<QString>();
        QTest::newRow("close box") << false << "B" << "close" << std::optional<QString>();
        // clang-format on
    }
    void pickListAnswers() {
        QFETCH(bool, editable);
        QFETCH(QString, shown);
        QFETCH(QString, leave);
        QFETCH(std::optional<QString>, answer);
        PickList w(QStringLiteral("frmPick"), QStringLiteral("Pick"), QStringLiteral("Entry:"),
                   QStringLiteral("cboEntries"), editable);
        w.list()->addItems({QStringLiteral("A"), QStringLiteral("B")});
        QPushButton* pick = w.addPickButton(QStringLiteral("cmdPick"), QStringLiteral("Pick"));
        QPushButton* cancel = w.addButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
        QObject::connect(cancel, &QPushButton::clicked, &w, &PickList::reject);
        const auto leaveBy = [&](const QString& how) {
            w.show();
            if (how == u"pick")
                pick->click();
            else if (how == u"cancel")
                cancel->click();
            else if (how == u"escape")
                QTest::keyClick(&w, Qt::Key_Escape);
            else
                w.close();
            QVERIFY(!w.isVisible());
        };

        // a window kept between showings: an earlier pick is never answered again
        w.showEntry(QStringLiteral("A"));
        leaveBy(QStringLiteral("pick"));
        QCOMPARE(w.result()->entry, QStringLiteral("A"));
        w.showEntry(shown);
        QVERIFY(!w.result());
        leaveBy(QStringLiteral("pick"));
        leaveBy(leave);
        QCOMPARE(w.result() ? std::optional(w.result()->entry) : std::nullopt, answer);
    }
};

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
