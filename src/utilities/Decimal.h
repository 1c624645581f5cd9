#pragma once
// An exact decimal number for the calculator: a signed 128-bit integer
// counting units of 10^-12. Sums, differences and products of numbers with
// at most twelve decimal places are exact; a quotient (and a product that
// would need more places) is rounded half away from zero to twelve places.
// Every operation says when its result leaves the range instead of wrapping.

#include <QString>

#include <optional>

namespace th {

class Decimal {
public:
    static constexpr int Places = 12;
    // The largest magnitude kept: twenty-four digits before the point.
    static constexpr int IntegerDigits = 24;

    Decimal() = default;
    static Decimal fromInt(long long v);
    // "12", "-0.5", "3.", ".25": digits with at most one point and a leading
    // minus; nullopt for anything else, for more than Places decimals or a
    // number out of range.
    static std::optional<Decimal> parse(const QString& text);

    // nullopt: the result is out of range (or, for div, the divisor is zero).
    std::optional<Decimal> add(const Decimal& o) const;
    std::optional<Decimal> sub(const Decimal& o) const;
    std::optional<Decimal> mul(const Decimal& o) const;
    std::optional<Decimal> div(const Decimal& o) const;

    bool isZero() const { return m_units == 0; }
    bool operator==(const Decimal& o) const { return m_units == o.m_units; }
    // The shortest form: no trailing zeros after the point, no point for a
    // whole number, "-" for a negative number ("0", "-2.5", "0.333333333333").
    QString toString() const;

private:
    explicit Decimal(__int128 units) : m_units(units) {}
    static std::optional<Decimal> checked(__int128 units);
    __int128 m_units = 0;
};

} // namespace th
