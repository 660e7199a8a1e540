/*
 * Computes number times numerator over denominator through a 64-bit product, so the intermediate
 * never overflows, rounding to the nearest and answering -1 for a zero denominator or a result
 * outside int.
 */
#include <winbase.h>

#include <cstdint>

int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0)
        return -1;
    const int64_t product = static_cast<int64_t>(number) * numerator;
    // Round to the nearest, halves away from zero, on magnitudes.
    const bool negative = (product < 0) != (denominator < 0);
    const uint64_t magnitude = product < 0 ? static_cast<uint64_t>(-product) : static_cast<uint64_t>(product);
    const uint64_t divisor = denominator < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(denominator))
                                             : static_cast<uint64_t>(denominator);
    // Adding half the divisor before dividing rounds: magnitude 7 with divisor 2 gives (7 + 1) / 2
    // = 4, so MulDiv(-7, 1, 2) answers -4.
    const uint64_t quotient = (magnitude + divisor / 2) / divisor;
    // A negative result may reach 2147483648 in magnitude, because INT_MIN has no positive
    // counterpart.
    if (quotient > (negative ? 2147483648ULL : 2147483647ULL))
        return -1;
    return negative ? static_cast<int>(-static_cast<int64_t>(quotient)) : static_cast<int>(quotient);
}
