#pragma once
// Moving through a list as every window over a recordset does: the keys
// that move, previous and next that beep at the ends of the list, and the
// status line.

#include "platform/db/Recordset.h"

#include <Qt>

namespace th::moves {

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

} // namespace th::moves
