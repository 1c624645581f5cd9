/*
 * The options dialog. It loads Options.Dat through the Session on opening and shows the stored
 * editor directory. OK and Apply both save only that directory back through the Session: OK closes
 * the dialog on success, and Apply shows "Saved!" and stays open. A failed save shows the error
 * and keeps the dialog open.
 */
#include "core/frmOptions.h"
#include "core/Session.h"
#include "platform/ui/Prompt.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace th {

frmOptions::frmOptions(Session& session, QWidget* parent) : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));

    // LoadOptions fills EditorDir; that value is shown only when the file was read, and otherwise
    // the field starts with "Microsoft Word".
    const FirstLine stored = m_session.LoadOptions();
    txtWordDir = new QLineEdit(stored.status == FirstLine::Ok ? m_session.EditorDir
                                                              : QStringLiteral("Microsoft Word"));
    txtWordDir->setObjectName(QStringLiteral("txtWordDir"));
    // The Program and Server fields start with fixed texts, and save() never reads them.
    txtProgram = new QLineEdit(QStringLiteral("Microsoft Outlook"));
    txtProgram->setObjectName(QStringLiteral("txtProgram"));
    txtServer = new QLineEdit(QStringLiteral("Efax"));
    txtServer->setObjectName(QStringLiteral("txtServer"));

    auto* page = new QWidget;
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Directory:"), txtWordDir);
    form->addRow(QStringLiteral("Program:"), txtProgram);
    form->addRow(QStringLiteral("Server:"), txtServer);
    auto* frames = new QHBoxLayout;
    // These group boxes are empty frames with a fixed minimum size.
    for (const char* title : {"Fax Numbers", "Edit Action Codes", "Edit Portfolio Group"}) {
        auto* g = new QGroupBox(QString::fromLatin1(title));
        g->setMinimumSize(150, 60);
        frames->addWidget(g);
    }
    auto* pl = new QVBoxLayout(page);
    pl->addLayout(form);
    pl->addLayout(frames);
    auto* tabs = new QTabWidget;
    tabs->addTab(page, QStringLiteral("General"));
    txtWordDir->setMinimumWidth(360);

    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* apply = new QPushButton(QStringLiteral("&Apply"));
    apply->setObjectName(QStringLiteral("cmdApply"));
    connect(ok, &QPushButton::clicked, this, [this] {
        // OK closes the dialog only when the save succeeded, so a write error leaves the typed
        // value open for another try.
        if (save())
            accept();
    });
    connect(apply, &QPushButton::clicked, this, [this] {
        if (save())
            prompt().message(QStringLiteral("Saved!"));
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    auto* top = new QVBoxLayout(this);
    top->addWidget(tabs);
    top->addLayout(buttons);
    txtWordDir->setFocus(); // what is typed at once goes into the first box
}

bool frmOptions::save() {
    QString dir = txtWordDir->text();
    // A directory without a trailing separator gets "/", for example "/opt/editor" becomes
    // "/opt/editor/". The field is updated as well, so the text shown matches what is stored.
    if (!dir.endsWith(u'/') && !dir.endsWith(u'\\')) {
        dir += u'/';
        txtWordDir->setText(dir);
    }
    const QString error = m_session.SaveOptions(dir);
    if (!error.isEmpty()) {
        // The dialog stays open and its fields keep their text.
        prompt().message(error);
        return false;
    }
    return true;
}

} // namespace th
