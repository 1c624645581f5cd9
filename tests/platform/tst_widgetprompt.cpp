// The prompt service of the windows: every box is wide enough for its whole
// title, whatever the length of its text.

#include "platform/ui/WidgetPrompt.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <QTimer>

using namespace th;

class TestWidgetPrompt : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useWidgetPrompt(); }
    void cleanupTestCase() { setPrompt(nullptr); }

    void titlesFit_data() {
        QTest::addColumn<int>("kind"); // message, question, input box
        QTest::newRow("message") << 0;
        QTest::newRow("question") << 1;
        QTest::newRow("input box") << 2;
    }
    void titlesFit() {
        QFETCH(int, kind);
        const QString title =
            QStringLiteral("Placement Register: the Account Number Is Not Among the Accounts");
        QFont bold = QApplication::font();
        bold.setBold(true);
        const int needed = QFontMetrics(bold).horizontalAdvance(title);
        int width = 0;
        QString shownTitle;
        QTimer::singleShot(50, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box);
            width = box->width();
            shownTitle = box->windowTitle();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        if (kind == 0)
            prompt().message(QStringLiteral("No."), title);
        else if (kind == 1)
            QVERIFY(!prompt().question(QStringLiteral("Go on?"), title));
        else
            QVERIFY(!prompt().input(QStringLiteral("Name:"), title));
        QCOMPARE(shownTitle, title);
        // the title and the title bar's icon and buttons beside it
        QVERIFY2(width >= needed + 100,
                 qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
    }
};

QTEST_MAIN(TestWidgetPrompt)
#include "tst_widgetprompt.moc"
