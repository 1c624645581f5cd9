/*
 * Turns keys into list moves and carries them out on a Recordset. previous() and next() step past
 * an end, then step back and beep, so the cursor stays on a row. run() dispatches each Move and
 * does nothing for None and Close, which are left to the caller.
 */
#include "platform/db/ListMoves.h"
#include "platform/ui/Prompt.h"

namespace th::moves {

Move moveOf(int key, Qt::KeyboardModifiers modifiers) {
    // Modifiers other than these three are masked off. Ctrl with the keypad flag is still Ctrl
    // alone, while Ctrl+Shift+Up is Previous.
    const Qt::KeyboardModifiers mods =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const bool ctrlAlone = mods == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Escape:
        return Move::Close;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        return ctrlAlone ? Move::First : Move::Previous;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        return ctrlAlone ? Move::Last : Move::Next;
    case Qt::Key_Home:
        return Move::First;
    case Qt::Key_End:
        return Move::Last;
    default:
        return Move::None;
    }
}

void previous(Recordset& rs) {
    if (!rs.bof())
        rs.movePrevious();
    // Stepping back from the first row lands on bof, and moveFirst() puts the cursor back. An
    // empty list neither beeps nor moves.
    if (rs.recordCount() > 0 && rs.bof()) {
        prompt().beep();
        rs.moveFirst();
    }
}

void next(Recordset& rs) {
    if (!rs.eof())
        rs.moveNext();
    if (rs.recordCount() > 0 && rs.eof()) {
        prompt().beep();
        rs.moveLast();
    }
}

void run(Move m, Recordset& rs) {
    switch (m) {
    case Move::First:
        rs.moveFirst();
        break;
    case Move::Previous:
        previous(rs);
        break;
    case Move::Next:
        next(rs);
        break;
    case Move::Last:
        rs.moveLast();
        break;
    case Move::None:
    case Move::Close:
        break;
    }
}

QString statusText(const Recordset& rs) {
    // The position is as Recordset's absolutePosition() reports it.
    return QStringLiteral("Record: ") + QString::number(rs.absolutePosition());
}

} // namespace th::moves
