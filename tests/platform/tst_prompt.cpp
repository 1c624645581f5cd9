// The prompt service without windows: what is shown goes to the standard
// error, questions answer No, and nothing waits for a user.

#include "platform/ui/Prompt.h"
#include "support/RecordingPrompt.h"

#include <QFile>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using namespace th;

namespace {
// Collects what is written to the standard error while it lives.
class StderrCapture {
public:
    // Opens the temporary file, then flushes what stderr still buffers so it reaches the real
    // stream. It keeps a duplicate of descriptor 2 in m_saved and points descriptor 2 at the file.
    StderrCapture() {
        m_file.open();
        fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    // Puts the real standard error back even when text() was never called.
    ~StderrCapture() { restore(); }
    // Restores first, so every buffered line is in the file before the file is read back by its
    // name.
    QString text() {
        restore();
        QFile f(m_file.fileName());
        f.open(QIODevice::ReadOnly);
        return QString::fromLocal8Bit(f.readAll());
    }

private:
    // A negative m_saved means the stream is already restored, so text() followed by the
    // destructor restores only once.
    void restore() {
        if (m_saved < 0)
            return;
        fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};
} // namespace

class TestPrompt : public QObject {
    Q_OBJECT
private slots:
    // While a service is installed it receives the calls; once it is destroyed, the fallback
    // answers.
    void fallbackWithoutWindows() {
        {
            test::RecordingPrompt recording;
            prompt().message(QStringLiteral("installed"));
            QCOMPARE(recording.texts(), QStringList{QStringLiteral("installed")});
        }
        // the installed service is gone: the fallback answers, without windows
        StderrCapture err;
        prompt().message(QStringLiteral("Settings.ini could not be read."),
                         QStringLiteral("Tally Hawk"), Prompt::Icon::Critical);
        // With nobody to ask, a Yes/No question answers false and is logged with (No).
        QVERIFY(!prompt().question(QStringLiteral("Delete the note?")));
        // With OkCancel buttons the same refusal is logged as (Cancel).
        QVERIFY(
            !prompt().question(QStringLiteral("Print the report?"), {}, Prompt::Buttons::OkCancel));
        // A password input with a default still yields no value and is logged as cancelled.
        QCOMPARE(prompt().input(QStringLiteral("Password:"), {}, QStringLiteral("typed"), true),
                 std::nullopt);
        // beep and a BusyCursor must only return without waiting; nothing they print is checked.
        prompt().beep();
        { BusyCursor busy; }
        const QString shown = err.text();
        QVERIFY2(shown.contains(QStringLiteral("Tally Hawk: Settings.ini could not be read.")),
                 qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("Delete the note? (No)")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("Print the report? (Cancel)")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("Password: (cancelled)")), qPrintable(shown));
    }
};

// Only a core application is created, so no widget can appear.
QTEST_GUILESS_MAIN(TestPrompt)
#include "tst_prompt.moc"
