#pragma once
// The whole program on a test database for the tests of windows: the
// workbench loaded under a role, the clock standing still, the prompt and
// the text editor recording what they were given. With TALLYHAWK_SHOTS set
// to a directory, shot() saves a window there as a PNG.

#include "app/Application.h"
#include "platform/format/Clock.h"
#include "platform/ui/TextEditor.h"
#include "support/RecordingPrompt.h"
#include "workbench/TALLYHAWK.h"

#include <QStringList>
#include <QTableWidget>
#include <QTimer>

namespace th::test {

inline void shot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("TALLYHAWK_SHOTS");
    if (!dir.isEmpty())
        w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

inline QStringList titles(const QTableWidget* g) {
    QStringList out;
    for (int c = 0; c < g->columnCount(); ++c)
        out << g->horizontalHeaderItem(c)->text();
    return out;
}

// A grid's column titles and one column's texts, as its model gives them.
inline QStringList titles(const QAbstractItemView* g) {
    QStringList out;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        out << g->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}
inline QStringList column(const QAbstractItemView* g, int c) {
    QStringList out;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        out << g->model()->index(r, c).data().toString();
    return out;
}

// Opens nothing; remembers the files it was asked to open.
class RecordingEditor : public TextEditor {
public:
    RecordingEditor() { setTextEditor(this); }
    ~RecordingEditor() override { setTextEditor(nullptr); }
    bool open(const QString& file, QString*) override {
        opened << file;
        return true;
    }
    bool start(const QString& dir, QString*) override {
        started << dir;
        return true;
    }
    QStringList opened;
    QStringList started; // the directories it was started in without a document
};

// The workbench on the test's work directory (useWorkDir), on its first account.
struct Bench {
    RecordingPrompt prompt;
    RecordingEditor editor;
    FixedClock clock;
    Application app;
    TALLYHAWK& w = *app.workbench();
    explicit Bench(const QString& role,
                   const QDateTime& now = QDateTime(QDate(2005, 2, 5), QTime(10, 0)))
        : clock(now) {
        setClock(&clock);
        app.setLogin(QStringLiteral("Pat"), role);
    }
    ~Bench() { setClock(nullptr); }
    bool load() {
        const bool ok = app.Form_Load();
        w.Timer1->stop();
        w.show();
        return ok;
    }
};

} // namespace th::test
