#!/usr/bin/env python3
"""Finds every positive double whose fast 17-digit estimate (core/digit_string.cpp) stands next to
the rounding boundary: the source of the DoubtfulBand table in digit_string_test.cpp.

For |v| = m 2^e2 with 10^(k-1) <= |v| < 10^k the fast generator estimates X = |v| 10^(17-k) from
m times the 128-bit truncated mantissa of 10^(17-k), and rounds on the 64 fraction bits F of the
estimate. Where F is within a few units of one half the exact expansion decides instead. A random
search would need some 2^60 tries per hit, so this one is exact: for each binade and each decimal
exponent k in it, X = m A / B with integers A and B, and the values of m whose true fraction
(m A mod B) / B lies within 2^-WINDOW of one half are found directly, by a Euclid-like recursion on
the modular inequality L <= A m mod B <= R. For each, F is then computed as the fast generator
computes it (same truncated power, same shifts).

Powers 10^0 .. 10^55 are exact in 128 bits and never doubtful; they are skipped.

Usage: find_doubtful_digits.py [WINDOW=54]   (a second or two; prints the candidates nearest first)
       find_doubtful_digits.py --expect-band BAND PATTERN...
           checks that the doubles with F - 1/2 in [-BAND, 0) are exactly the PATTERNs (hex), the
           rows of the test; the test suite runs this with the generator's band.
"""
import math
import sys

sys.setrecursionlimit(100000)


def first_in(a, m, l, r):
    """Smallest x >= 0 with l <= (a x) mod m <= r, or None; 0 <= l <= r < m."""
    a %= m
    if l == 0:
        return 0
    if a == 0:
        return None
    x = (l + a - 1) // a
    if a * x <= r:
        return x
    # No multiple of a in [l, r]: find the fewest wraps y with a multiple of a in [l + m y, r + m y].
    y = first_in(m % a, a, a - r % a, a - l % a)
    if y is None:
        return None
    return (l + m * y + a - 1) // a


def all_in(a, m, l, r, lo, hi):
    """Every x in [lo, hi] with l <= (a x) mod m <= r, in order."""
    found = []
    while lo <= hi:
        c = (a * lo) % m
        l2, r2 = (l - c) % m, (r - c) % m
        if l2 <= r2:
            x = first_in(a, m, l2, r2)
        else:  # the shifted interval wraps past m
            xs = [v for v in (first_in(a, m, l2, m - 1), first_in(a, m, 0, r2)) if v is not None]
            x = min(xs) if xs else None
        if x is None or lo + x > hi:
            break
        found.append(lo + x)
        lo += x + 1
    return found


def power_exponent(q):  # PowerOfTenBinaryExponent in core/powers_of_ten.h
    return ((q * 217706) >> 16) - 127


def power_mantissa(q):  # the table's 128 bits of 10^q, truncated
    e = power_exponent(q)
    if q >= 0:
        return 10**q >> e if e >= 0 else 10**q << -e
    return (1 << -e) // 10**-q


def ratio_at_least_power(num, den, j):  # num / den >= 10^j
    return num * 10**-j >= den if j < 0 else num >= den * 10**j


def decimal_exponent(num, den):  # k with 10^(k-1) <= num / den < 10^k
    k = math.floor(math.log10(num) - math.log10(den)) + 1
    while not ratio_at_least_power(num, den, k - 1):
        k -= 1
    while ratio_at_least_power(num, den, k):
        k += 1
    return k


def main():
    expect = None
    if len(sys.argv) > 2 and sys.argv[1] == "--expect-band":
        band, expect = int(sys.argv[2]), sorted(int(p, 16) for p in sys.argv[3:])
        window = 54
    else:
        window = int(sys.argv[1]) if len(sys.argv) > 1 else 54
    ranges = [((1 << 52), (1 << 53) - 1, e - 52, True) for e in range(-1022, 1024)]
    ranges += [(1 << (w - 1), (1 << w) - 1, -1074, False) for w in range(1, 53)]  # subnormals
    results = []
    for lo, hi, e2, normal in ranges:
        def value(m):
            return (m << e2, 1) if e2 >= 0 else (m, 1 << -e2)

        def smallest_m_at_least_power(j):
            num, den = (10**j, 1) if j >= 0 else (1, 10**-j)
            if e2 >= 0:
                den <<= e2
            else:
                num <<= -e2
            return -(-num // den)

        for k in range(decimal_exponent(*value(lo)), decimal_exponent(*value(hi)) + 1):
            a = max(lo, smallest_m_at_least_power(k - 1))
            b = min(hi, smallest_m_at_least_power(k) - 1)
            p = 17 - k
            if a > b or 0 <= p <= 55:
                continue
            # X = m 2^e2 10^p = m A / B
            A, B = (5**p, 1) if p >= 0 else (1, 5**-p)
            if e2 + p >= 0:
                A <<= e2 + p
            else:
                B <<= -(e2 + p)
            if B == 1:
                continue
            w = B >> window
            L, R = max(0, (B + 1) // 2 - w), min(B - 1, B // 2 + w)
            if L > R:
                continue
            for m in all_in(A, B, L, R, a, b):
                product = m * power_mantissa(p)
                shift = e2 + power_exponent(p) + 64
                fraction = (product << shift if shift >= 0 else product >> -shift) & ((1 << 64) - 1)
                bits = ((e2 + 52 + 1023) << 52 | (m - (1 << 52))) if normal else m
                results.append((bits, p, fraction - (1 << 63)))
    if expect is not None:
        in_band = sorted(bits for bits, _, offset in results if -band <= offset < 0)
        print("in the band [-%d, 0): %s" % (band, " ".join("%016X" % b for b in in_band) or "none"))
        return 0 if in_band == expect else 1
    for bits, p, offset in sorted(results, key=lambda r: abs(r[2])):
        print("%016X  p=%4d  F - 1/2 = %+d x 2^-64" % (bits, p, offset))
    print("%d candidates within 2^-%d of one half" % (len(results), window), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
