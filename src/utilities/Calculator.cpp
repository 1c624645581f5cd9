/*
 * Runs the calculator as a state machine driven by keys. press sends each key to the handler for
 * digits, the point, operators, equals or percent, and each handler updates the readout text
 * together with the pending-operation state. The readout string is the entry, and shown parses it
 * back into a Decimal whenever an operand is needed. apply is where the arithmetic happens: it
 * folds m_first with an operand, and on division by zero or overflow it reports the reason and
 * leaves m_first unchanged. m_typing, m_operand and m_afterEquals decide whether a key extends the
 * entry, supplies a new operand, or starts a new calculation.
 */
#include "utilities/Calculator.h"

namespace th {

const QString Calculator::Title = QStringLiteral("Calculator");

// Done and Ignored need no message and get an empty text.
QString Calculator::message(Outcome o) {
    switch (o) {
    case Outcome::DivideByZero:
        return QStringLiteral("Can't divide by zero");
    case Outcome::Overflow:
        return QStringLiteral("The result is too large for the calculator.");
    case Outcome::Done:
    case Outcome::Ignored:
        break;
    }
    return {};
}

Calculator::Outcome Calculator::press(const QString& key) {
    if (key.size() == 1) {
        const QChar k = key.at(0);
        // Only ASCII digits count; other Unicode digits fall through to the switch and are
        // ignored.
        if (k.isDigit() && k.unicode() < 128)
            return digit(k);
        switch (k.unicode()) {
        case u'.':
            return point();
        case u'+':
        case u'-':
        case u'X':
        case u'/':
            return operation(k);
        case u'=':
            return equals();
        case u'%':
            return percent();
        case u'C':
            clearAll();
            return Outcome::Done;
        default:
            return Outcome::Ignored;
        }
    }
    // CE resets the entry to 0 but keeps m_first and m_op, and marks 0 as the operand: "5+CE="
    // gives 5.
    if (key == u"CE") {
        m_readout = QStringLiteral("0");
        m_typing = false;
        m_operand = true;
        return Outcome::Done;
    }
    return Outcome::Ignored;
}

Calculator::Outcome Calculator::pressAll(const QString& keys) {
    Outcome last = Outcome::Done;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        QString key(keys.at(i));
        // A "C" directly followed by "E" becomes one CE key; a "C" alone clears all.
        if (key == u"C" && i + 1 < keys.size() && keys.at(i + 1) == u'E') {
            key = QStringLiteral("CE");
            ++i;
        }
        const Outcome o = press(key);
        // Ignored keys do not count, and a later Done does not reset the result: "1/0=2" still
        // returns DivideByZero.
        if (o != Outcome::Done && o != Outcome::Ignored)
            last = o;
    }
    return last;
}

void Calculator::clearAll() {
    *this = Calculator();
}

Decimal Calculator::shown() const {
    // Falls back to zero if the readout does not parse.
    return Decimal::parse(m_readout).value_or(Decimal());
}

void Calculator::show(const Decimal& d) {
    m_readout = d.toString();
}

Calculator::Outcome Calculator::digit(QChar d) {
    // The first digit after an operator or "=" replaces the readout; after "=" it also drops the
    // pending and repeat operations, so the next calculation starts fresh.
    if (!m_typing) {
        if (m_afterEquals) { // a new calculation
            m_op = QChar();
            m_lastOp = QChar();
            m_afterEquals = false;
        }
        m_readout = QStringLiteral("0");
    }
    // A lone "0" is replaced rather than extended, so typing 5 gives "5", not "05".
    const QString next = m_readout == u"0" ? QString(d) : m_readout + d;
    // The parse is a trial: a digit that would exceed Decimal's integer digits or places is
    // rejected and the readout is kept.
    if (!Decimal::parse(next))
        return Outcome::Ignored; // beyond what the calculator holds
    m_readout = next;
    m_typing = m_operand = true;
    return Outcome::Done;
}

