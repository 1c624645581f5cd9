#pragma once
// What the data windows of recalls and contacts share: the keys that move
// through a list, previous and next that beep at the ends of the list, the
// status line, and the window's own connection to the database.

#include "platform/Database.h"
#include "platform/Recordset.h"

#include <Qt>

#include <memory>

namespace th::datawindow {

enum class Move { None, First, Previous, Next, Last, Close };

// Esc closes; Up or Page Up goes back a row, Down or Page Down on; Home (or
// Up, Page Up with Ctrl alone) to the first row, End (or Down, Page Down with
// Ctrl alone) to the last. Ctrl alone: neither Shift nor Alt with it.
Move moveOf(int key, Qt::KeyboardModifiers modifiers);

// Back one row; on the first row the system beep sounds and the row stays.
void previous(Recordset& rs);
// On one row; on the last row the system beep sounds and the row stays.
void next(Recordset& rs);
// Runs the move on the list (throws DbError, e.g. first on an empty list).
void run(Move m, Recordset& rs);

// "Record: " and the position of the current row.
QString statusText(const Recordset& rs);

// A connection of the window's own, from the workbench's connection text;
// asks for the password when the server wants one (throws DbError).
std::unique_ptr<Connection> openOwnConnection(const QString& connectionText);

} // namespace th::datawindow
