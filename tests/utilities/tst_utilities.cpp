// The utilities' windows as the workbench opens them: the calculator, the
// About box, and the rich-text document window's files; the web browser and
// the help as the workbench starts their program.

#include "core/Commands.h"
#include "core/Roles.h"
#include "core/Session.h"
#include "platform/ui/WidgetPrompt.h"
#include "support/Modal.h"
#include "support/TestDb.h"
#include "support/WorkDir.h"
#include "support/Workbench.h"
#include "utilities/About.h"
#include "utilities/BrowserProgram.h"
#include "utilities/frmAbout.h"
#include "utilities/frmCalculator.h"
#include "utilities/frmDocument.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include <functional>

using namespace th;
using namespace th::test;

namespace {

// The character format at a position of the document (of the character after it).
QTextCharFormat formatAt(QTextDocument* doc, int position) {
    // QTextCursor::charFormat gives the format of the character before the cursor, hence position
    // + 1.
    QTextCursor c(doc);
    c.setPosition(position + 1);
    return c.charFormat();
}

// The sample has bold, italic and underlined words, a double space kept by pre-wrap, and an
// escaped ampersand, for the save-and-reopen round trip.
const QString Html =
    QStringLiteral("<p style=\"white-space:pre-wrap\">Plain <b>bold</b> <i>italic</i> <u>under</u> "
                   " two spaces</p><p>Second &amp; last</p>");

// The workbench with a browser program on its PATH (none when program is
// false), whose starts go to launch instead of starting processes.
struct BrowserBench {
    // PATH is set to the temporary directory alone, so the browser program is found there or
    // nowhere. The stub script only has to exist and be executable by its owner.
    explicit BrowserBench(bool program, browser::Launcher launch) {
        if (program) {
            const QString path = bin.filePath(browser::ProgramName);
            writeFile(path, "#!/bin/sh\n");
            QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        }
        qputenv("PATH", bin.path().toLocal8Bit());
        browser::setLauncher(std::move(launch));
    }
    // Restores PATH and clears the launcher, so the next bench or test starts from the environment
    // as it was.
    ~BrowserBench() {
        qputenv("PATH", savedPath);
        browser::setLauncher({});
    }
    QTemporaryDir bin;
    // Default member initializers run before the constructor body, so this captures PATH before
    // the constructor replaces it.
    QByteArray savedPath = qgetenv("PATH");
};

} // namespace

class tst_utilities : public QObject {
    Q_OBJECT
private slots:
    void calculatorWindow();
    void about_data() { addKinds(); }
    void about();
    void documentFiles_data();
    void documentFiles();
    void documentRefusesDamagedOdt();
    void documentWindow();
    void browserCommands_data();
    void browserCommands();
    void browserNotStarted_data() { browserCommands_data(); }
    void browserNotStarted();
};

// The calculator opens as a modal window from the Collector menu. whenModalOf runs the checks
// while it is shown, and checked proves they ran before run returned.
void tst_utilities::calculatorWindow() {
    TestDb db(DbKind::Sqlite);
    QVERIFY(db.ok());
    useWorkDir(db);
    Bench b(roles::Collector);
    QVERIFY(b.load());
    const Command* c = b.app.commands().find(QStringLiteral("mnuCalculator"));
    QVERIFY(c && c->handler);
    QCOMPARE(c->place, QStringLiteral("mnuCollector"));

    bool checked = false;
    whenModalOf<frmCalculator>([&](frmCalculator* w) {
        QCOMPARE(w->windowTitle(), QStringLiteral("Calculator"));
        // the keyboard: "*" is "X", Enter is "="
        QTest::keyClicks(w, QStringLiteral("2+3*4"));
        // Left to right: 2 + 3 is 5, and times 4 is 20.
        QTest::keyClick(w, Qt::Key_Return);
        QCOMPARE(w->txtReadout->text(), QStringLiteral("20"));
        // the buttons
        for (const char* k : {"C", "1", ".", "5", "X", "2", "="})
            QTest::mouseClick(w->key(QString::fromLatin1(k)), Qt::LeftButton);
        // The buttons pressed were C and then 1.5 × 2 =, which gives 3.
        QCOMPARE(w->txtReadout->text(), QStringLiteral("3"));
        QTest::keyClick(w, Qt::Key_Delete); // CE
        QCOMPARE(w->txtReadout->text(), QStringLiteral("0"));
        // The error goes through the bench's prompt with the calculator's title, and the readout
        // keeps the dividend 8.
        QTest::keyClicks(w, QStringLiteral("8/0="));
        QCOMPARE(b.prompt.messages.size(), size_t(1));
        QCOMPARE(b.prompt.messages.back().text, QStringLiteral("Can't divide by zero"));
        QCOMPARE(b.prompt.messages.back().title, QStringLiteral("Calculator"));
        QCOMPARE(w->txtReadout->text(), QStringLiteral("8"));
        QTest::keyClicks(w, QStringLiteral("c1234.5+0.25"));
        shot(w, QStringLiteral("utilities-calculator"));
        // every key of the pad is there and named
        for (const char* k : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", "+", "-", "X",
                              "/", "=", "%", "C", "CE"})
            QVERIFY2(w->key(QString::fromLatin1(k)), k);
        QTest::keyClick(w, Qt::Key_Escape);
        checked = true;
    });
    QVERIFY(b.app.commands().run(QStringLiteral("mnuCalculator")));
    QVERIFY(checked);
}

