/*
 * Implements the Prompt service with modal Qt dialogs over the active window. Each dialog takes
 * the application's display name when no title is given, and is widened so its whole title fits.
 * useWidgetPrompt installs a single static instance. setBusy uses Qt's stack of override cursors,
 * so each setBusy(true) needs its own setBusy(false).
 */
#include "platform/ui/WidgetPrompt.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTimer>

namespace th {

namespace {
QString titleOr(const QString& title) {
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

// How wide a box must be for its whole title: the title bar's own font is
// often bold, and its icon and buttons stand beside the text.
int widthForTitle(const QString& title) {
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The 120 pixels cover the title bar's icon and buttons; a title 200 pixels wide in bold asks
    // for 320.
    return QFontMetrics(bold).horizontalAdvance(title) + 120;
}

// A message box sizes itself to its text; a row of room across its grid
// keeps it at least as wide as its title.
void fitTitle(QMessageBox& box) {
    // The spacer goes in a new last row that spans every column. A box whose layout is not a grid
    // gets no spacer.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(widthForTitle(box.windowTitle()), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}
} // namespace

void useWidgetPrompt() {
    // The instance is static, so it lives until the program exits and the pointer handed to
    // setPrompt stays valid. Calling this again installs the same instance.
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
    fitTitle(box);
    box.exec();
}

bool WidgetPrompt::question(const QString& text, const QString& title, Buttons buttons) {
    // Any Buttons value other than OkCancel gives Yes and No.
    const bool ok = buttons == Buttons::OkCancel;
    const QMessageBox::StandardButton yes = ok ? QMessageBox::Ok : QMessageBox::Yes;
    const QMessageBox::StandardButton no = ok ? QMessageBox::Cancel : QMessageBox::No;
    QMessageBox box(QMessageBox::Question, titleOr(title), text, yes | no,
                    QApplication::activeWindow());
    // Enter chooses the yes button. Esc, or the close box, returns the escape button, so the call
    // answers false.
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    fitTitle(box);
    return box.exec() == yes;
}

Prompt::Answer WidgetPrompt::ask(const QString& text, const QString& title) {
    QMessageBox box(QMessageBox::Question, titleOr(title), text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    fitTitle(box);
    // Cancel, Esc and the close box all fall through to Answer::Cancel.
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
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(titleOr(title));
    box.setLabelText(label);
    box.setTextEchoMode(secret ? QLineEdit::Password : QLineEdit::Normal);
    box.setTextValue(initial);
    // the dialog lays itself out when shown: widened once it is
    QTimer::singleShot(0, &box, [&box] {
        box.resize(qMax(box.width(), widthForTitle(box.windowTitle())), box.height());
    });
    // Rejecting gives nullopt, which tells a cancel apart from an accepted empty text.
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

void WidgetPrompt::beep() {
    QApplication::beep();
}

void WidgetPrompt::setBusy(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace th
