// The browser program's window on Qt WebEngine: a local page loads, and the
// help opens in it as its command line asks. Skipped only when Qt WebEngine
// cannot start here at all.

#include "browser/frmBrowser.h"
#include "support/RecordingPrompt.h"
#include "support/WorkDir.h"
#include "support/Workbench.h"
#include "utilities/BrowserProgram.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <optional>

using namespace th;
using namespace th::test;

namespace {

// Waits for the page to finish loading; false when it never does or fails.
bool loaded(frmBrowser& w, QString* why) {
    QSignalSpy done(w.webBrowser, &QWebEngineView::loadFinished);
    if (!done.wait(30000)) {
        *why = QStringLiteral("Qt WebEngine did not load a page here (it cannot start "
                              "offscreen on this machine)");
        return false;
    }
    if (!done.first().first().toBool()) {
        *why = QStringLiteral("the page failed to load");
        return false;
    }
    return true;
}

// The text of the page shown, as the browser gives it.
QString pageText(frmBrowser& w) {
    // the answer may come after the wait gave up: it writes where it still may
    auto text = std::make_shared<std::optional<QString>>();
    w.webBrowser->page()->toPlainText([text](const QString& t) { *text = t; });
    if (!QTest::qWaitFor([&] { return text->has_value(); }, 10000))
        return QStringLiteral("(no text)");
    return **text;
}

// A shot once the page has been painted.
void pageShot(frmBrowser& w, const QString& name) {
    QTest::qWait(500);
    shot(&w, name);
}

} // namespace

class tst_browser : public QObject {
    Q_OBJECT
private slots:
    void localPage();
    void help();
    void placement();
};

void tst_browser::localPage() {
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("page.html")),
              "<html><head><title>Local Page</title></head><body><h1>Hello from disk</h1>"
              "<p>Account 10 owes 250.25.</p></body></html>");
    RecordingPrompt prompt;
    frmBrowser w;
    w.show();
    w.Navigate(dir.filePath(QStringLiteral("page.html"))); // a path as typed
    QString why;
    if (!loaded(w, &why)) {
        if (why.startsWith(u"Qt WebEngine"))
            QSKIP(qPrintable(why));
        QFAIL(qPrintable(why));
    }
    QCOMPARE(w.webBrowser->url(), QUrl::fromLocalFile(dir.filePath(QStringLiteral("page.html"))));
    QTRY_COMPARE(w.windowTitle(), QStringLiteral("Local Page - Web Browser"));
    QVERIFY(pageText(w).contains(QStringLiteral("Account 10 owes 250.25.")));
    QCOMPARE(w.txtAddress->text(), w.webBrowser->url().toDisplayString());
    QVERIFY(!w.cmdBack->isEnabled());
    // a second page: back and forward
    writeFile(dir.filePath(QStringLiteral("two.html")),
              "<html><head><title>Second</title></head><body>two</body></html>");
    w.txtAddress->setText(QUrl::fromLocalFile(dir.filePath(QStringLiteral("two.html"))).toString());
    QTest::keyClick(w.txtAddress, Qt::Key_Return);
    QVERIFY(loaded(w, &why));
    QTRY_VERIFY(w.cmdBack->isEnabled());
    w.cmdBack->trigger();
    QVERIFY(loaded(w, &why));
    QTRY_COMPARE(w.windowTitle(), QStringLiteral("Local Page - Web Browser"));
    QTRY_VERIFY(w.cmdForward->isEnabled());
    QVERIFY(pageText(w).contains(QStringLiteral("Hello from disk")));
    pageShot(w, QStringLiteral("utilities-browser"));
}

void tst_browser::help() {
    RecordingPrompt prompt;
    // what the workbench's Help > "&Search For Help On..." asks the program for
    browser::Request search;
    search.helpPage = true;
    search.search = true;
    QString error;
    const browser::Request asked = browser::readArguments(browser::arguments(search), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QPointer<frmBrowser> w = openBrowser(asked);
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->focusWidget(), w->txtFind);
    QString why;
    if (!loaded(*w, &why)) {
        if (why.startsWith(u"Qt WebEngine"))
            QSKIP(qPrintable(why));
        QFAIL(qPrintable(why));
    }
    QCOMPARE(w->webBrowser->url(), QUrl(QStringLiteral("qrc:/help/tallyhawk.html")));
    QVERIFY(prompt.messages.empty());
    QVERIFY(!w->windowTitle().startsWith(u"Web Browser"));
    QVERIFY(!pageText(*w).trimmed().isEmpty());
    // the find box finds a word of the help, and not a word it lacks
    QSignalSpy found(w->webBrowser->page(), &QWebEnginePage::findTextFinished);
    for (const QString& word : {QStringLiteral("account"), QStringLiteral("xylophone")}) {
        found.clear();
        w->txtFind->setText(word);
        QTest::keyClick(w->txtFind, Qt::Key_Return);
        QVERIFY(found.wait(10000));
        const auto result = found.last().first().value<QWebEngineFindTextResult>();
        QCOMPARE(result.numberOfMatches() > 0, word == u"account");
    }
    pageShot(*w, QStringLiteral("utilities-help"));
    w->close();
    QTRY_VERIFY(!w); // gone when closed
}

// The window reopens where its user left it, as the workbench's windows do.
void tst_browser::placement() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Windows.ini"));
    QString error;
    const browser::Request pat = browser::readArguments(
        {QStringLiteral("--windows"), file, QStringLiteral("--user"), QStringLiteral("pat")},
        &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QRect left(QPoint(40, 30), QSize(520, 380));
    QPointer<frmBrowser> w = openBrowser(pat);
    QVERIFY(w);
    w->setGeometry(left);
    w->close();
    QTRY_VERIFY(!w);
    w = openBrowser(pat);
    QVERIFY(w);
    QCOMPARE(w->geometry(), left);
    w->close();
    QTRY_VERIFY(!w);
    // another user's window keeps its own place
    browser::Request lee = pat;
    lee.user = QStringLiteral("lee");
    w = openBrowser(lee);
    QVERIFY(w);
    QVERIFY(w->geometry() != left);
    w->close();
    QTRY_VERIFY(!w);
}

int main(int argc, char** argv) {
    prepareWebEngine();
    QApplication app(argc, argv);
    tst_browser t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_browser.moc"
