/*
 * Shows the program's prompts as modal Qt widget dialogs, each parented to whatever window is
 * active. useWidgetPrompt installs one instance that lasts to the end of the program, and an empty
 * title falls back to the application's display name.
 */
#include "platform/WidgetPrompt.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace th {

namespace {
QString titleOr(const QString& title) {
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}
} // namespace

void useWidgetPrompt() {
    // Function-static, so the pointer passed to setPrompt stays valid for the program's life.
    static WidgetPrompt widgets;
    setPrompt(&widgets);
}

void WidgetPrompt::message(const QString& text, const QString& title, Icon icon) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(titleOr(title));
    box.setText(text);
    switch (icon) {
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::None:
        break;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool WidgetPrompt::question(const QString& text, const QString& title, Buttons buttons) {
    // OkCancel uses Ok and Cancel buttons, any other choice Yes and No; only the first button
    // returns true, so closing the box counts as no.
    const bool ok = buttons == Buttons::OkCancel;
    const QMessageBox::StandardButton yes = ok ? QMessageBox::Ok : QMessageBox::Yes;
    const QMessageBox::StandardButton no = ok ? QMessageBox::Cancel : QMessageBox::No;
    return QMessageBox::question(QApplication::activeWindow(), titleOr(title), text, yes | no) ==
           yes;
}

Prompt::Answer WidgetPrompt::ask(const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::Question, titleOr(title), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    QApplication::activeWindow());
    // Enter chooses Yes and Escape Cancel; closing the box also ends in Cancel through the default
    // branch.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

std::optional<QString> WidgetPrompt::input(const QString& label, const QString& title,
                                           const QString& initial, bool secret) {
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), titleOr(title), label,
                                               secret ? QLineEdit::Password : QLineEdit::Normal,
                                               initial, &ok);
    // Cancelling gives no value; an accepted empty field gives an empty string.
    if (!ok)
        return std::nullopt;
    return text;
}

void WidgetPrompt::beep() { QApplication::beep(); }

// Qt keeps override cursors on a stack, so each setBusy(true) needs a matching setBusy(false).
void WidgetPrompt::setBusy(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace th
