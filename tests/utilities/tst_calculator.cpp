// The calculator's arithmetic and keys, without a window.

#include "utilities/Calculator.h"
#include "utilities/Decimal.h"

#include <QTest>

using th::Calculator;
using th::Decimal;
using Outcome = Calculator::Outcome;

// Registers Outcome with Qt's meta-type system so that QTest::addColumn<Outcome> and QFETCH can
// carry it in the data table.
Q_DECLARE_METATYPE(Calculator::Outcome)

class tst_calculator : public QObject {
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void decimal_data();
    void decimal();
    void messages();
};

// Each row gives the keys pressed in order, the readout after the last key and the outcome
// pressAll returns. "X" is the multiply key, and "C" and "CE" are keys of their own.
void tst_calculator::keys_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("readout");
    QTest::addColumn<Outcome>("outcome");
    const Outcome ok = Outcome::Done;
    QTest::newRow("start") << ""
                           << "0" << ok;
    QTest::newRow("leading zeros") << "007"
                                   << "7" << ok;
    QTest::newRow("typing shows the point") << "3."
                                            << "3." << ok;
    QTest::newRow("typing keeps zeros") << "0.10"
                                        << "0.10" << ok;
    // A point typed before any digit reads as "0.", so .5 + 1 gives 1.5.
    QTest::newRow("point first") << ".5+1="
                                 << "1.5" << ok;
    QTest::newRow("second point ignored") << "1.5.5"
                                          << "1.55" << ok;
    // There is no precedence: 2 + 3 is worked out first as 5, then 5 × 4 gives 20.
    QTest::newRow("left to right") << "2+3X4="
                                   << "20" << ok;
    QTest::newRow("operator shows the result so far") << "2+3X"
                                                      << "5" << ok;
    QTest::newRow("exact tenths") << "0.1+0.2="
                                  << "0.3" << ok;
    QTest::newRow("exact product") << "0.1X0.1="
                                   << "0.01" << ok;
    QTest::newRow("negative result") << "5-8="
                                     << "-3" << ok;
    QTest::newRow("minus first") << "-5="
                                 << "-5" << ok;
    // The second operator only takes the place of the first, so the row computes 2 × 3 = 6.
    QTest::newRow("second operator replaces the first") << "2+X3="
                                                        << "6" << ok;
    // A repeated "=" applies the last operator and operand again: 2 + 3 = 5, then 5 + 3 = 8.
    // Below, 10 − 4 gives 6, 2 and then −2, and 3 × 2 gives 6 and then 12.
    QTest::newRow("equals again repeats") << "2+3=="
                                          << "8" << ok;
    QTest::newRow("equals thrice") << "10-4==="
                                   << "-2" << ok;
    QTest::newRow("equals repeats a product") << "3X2=="
                                              << "12" << ok;
    // With no second operand typed, "=" uses the shown value: 2 + 2 = 4.
    QTest::newRow("equals without operand") << "2+="
                                            << "4" << ok;
    QTest::newRow("equals alone") << "7="
                                  << "7" << ok;
    QTest::newRow("digit after equals starts anew") << "2+3=4="
                                                    << "4" << ok;
    QTest::newRow("new calculation after equals") << "2+3=4+1="
                                                  << "5" << ok;
    QTest::newRow("operator after equals continues") << "2+3=X2="
                                                     << "10" << ok;
    // These rows expect % after + or − to take that percent of the first operand: 10% of 200 is
    // 20, giving 220, and 25% of 80 is 20, giving 60. After × or ÷ it is just a hundredth: 50 ×
    // 0.1 = 5 and 3 ÷ 0.5 = 6.
    QTest::newRow("percent alone") << "25%"
                                   << "0.25" << ok;
    QTest::newRow("percent of the first operand") << "200+10%"
                                                  << "20" << ok;
    QTest::newRow("percent added") << "200+10%="
                                   << "220" << ok;
    QTest::newRow("percent taken off") << "80-25%="
                                       << "60" << ok;
    QTest::newRow("percent as a factor") << "50X10%="
                                         << "5" << ok;
    QTest::newRow("percent divisor") << "3/50%="
                                     << "6" << ok;
    // CE clears only the operand being typed and shows 0, so a following "=" works out 2 + 0 = 2.
    // C drops the pending "2 +" as well.
    QTest::newRow("CE keeps the operation") << "2+5CE3="
                                            << "5" << ok;
    QTest::newRow("CE shows zero") << "2+5CE"
                                   << "0" << ok;
    QTest::newRow("CE then equals") << "2+5CE="
                                    << "2" << ok;
    QTest::newRow("C clears all") << "2+5C3="
                                  << "3" << ok;
    QTest::newRow("C shows zero") << "2+5C"
                                  << "0" << ok;
    // Results keep twelve decimals, rounded on the thirteenth: 2/3 ends in …667. The negative
    // quotient rounds its magnitude the same way.
    QTest::newRow("third") << "1/3="
                           << "0.333333333333" << ok;
    QTest::newRow("rounded half up") << "2/3="
                                     << "0.666666666667" << ok;
    QTest::newRow("rounded negative") << "0-2/3="
                                      << "-0.666666666667" << ok;
    // Typing stops taking digits after twelve decimals and after twenty-four integer digits. The
    // extra keys are dropped, not rounded: …0123 becomes …012.
    QTest::newRow("decimals beyond twelve ignored") << "0.1234567890123"
                                                    << "0.123456789012" << ok;
    QTest::newRow("digits beyond twenty-four ignored") << "1234567890123456789012345"
                                                       << "123456789012345678901234" << ok;
    // The readout keeps the dividend 8. The rows expect pressAll to report DivideByZero even when
    // later keys go on to 8 + 2 = 10, and even when the failed division comes from the chain's
    // next operator.
    QTest::newRow("divide by zero") << "8/0="
                                    << "8" << Outcome::DivideByZero;
    QTest::newRow("divide by zero, then on") << "8/0+2="
                                             << "10" << Outcome::DivideByZero;
    QTest::newRow("divide by zero in a chain") << "8/0X"
                                               << "8" << Outcome::DivideByZero;
    QTest::newRow("divide by zero point zero") << "8/0.0="
                                               << "8" << Outcome::DivideByZero;
    // A result past twenty-four integer digits leaves the first operand on the readout. 999…998 +
    // 1 is the largest sum that still fits.
    QTest::newRow("overflow leaves the operand") << "999999999999999999999999X10="
                                                 << "999999999999999999999999" << Outcome::Overflow;
    QTest::newRow("overflow of a sum") << "999999999999999999999999+1="
                                       << "999999999999999999999999" << Outcome::Overflow;
    QTest::newRow("largest sum") << "999999999999999999999998+1="
                                 << "999999999999999999999999" << ok;
    // 0.000001 × 0.0000005 = 5 × 10⁻¹³, exactly half of the last place, which rounds up to
    // 0.000000000001.
    QTest::newRow("product below the last place rounds") << "0.000001X0.0000005="
                                                         << "0.000000000001" << ok;
    QTest::newRow("big exact product") << "123456789012X1000000000000="
                                       << "123456789012000000000000" << ok;
}

