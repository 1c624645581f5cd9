#pragma once
// The four-function calculator without its window: keys in, the readout out.
// Operations run from left to right as their keys come ("2+3X4=" is 20).
//
// - Digits and "." build the entry; a second "." and digits beyond the
//   capacity of Decimal (24 before the point, 12 after) are ignored.
// - "+", "-", "X", "/" finish the pending operation and show its result; two
//   operators in a row: the second replaces the first.
// - "=" finishes the pending operation; "=" again repeats the last operation
//   with its last operand ("2+3==" is 8). A digit after "=" starts anew.
// - "%" turns the readout into a percentage: of the first operand under a
//   pending "+" or "-" ("200+10%=" is 220), else the readout divided by 100
//   ("50X10%=" is 5).
// - "CE" clears the entry and keeps the pending operation; "C" clears all.
// - Dividing by zero or a result out of range leaves the operation undone:
//   the readout shows the first operand again and the key's outcome says why.

#include "utilities/Decimal.h"

#include <QString>

namespace th {

class Calculator {
public:
    enum class Outcome { Done, Ignored, DivideByZero, Overflow };

    // The messages the window shows for an outcome, titled Title.
    static const QString Title;
    static QString message(Outcome o);

    // One key: "0" to "9", ".", "+", "-", "X", "/", "=", "%", "C", "CE".
    Outcome press(const QString& key);
    // The keys of a text one after another ("CE" as one key), the outcome of
    // the last one that did not finish normally, else Done.
    Outcome pressAll(const QString& keys);

    QString readout() const { return m_readout; }

private:
    Outcome digit(QChar d);
    Outcome point();
    Outcome operation(QChar op);
    Outcome equals();
    Outcome percent();
    void clearAll();
    Decimal shown() const;
    // m_first op operand into m_first; false (with the reason in outcome)
    // when it cannot be done.
    bool apply(QChar op, const Decimal& operand, Outcome& outcome);
    void show(const Decimal& d);

    QString m_readout = QStringLiteral("0");
    bool m_typing = false;  // digits are being added to the readout
    bool m_operand = false; // the readout holds a number given since the last operator
    bool m_afterEquals = false;
    Decimal m_first; // the first operand, or the result so far
    QChar m_op;      // the pending operation, null when none
    QChar m_lastOp;  // the last operation "=" finished, for "=" again
    Decimal m_lastOperand;
};

} // namespace th
