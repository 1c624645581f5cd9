#pragma once
// Small pieces every window is built from, made one way.

#include "platform/db/ListMoves.h"

#include <QString>

#include <vector>

class QBoxLayout;
class QEvent;
class QKeyEvent;
class QLabel;
class QObject;
class QPushButton;
class QWidget;

namespace th::ui {

// A push button with its object name and caption.
QPushButton* button(const QString& objectName, const QString& caption);
// A caption whose mnemonic moves the focus to the control it names.
QLabel* buddyLabel(const QString& text, QWidget* buddy);
// The sunken "Record: n" line of a window over a list, wide enough for it.
QLabel* recordStatus();
// The buttons at the bottom (or side) of a window, pushed to the right.
QBoxLayout* buttonRow(const std::vector<QWidget*>& buttons);

// A window that sees every key before its controls (through an event filter
// on the application) asks here whether an event is a key press for it: the
// key as the focused control receives it, seen once (a key the control
// ignores travels on to its parents, and is not seen again). Returns nullptr
// for anything else, and while another modal window is open.
QKeyEvent* previewKey(QObject* watched, QEvent* e, QWidget* window);
// The move through a list that such a key asks for (Esc, arrows, page keys,
// Home, End: moves::moveOf); Move::None for any other event.
moves::Move previewMove(QObject* watched, QEvent* e, QWidget* window);

// Names the application as the desktop knows it (the desktop entry and the
// icon theme's icon are both installed as "tallyhawk"); after QApplication.
void nameApplication(const QString& version);

} // namespace th::ui
