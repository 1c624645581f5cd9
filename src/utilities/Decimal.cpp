/*
 * Does fixed-point arithmetic on a signed 128-bit count of units, where one whole is Scale units
 * (ten to the power Places). Every result passes a range check against Limit, so operations return
 * nullopt rather than wrap. Multiplication and division work on magnitudes: multiply forms the
 * exact 256-bit product, and divideRounded divides it back, rounding half away from zero.
 * signedResult then restores the sign and applies the range check.
 */
#include "utilities/Decimal.h"

namespace th {

namespace {

using u128 = unsigned __int128;

constexpr u128 pow10(int n) {
    u128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

constexpr u128 Scale = pow10(Decimal::Places);
// Magnitudes below this many units are in range.
constexpr u128 Limit = pow10(Decimal::Places + Decimal::IntegerDigits);

// Negating in unsigned arithmetic avoids signed overflow for the most negative value.
u128 magnitude(__int128 v) {
    return v < 0 ? u128(0) - u128(v) : u128(v);
}

// A 256-bit unsigned number as two halves.
struct U256 {
    u128 hi = 0, lo = 0;
};

// Schoolbook multiplication on 64-bit halves. mid sums the carry of the low column with the low
// halves of the cross products, each below 2^64, so it cannot wrap.
U256 multiply(u128 a, u128 b) {
    const u128 mask = ~uint64_t(0);
    const u128 a0 = a & mask, a1 = a >> 64, b0 = b & mask, b1 = b >> 64;
    const u128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const u128 mid = (p00 >> 64) + (p01 & mask) + (p10 & mask);
    U256 r;
    r.lo = (mid << 64) | (p00 & mask);
    r.hi = p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64);
    return r;
}

// n / d rounded half away from zero; nullopt when the quotient needs more
// than 128 bits. d is below 2^127, so the remainder shifted once still fits.
std::optional<u128> divideRounded(U256 n, u128 d) {
    // Long division one bit at a time from the top; rem always stays below d.
    u128 rem = 0;
    U256 q;
    for (int bit = 255; bit >= 0; --bit) {
        const u128 b = bit >= 128 ? (n.hi >> (bit - 128)) & 1 : (n.lo >> bit) & 1;
        rem = (rem << 1) | b;
        const bool take = rem >= d;
        if (take)
            rem -= d;
        if (bit >= 128)
            q.hi = (q.hi << 1) | u128(take);
        else
            q.lo = (q.lo << 1) | u128(take);
    }
    // The quotient must fit in 128 bits, and all ones is rejected so the rounding increment below
    // cannot wrap.
    if (q.hi != 0 || q.lo == ~u128(0))
        return std::nullopt;
    // Comparing rem with d - rem avoids doubling rem. Example: 7/2 gives q 3, rem 1, and 1 >= 1
    // rounds 3.5 up to 4.
    if (rem >= d - rem) // twice the remainder reaches the divisor: round up
        ++q.lo;
    return q.lo;
}

std::optional<Decimal> signedResult(bool negative, std::optional<u128> m,
                                    std::optional<Decimal> (*make)(__int128)) {
    // The magnitude is checked before the cast to __int128, so the cast and the negation are
    // exact.
    if (!m || *m >= Limit)
        return std::nullopt;
    const __int128 v = __int128(*m);
    return make(negative ? -v : v);
}

} // namespace

std::optional<Decimal> Decimal::checked(__int128 units) {
    // The one range gate: add and sub call it directly, and mul and div reach it through
    // signedResult.
    if (magnitude(units) >= Limit)
        return std::nullopt;
    return Decimal(units);
}

// Scales a whole number to units: 3 becomes 3 × Scale.
Decimal Decimal::fromInt(long long v) {
    return Decimal(__int128(v) * __int128(Scale));
}

std::optional<Decimal> Decimal::parse(const QString& text) {
    qsizetype i = 0;
    // An optional leading minus; "-" alone has no digits and gives nullopt.
    const bool negative = text.startsWith(u'-');
    if (negative)
        ++i;
    u128 units = 0;
    // Counts the digits read after the point, so the value can be rescaled at the end.
    int decimals = -1; // -1: no point yet
    bool digits = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'.') {
            if (decimals >= 0)
                return std::nullopt;
            decimals = 0;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // More fractional digits than Places are rejected, not rounded.
        if (decimals >= 0 && ++decimals > Places)
            return std::nullopt;
        digits = true;
        units = units * 10 + u128(c.unicode() - u'0');
        // Checking as each digit arrives keeps units from growing without bound on long input.
        if (units >= Limit)
            return std::nullopt;
    }
    if (!digits)
        return std::nullopt;
    // Digits are read as a whole number and rescaled: "1.5" is read as 15 with one decimal, then
    // multiplied by 10^(Places−1), giving 1.5 × Scale.
    const U256 p = multiply(units, pow10(Places - (decimals < 0 ? 0 : decimals)));
    if (p.hi != 0 || p.lo >= Limit)
        return std::nullopt;
    const u128 scaled = p.lo;
    return Decimal(negative ? -__int128(scaled) : __int128(scaled));
}

std::optional<Decimal> Decimal::add(const Decimal& o) const {
    // both are far below 2^127: the sum cannot wrap
    return checked(m_units + o.m_units);
}

std::optional<Decimal> Decimal::sub(const Decimal& o) const {
    return checked(m_units - o.m_units);
}

std::optional<Decimal> Decimal::mul(const Decimal& o) const {
    // The sign is worked out apart from the magnitudes: the result is negative when exactly one
    // operand is.
    const bool negative = (m_units < 0) != (o.m_units < 0);
    // The product of two unit counts carries Scale twice, so one Scale is divided out with
    // rounding: 1.5 × 2 is (1.5S × 2S) / S = 3S.
    return signedResult(negative,
                        divideRounded(multiply(magnitude(m_units), magnitude(o.m_units)), Scale),
                        &Decimal::checked);
}

std::optional<Decimal> Decimal::div(const Decimal& o) const {
    if (o.m_units == 0)
        return std::nullopt;
    const bool negative = (m_units < 0) != (o.m_units < 0);
    // The numerator is multiplied by Scale first so the quotient comes out in units: 1 / 3 is (S ×
    // S) / 3S, which is S/3 rounded to Places digits.
    return signedResult(negative,
                        divideRounded(multiply(magnitude(m_units), Scale), magnitude(o.m_units)),
                        &Decimal::checked);
}

QString Decimal::toString() const {
    u128 m = magnitude(m_units);
    QString whole;
    u128 w = m / Scale;
    // The do-while writes at least one digit, so a value below one starts with "0".
    do {
        whole.prepend(QChar(u'0' + int(w % 10)));
        w /= 10;
    } while (w != 0);
    QString fraction;
    u128 f = m % Scale;
    for (int i = 0; i < Places; ++i) {
        fraction.prepend(QChar(u'0' + int(f % 10)));
        f /= 10;
    }
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    QString out = m_units < 0 ? QStringLiteral("-") : QString();
    out += whole;
    if (!fraction.isEmpty())
        out += u'.' + fraction;
    return out;
}

} // namespace th
