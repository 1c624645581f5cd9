/*
 * Builds the small widgets and layouts that windows share, and sorts out key presses for windows
 * that watch the whole application. The widgets and layouts are returned without a parent, so they
 * get an owner only when added to a layout or window. previewKey decides whether a filtered key
 * press belongs to the given window, and previewMove turns such a key into a list move.
 */
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace th::ui {

QPushButton* button(const QString& objectName, const QString& caption) {
    auto* b = new QPushButton(caption);
    b->setObjectName(objectName);
    return b;
}

QLabel* buddyLabel(const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text);
    l->setBuddy(buddy);
    return l;
}

QLabel* recordStatus() {
    auto* l = new QLabel;
    l->setObjectName(QStringLiteral("lblStatus"));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    // The width is sized for five digits after "Record: ", plus 12 pixels of margin, so the label
    // does not grow as the count rises.
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("Record: 00000")) + 12);
    return l;
}

QBoxLayout* buttonRow(const std::vector<QWidget*>& buttons) {
    auto* row = new QHBoxLayout;
    // The stretch comes before the buttons and takes up the spare room on the left.
    row->addStretch();
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}

QKeyEvent* previewKey(QObject* watched, QEvent* e, QWidget* window) {
    if (e->type() != QEvent::KeyPress || !watched->isWidgetType())
        return nullptr;
    // While a modal dialog of another window is open, keys belong to that dialog.
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != window)
        return nullptr;
    auto* w = static_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    // A key the focused control ignores goes on to its parents, and the filter sees it again for
    // each of them. Accepting it only for the focused widget (or for the window when nothing has
    // focus) counts it once.
    if (w->window() != window || !(w == focus || (focus == nullptr && w == window)))
        return nullptr;
    return static_cast<QKeyEvent*>(e);
}

moves::Move previewMove(QObject* watched, QEvent* e, QWidget* window) {
    const QKeyEvent* k = previewKey(watched, e, window);
    return k ? moves::moveOf(k->key(), k->modifiers()) : moves::Move::None;
}

void nameApplication(const QString& version) {
    QApplication::setApplicationName(QStringLiteral("Tallyhawk"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tally Hawk"));
    QApplication::setApplicationVersion(version);
    QGuiApplication::setDesktopFileName(QStringLiteral("tallyhawk"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tallyhawk")));
}

} // namespace th::ui