void tst_utilities::about() {
    TH_OPEN_DB(db);
    useWorkDir(db);
    Bench b(roles::Collector);
    QVERIFY(b.load());
    QString shown;
    whenModalOf<frmAbout>([&](frmAbout* w) {
        // Gathers every label's text, one per line, so the checks below do not depend on which
        // label holds which line.
        for (QLabel* l : w->findChildren<QLabel*>())
            shown += l->text() + u'\n';
        shot(w, QStringLiteral("utilities-about-%1").arg(QLatin1String(QTest::currentDataTag())));
        w->accept();
    });
    QVERIFY(b.app.commands().run(QStringLiteral("mnuHelpAbout")));
    // TALLYHAWK_VERSION and QT_VERSION_STR are literals joined at compile time. qVersion is the Qt
    // loaded at run time, so both Qt lines are checked.
    QVERIFY(shown.contains(QStringLiteral("Version " TALLYHAWK_VERSION)));
    QVERIFY(shown.contains(QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion()))));
    QVERIFY(shown.contains(QStringLiteral("built with Qt " QT_VERSION_STR)));
    const ConnectionText t = ConnectionText::parse(db.connectionText());
    // The database line names the SQLite file in the test's directory, or PostgreSQL's database,
    // host, port and user as parsed from the connection text.
    if (kind == DbKind::Sqlite) {
        QVERIFY2(shown.contains(QStringLiteral("Database: SQLite file %1")
                                    .arg(QDir(db.dir()).filePath(QStringLiteral("TALLYHAWK.db")))),
                 qPrintable(shown));
    } else {
        QVERIFY2(shown.contains(QStringLiteral("Database: PostgreSQL database %1 on %2:%3, user %4")
                                    .arg(t.database, t.host)
                                    .arg(t.port)
                                    .arg(t.user)),
                 qPrintable(shown));
    }
    // Neither the word "password" nor, when PGPASSWORD is set, its value may appear anywhere in
    // the box.
    QVERIFY(!shown.contains(QStringLiteral("password"), Qt::CaseInsensitive));
    const QByteArray password = qgetenv("PGPASSWORD");
    if (!password.isEmpty())
        QVERIFY(!shown.contains(QString::fromUtf8(password)));

    // A session that never connected has its own database line.
    Session none(db.dir());
    QCOMPARE(databaseText(none), QStringLiteral("Database: not connected"));
}

void tst_utilities::documentFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("html") << "letter.html";
    QTest::newRow("odt") << "letter.odt";
}

void tst_utilities::documentFiles() {
    QFETCH(QString, file);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    RecordingPrompt prompt;
    {
        // This window is destroyed at the end of the block, so the reopen below works only from
        // the file on disk.
        frmDocument w;
        w.rtfText->setHtml(Html);
        QVERIFY(w.SaveFile(path));
        // Saving clears the modified flag and puts the file name at the end of the title.
        QVERIFY(!w.rtfText->document()->isModified());
        QVERIFY(w.windowTitle().endsWith(file));
    }
    frmDocument back;
    QVERIFY(back.OpenFile(path));
    // RecordingPrompt collects every message, so an empty list means the open reported nothing.
    QVERIFY(prompt.messages.empty());
    QTextDocument* doc = back.rtfText->document();
    QCOMPARE(doc->blockCount(), 2);
    // The double space before "two" must survive both file formats.
    QCOMPARE(doc->firstBlock().text(), QStringLiteral("Plain bold italic under  two spaces"));
    QCOMPARE(doc->lastBlock().text(), QStringLiteral("Second & last"));
    const QString text = doc->firstBlock().text();
    // Each check reads the first character of a word through formatAt. The last two confirm that
    // each format stops at its word.
    QVERIFY(formatAt(doc, int(text.indexOf(u"bold"))).fontWeight() >= QFont::Bold);
    QVERIFY(!formatAt(doc, int(text.indexOf(u"bold"))).fontItalic());
    QVERIFY(formatAt(doc, int(text.indexOf(u"italic"))).fontItalic());
    QVERIFY(formatAt(doc, int(text.indexOf(u"under"))).fontUnderline());
    QVERIFY(formatAt(doc, 0).fontWeight() < QFont::Bold);
    QVERIFY(!formatAt(doc, int(text.indexOf(u"two"))).fontUnderline());
    // Opening a file does not count as a change.
    QVERIFY(!doc->isModified());
}