Calculator::Outcome Calculator::point() {
    // A point that starts an entry shows "0.".
    if (!m_typing) {
        if (m_afterEquals) {
            m_op = QChar();
            m_lastOp = QChar();
            m_afterEquals = false;
        }
        m_readout = QStringLiteral("0.");
        m_typing = m_operand = true;
        return Outcome::Done;
    }
    if (m_readout.contains(u'.'))
        return Outcome::Ignored;
    m_readout += u'.';
    return Outcome::Done;
}

bool Calculator::apply(QChar op, const Decimal& operand, Outcome& outcome) {
    std::optional<Decimal> r;
    switch (op.unicode()) {
    case u'+':
        r = m_first.add(operand);
        break;
    case u'-':
        r = m_first.sub(operand);
        break;
    case u'X':
        r = m_first.mul(operand);
        break;
    case u'/':
        if (operand.isZero()) {
            outcome = Outcome::DivideByZero;
            return false;
        }
        r = m_first.div(operand);
        break;
    // Any other op just takes the operand as the new value.
    default:
        r = operand;
        break;
    }
    // Decimal reports overflow as nullopt; m_first is left as it was, so the readout shows the
    // first operand again.
    if (!r) {
        outcome = Outcome::Overflow;
        return false;
    }
    m_first = *r;
    outcome = Outcome::Done;
    return true;
}

Calculator::Outcome Calculator::operation(QChar op) {
    Outcome outcome = Outcome::Done;
    // The first operator takes the readout as the first operand. A later one runs the pending
    // operation only if a number was given since then. "2+3X" shows 5 and waits with X, while
    // "2+X" just swaps + for X.
    if (m_op.isNull())
        m_first = shown();
    else if (m_operand)
        apply(m_op, shown(), outcome); // on failure the first operand stays
    show(m_first);
    m_op = op;
    m_typing = m_operand = m_afterEquals = false;
    // Clearing the repeat operation stops "=" from replaying an earlier calculation after a new
    // operator.
    m_lastOp = QChar();
    return outcome;
}

Calculator::Outcome Calculator::equals() {
    Outcome outcome = Outcome::Done;
    if (!m_op.isNull()) {
        const Decimal operand = shown(); // "2+=": the first operand again
        if (apply(m_op, operand, outcome)) {
            // Remembering the operation and its operand makes "2+3==" show 5, then 8.
            m_lastOp = m_op;
            m_lastOperand = operand;
        } else {
            m_lastOp = QChar();
        }
    } else if (!m_lastOp.isNull()) {
        // A number put in the readout since "=" by CE or "%" becomes the base of the repeat:
        // "2+3=CE=" gives 0+3 = 3.
        if (m_operand)
            m_first = shown();
        if (!apply(m_lastOp, m_lastOperand, outcome))
            m_lastOp = QChar();
    } else {
        // With nothing pending or to repeat, "=" just takes the readout as the result.
        m_first = shown();
    }
    show(m_first);
    m_op = QChar();
    m_typing = m_operand = false;
    // This flag makes the next digit or point start a new calculation.
    m_afterEquals = true;
    return outcome;
}

Calculator::Outcome Calculator::percent() {
    const Decimal value = shown();
    // The base is 1 (the readout divided by 100) unless + or - is pending. Then it is the first
    // operand: "200+10%" shows 20, and "=" gives 220.
    std::optional<Decimal> base = Decimal::fromInt(1);
    if (m_op == u'+' || m_op == u'-')
        base = m_first;
    const std::optional<Decimal> r = base->mul(value);
    // Either step can overflow; both report Overflow and leave the readout unchanged.
    const std::optional<Decimal> pct = r ? r->div(Decimal::fromInt(100)) : std::nullopt;
    if (!pct)
        return Outcome::Overflow;
    show(*pct);
    // The percentage counts as the operand, but the next digit replaces it instead of extending
    // it.
    m_typing = false;
    m_operand = true;
    return Outcome::Done;
}

} // namespace th