// Each row presses its keys on a fresh Calculator, so no state carries over from one row to the
// next.
void tst_calculator::keys() {
    QFETCH(QString, keys);
    QFETCH(QString, readout);
    QFETCH(Outcome, outcome);
    Calculator c;
    QCOMPARE(c.pressAll(keys), outcome);
    QCOMPARE(c.readout(), readout);
}

// These rows test Decimal's own arithmetic. An empty result means the operation returns no value.
void tst_calculator::decimal_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("result"); // empty: out of range or undefined
    QTest::newRow("sum") << "0.7"
                         << "+"
                         << "0.1"
                         << "0.8";
    QTest::newRow("difference to zero") << "1.1"
                                        << "-"
                                        << "1.1"
                                        << "0";
    QTest::newRow("signs of a product") << "-1.5"
                                        << "*"
                                        << "-2"
                                        << "3";
    QTest::newRow("signs of a quotient") << "-1"
                                         << "/"
                                         << "8"
                                         << "-0.125";
    // 1 / 2 000 000 000 000 is 5 × 10⁻¹³, half of the twelfth decimal, so it rounds up. One more
    // in the divisor falls below half and gives 0.
    QTest::newRow("smallest quotient rounds up") << "1"
                                                 << "/"
                                                 << "2000000000000"
                                                 << "0.000000000001";
    QTest::newRow("below half rounds down") << "1"
                                            << "/"
                                            << "2000000000001"
                                            << "0";
    QTest::newRow("division by zero") << "1"
                                      << "/"
                                      << "0"
                                      << "";
    // 10²³ / 0.001 = 10²⁶, which is more than twenty-four integer digits, so there is no value.
    QTest::newRow("quotient too large") << "100000000000000000000000"
                                        << "/"
                                        << "0.001"
                                        << "";
    QTest::newRow("product too large") << "100000000000000000000000"
                                       << "*"
                                       << "100000000000000000000000"
                                       << "";
}

void tst_calculator::decimal() {
    QFETCH(QString, a);
    QFETCH(QString, op);
    QFETCH(QString, b);
    QFETCH(QString, result);
    // value() assumes that every row's operands parse; only results may be empty.
    const Decimal x = Decimal::parse(a).value();
    const Decimal y = Decimal::parse(b).value();
    std::optional<Decimal> r = op == u"+"   ? x.add(y)
                               : op == u"-" ? x.sub(y)
                               : op == u"*" ? x.mul(y)
                                            : x.div(y);
    // An empty optional is compared as an empty string, which matches the rows with an empty
    // result column.
    QCOMPARE(r ? r->toString() : QString(), result);
}

void tst_calculator::messages() {
    QCOMPARE(Calculator::message(Outcome::DivideByZero), QStringLiteral("Can't divide by zero"));
    QCOMPARE(Calculator::Title, QStringLiteral("Calculator"));
    QVERIFY(Calculator::message(Outcome::Done).isEmpty());
    // parse gives no value for a second point, a sign alone, exponent notation or twenty-five
    // integer digits.
    QVERIFY(!Decimal::parse(QStringLiteral("1.2.3")));
    QVERIFY(!Decimal::parse(QStringLiteral("-")));
    QVERIFY(!Decimal::parse(QStringLiteral("1e5")));
    QVERIFY(!Decimal::parse(QStringLiteral("1234567890123456789012345")));
}

QTEST_GUILESS_MAIN(tst_calculator)
#include "tst_calculator.moc"
