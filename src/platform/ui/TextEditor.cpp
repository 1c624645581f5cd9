/*
 * Chooses the text editor service and starts the system editor as a detached process. textEditor()
 * gives the installed service while one is set, else the shared SystemTextEditor. The system
 * command comes from the first line of Editor.dat, split as a shell would split it, or falls back
 * to xdg-open, with the file appended as the last argument; open() runs it in the current
 * directory, while start() runs it without a document and only with a command from Editor.dat.
 */
#include "platform/ui/TextEditor.h"
#include "platform/format/SettingsText.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

namespace th {

namespace {
SystemTextEditor g_system;
TextEditor* g_editor = nullptr;
} // namespace

TextEditor& textEditor() {
    return g_editor ? *g_editor : g_system;
}
void setTextEditor(TextEditor* e) {
    g_editor = e;
}

QStringList SystemTextEditor::commandFor(const QString& file) {
    QStringList command;
    const SettingsBytes f = readSettingsBytes(QStringLiteral("Editor.dat"));
    // Only the text before the first newline counts: a line "edit --wait" with file "a.txt" gives
    // the command "edit", "--wait", "a.txt".
    if (f.status == SettingsBytes::Ok)
        command = QProcess::splitCommand(
            QString::fromLocal8Bit(
                f.bytes.first(f.bytes.contains('\n') ? f.bytes.indexOf('\n') : f.bytes.size()))
                .trimmed());
    // A missing or unreadable file, or an empty first line, leaves no command, so the system
    // opener is used.
    if (command.isEmpty())
        command << QStringLiteral("xdg-open");
    command << file;
    return command;
}

bool SystemTextEditor::open(const QString& file, QString* error) {
    QStringList command = commandFor(file);
    const QString program = command.takeFirst();
    if (QProcess::startDetached(program, command, QDir::currentPath()))
        return true;
    if (error)
        *error = QStringLiteral("The text editor \"%1\" could not be started.").arg(program);
    return false;
}

// A service that cannot start without a document refuses, and the message says why.
bool TextEditor::start(const QString&, QString* error) {
    if (error)
        *error = QStringLiteral("The text editor cannot start without a document.");
    return false;
}

bool SystemTextEditor::start(const QString& dir, QString* error) {
    QStringList command = commandFor(QString());
    // The empty file name added by commandFor() is dropped, leaving the command alone.
    command.removeLast(); // no document
    // The system opener needs a document to open, so start() accepts only an editor named in
    // Editor.dat.
    if (command.isEmpty() || command.first() == QLatin1String("xdg-open")) {
        if (error)
            *error = QStringLiteral("No text editor is set up: name one in Editor.dat.");
        return false;
    }
    const QString program = command.takeFirst();
    // A missing or empty directory falls back to the current directory, so the process always
    // starts in one that exists.
    const QString where = !dir.isEmpty() && QDir(dir).exists() ? dir : QDir::currentPath();
    if (QProcess::startDetached(program, command, where))
        return true;
    if (error)
        *error = QStringLiteral("The text editor \"%1\" could not be started.").arg(program);
    return false;
}

} // namespace th