void tst_utilities::documentRefusesDamagedOdt() {
    QTemporaryDir dir;
    RecordingPrompt prompt;
    frmDocument w;
    w.rtfText->setPlainText(QStringLiteral("kept"));
    // a file that is no archive at all: shown, and the document stays
    writeFile(dir.filePath(QStringLiteral("bad.odt")), "no archive");
    // The failed open shows one message with the reader's reason and keeps the text already in the
    // window.
    QVERIFY(!w.OpenFile(dir.filePath(QStringLiteral("bad.odt"))));
    QCOMPARE(prompt.messages.size(), size_t(1));
    QVERIFY(prompt.last().contains(QStringLiteral("not a zip archive")));
    QCOMPARE(w.rtfText->toPlainText(), QStringLiteral("kept"));
    // plain text opens as it is
    writeFile(dir.filePath(QStringLiteral("note.txt")), "<b>not bold</b>\nline 2\n");
    // A .txt file is read as plain text, so the tags stay as they were typed.
    QVERIFY(w.OpenFile(dir.filePath(QStringLiteral("note.txt"))));
    QCOMPARE(w.rtfText->toPlainText(), QStringLiteral("<b>not bold</b>\nline 2\n"));
}

void tst_utilities::documentWindow() {
    TestDb db(DbKind::Sqlite);
    QVERIFY(db.ok());
    useWorkDir(db);
    Bench b(roles::Collector);
    QVERIFY(b.load());
    const Command* c = b.app.commands().find(QStringLiteral("mniDocument"));
    QVERIFY(c && c->handler);
    QCOMPARE(c->place, QStringLiteral("mnuCollector"));
    QVERIFY(b.app.commands().run(QStringLiteral("mniDocument")));
    // The document window is a non-modal child of the workbench window.
    frmDocument* w = b.w.findChild<frmDocument*>();
    QVERIFY(w && w->isVisible());
    QVERIFY(!w->isModal());
    // The typed text fills these positions: "Dear debtor, " takes 0–12, bold "please pay" takes
    // 13–22 and italic " today" takes 23–28. So 14 is the bold "l" and 25 is the italic "o".
    QTest::keyClicks(w->rtfText, QStringLiteral("Dear debtor, "));
    w->mnuBold->trigger();
    QTest::keyClicks(w->rtfText, QStringLiteral("please pay"));
    w->mnuBold->trigger();
    w->mnuItalic->trigger();
    QTest::keyClicks(w->rtfText, QStringLiteral(" today"));
    // A pending change marks the title with " *".
    QVERIFY(w->windowTitle().endsWith(QStringLiteral(" *")));
    QTextDocument* doc = w->rtfText->document();
    QVERIFY(formatAt(doc, 14).fontWeight() >= QFont::Bold);
    QVERIFY(formatAt(doc, 25).fontItalic());
    QVERIFY(formatAt(doc, 25).fontWeight() < QFont::Bold);
    shot(w, QStringLiteral("utilities-document"));
    // closing with changes asks in a real message box: Yes, No or Cancel.
    // Cancel (or Escape) stays with the text; No drops it and closes.
    WidgetPrompt boxes;
    // Real message boxes take the recording prompt's place here, and OnModal answers each box as
    // it opens.
    setPrompt(&boxes);
    QStringList asked;
    QMessageBox::StandardButton press = QMessageBox::Cancel;
    QMessageBox::StandardButtons buttons;
    {
        OnModal answer([&](QWidget* m) {
            auto* box = qobject_cast<QMessageBox*>(m);
            if (!box)
                return;
            asked << box->text();
            buttons = box->standardButtons();
            // Escape stands for Cancel; any other answer clicks its own button.
            if (press == QMessageBox::Cancel)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(press)->click();
        });
        // The first close is cancelled, so the window stays with its text. The second answers No
        // and closes without saving.
        w->close();
        QVERIFY(w->isVisible());
        QVERIFY(w->rtfText->toPlainText().endsWith(QStringLiteral("please pay today")));
        press = QMessageBox::No;
        w->close();
    }
    // OnModal ended with the block; this puts the bench's recording prompt back.
    setPrompt(&b.prompt);
    QVERIFY(!w->isVisible());
    QCOMPARE(asked, (QStringList{"The document has changed. Save it?",
                                 "The document has changed. Save it?"}));
    // buttons holds the last box's buttons, and both asked texts are the same question.
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

void tst_utilities::browserCommands_data() {
    QTest::addColumn<QString>("command");
    // These come after "--windows", the Windows.ini path, "--user" and the user name.
    QTest::addColumn<QStringList>("asked"); // after the window placement's arguments
    QTest::newRow("web browser") << "mniWebBrowser" << QStringList{};
    QTest::newRow("help") << "mnuHelpContext" << QStringList{"--help-page"};
    QTest::newRow("search help") << "mnuHelpSearch" << QStringList{"--help-page", "--search"};
}

// The browser and the help run as their own program: the workbench starts
// it with what the command asks for and the user its window is placed for.
void tst_utilities::browserCommands() {
    QFETCH(QString, command);
    QFETCH(QStringList, asked);
    TestDb db(DbKind::Sqlite);
    QVERIFY(db.ok());
    useWorkDir(db);
    QStringList started;
    // The launcher records the program and its arguments. An empty returned string counts as
    // started; browserNotStarted shows that a non-empty one is quoted as the failure.
    BrowserBench browser(true, [&](const QString& program, const QStringList& args) {
        started << program << args;
        return QString();
    });
    Bench b(roles::Collector);
    QVERIFY(b.load());
    // The count is taken after load, so a window opened by the command would raise it.
    const int before = int(QApplication::topLevelWidgets().size());
    QVERIFY(b.app.commands().run(command));
    const Session& s = b.app.session();
    QCOMPARE(started, QStringList({browser.bin.filePath(browser::ProgramName), "--windows",
                                   s.path(QStringLiteral("Windows.ini")), "--user", s.userName}) +
                          asked);
    QVERIFY(b.prompt.messages.empty());
    QCOMPARE(int(QApplication::topLevelWidgets().size()), before); // no window of its own
}

// A browser that cannot be started is said, not left silent.
void tst_utilities::browserNotStarted() {
    QFETCH(QString, command);
    TestDb db(DbKind::Sqlite);
    QVERIFY(db.ok());
    useWorkDir(db);
    // launched counts calls to the launcher, which must stay at zero when there is no program to
    // start.
    int launched = 0;
    {
        // This bench lives only in the block, so its destructor restores PATH and the launcher
        // before the next bench saves them.
        BrowserBench nowhere(false, [&](const QString&, const QStringList&) {
            ++launched;
            return QString();
        });
        Bench b(roles::Collector);
        QVERIFY(b.load());
        QVERIFY(b.app.commands().run(command));
        QCOMPARE(launched, 0);
        QCOMPARE(b.prompt.messages.size(), size_t(1));
        // The message names the application's directory in native separators, and the PATH.
        QCOMPARE(b.prompt.last(),
                 QStringLiteral("The web browser cannot be started: tallyhawk-browser is neither "
                                "in %1 nor on the PATH.")
                     .arg(QDir::toNativeSeparators(QCoreApplication::applicationDirPath())));
        QCOMPARE(b.prompt.messages.back().title, b.w.windowTitle());
    }
    // Here the program exists, but the launcher returns a reason, which the message quotes after
    // the program's full path.
    BrowserBench refusing(true, [](const QString&, const QStringList&) {
        return QStringLiteral("Permission denied");
    });
    Bench b(roles::Collector);
    QVERIFY(b.load());
    QVERIFY(b.app.commands().run(command));
    QCOMPARE(b.prompt.last(), QStringLiteral("The web browser cannot be started: %1 did not start "
                                             "(Permission denied).")
                                  .arg(refusing.bin.filePath(browser::ProgramName)));
}

QTEST_MAIN(tst_utilities)
#include "tst_utilities.moc"
