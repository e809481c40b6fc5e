#!/usr/bin/env python3
"""quorvel-cli explain against a slow, independent reference on Python's exact fractions.

For every named format (the ML formats without infinity by the rules of their rows) and a set of eXmY
formats, random patterns (in every byte order the format allows) and random decimals (short and long
digit strings, exact midpoints between neighbours and their near misses, both ends of the range) in each
of the five rounding modes and saturating go through `quorvel-cli explain` in rows mode, and each of
the 19 columns is checked against values computed here from fractions.Fraction alone: decoding by the
format's definition, rounding by dividing by the unit in the last place and rounding the quotient to an
integer as the mode says, the shortest digits by search over candidate decimals, neighbours by adding
or taking one unit. Every pattern of the formats of at most 8 bits is checked too, and --json on lines
of random bytes (each line valid JSON, with the row's values). It shares no code and no method with the
program.

Usage: explain_reference.py PATH/TO/quorvel-cli [CASES_PER_FORMAT=60] [SEED] [--shard I/N]
With --shard, only the formats of shard I of N are checked (the checks that take no format in shard 0
only), so that N runs side by side cover everything once.
With QUORVEL_REFERENCE_CACHE naming a folder, the reference's answers are kept there and read back by a
later run of the same script on the same cases (see Answers).
"""
import decimal
import hashlib
import json
import os
import random
import subprocess
import sys
from fractions import Fraction

sys.set_int_max_str_digits(0)
# Exact decimal arithmetic: integers of any length, never rounded.
EXACT = decimal.Context(prec=decimal.MAX_PREC, Emax=decimal.MAX_EMAX, Emin=decimal.MIN_EMIN,
                        traps=[decimal.Inexact, decimal.Rounded])


def pow2(e):
    """2^e as a Fraction, exactly (Fraction's own ** spends its time on gcds)."""
    return Fraction(1 << e) if e >= 0 else Fraction(1, 1 << -e)


def pow5(e, cache={}):
    """5^e, e >= 0, kept: the same large powers come up again and again."""
    if e not in cache:
        cache[e] = 5 ** e
    return cache[e]


def pow10(e):
    return Fraction(10 ** e) if e >= 0 else Fraction(1, 10 ** -e)


class Fmt:
    """A format by the rules of its row: X exponent and Y fraction bits, the bias, and how it keeps
    infinity ("ieee" or none), NaN ("ieee", "allones": exponent and fraction all ones, "negzero": the
    sign bit alone, or None), the sign and the subnormals (without them exponent 0 is a binade)."""

    def __init__(self, name, x, y, explicit=False, bias=None, sign=True, inf=True, nans="ieee", sub=True):
        self.name, self.x, self.y, self.explicit = name, x, y, explicit
        self.sign, self.inf, self.sub = sign, inf, sub
        self.nans = nans if y > 0 or nans != "ieee" else None
        self.bits = int(sign) + x + y
        self.hexdigits = (self.bits + 3) // 4
        self.nbytes = self.bits // 8 if self.bits % 8 == 0 else None
        self.p = y if explicit else y + 1
        self.bias = 2 ** (x - 1) - 1 if bias is None else bias
        self.emin = 1 - self.bias if sub else -self.bias
        self.emask = 2 ** x - 1


def ml(name, x, y, bias, nans):
    return Fmt(name, x, y, bias=bias, inf=False, nans=nans)


FORMATS = [
    Fmt("binary16", 5, 10), Fmt("bfloat16", 8, 7), Fmt("binary32", 8, 23), Fmt("binary64", 11, 52),
    Fmt("x87", 15, 64, True), Fmt("binary128", 15, 112), Fmt("tf32", 8, 10), Fmt("binary160", 16, 143),
    Fmt("e5m2", 5, 2), Fmt("e4m3", 4, 3), Fmt("e3m4", 3, 4), Fmt("e2m5", 2, 5), Fmt("e6m1", 6, 1),
    Fmt("e8m15", 8, 15), Fmt("e2m13", 2, 13), Fmt("e11m36", 11, 36), Fmt("e15m48", 15, 48),
    Fmt("e9m22", 9, 22), Fmt("e2m125", 2, 125), Fmt("e5m3", 5, 3), Fmt("e7m0", 7, 0), Fmt("e2m1", 2, 1),
    ml("e4m3fn", 4, 3, 7, "allones"), ml("e4m3fnuz", 4, 3, 8, "negzero"), ml("e5m2fnuz", 5, 2, 16, "negzero"),
    ml("e4m3b11fnuz", 4, 3, 11, "negzero"), ml("e3m2fn", 3, 2, 3, None), ml("e2m3fn", 2, 3, 1, None),
    ml("e2m1fn", 2, 1, 1, None),
    Fmt("e8m0fnu", 8, 0, bias=127, sign=False, inf=False, nans="allones", sub=False),
]
MODES = ["nearest-even", "nearest-away", "toward-zero", "up", "down"]
BY_NAME = {f.name: f for f in FORMATS}
DEFAULT_BY_DIGITS = {4: "binary16", 8: "binary32", 16: "binary64", 20: "x87", 32: "binary128"}


# ----------------------------------------------------------------------------------------------------
# Numbers as text

def sci(value, negative_zero=False):
    """[-]D[.DDD]e[-]N of a Fraction whose denominator divides a power of ten."""
    if value == 0:
        return "-0" if negative_zero else "0"
    sign = "-" if value < 0 else ""
    value = abs(value)
    d = value.denominator
    twos = (d & -d).bit_length() - 1
    d >>= twos
    fives = round(d.bit_length() / 2.321928094887362)  # log2(5)
    fives = next(b for b in (fives - 1, fives, fives + 1) if b >= 0 and pow5(b) >= d)
    assert pow5(fives) == d, "not a finite decimal"
    s = max(twos, fives)
    # value x 10^s, an integer: the numerator times what the denominator lacks of 2^s 5^s. (In
    # decimal arithmetic, whose text of a long number takes linear time, where an int's is quadratic.)
    scaled = EXACT.multiply(EXACT.create_decimal(value.numerator),
                            EXACT.multiply(EXACT.power(5, s - fives), EXACT.power(2, s - twos)))
    digits = str(scaled)
    exponent = len(digits) - 1 - s
    digits = digits.rstrip("0")
    body = digits[0] + ("." + digits[1:] if len(digits) > 1 else "")
    return f"{sign}{body}e{exponent}"


def parse_decimal(text):
    """(kind, negative, Fraction) of a text the reference generated; kind in number, inf, nan."""
    t = text.strip(" \t")
    negative = t.startswith("-")
    if t[:1] in "+-":
        t = t[1:]
    if t.lower() in ("inf", "infinity"):
        return "inf", negative, None
    if t.lower() == "nan":
        return "nan", negative, None
    mantissa, _, exponent = t.lower().partition("e")
    whole, _, frac = mantissa.partition(".")
    value = Fraction(int(whole + frac or "0"), 10 ** len(frac)) * Fraction(10) ** int(exponent or "0")
    return "number", negative, -value if negative else value


# ----------------------------------------------------------------------------------------------------
# The format's definition

def fields(f, pattern):
    sign = pattern >> (f.bits - 1) if f.sign else 0
    return sign, (pattern >> f.y) & f.emask, pattern & (2 ** f.y - 1)


def sign_bit(f):
    return 1 << (f.bits - 1) if f.sign else 0


def classify(f, pattern):
    sign, e, frac = fields(f, pattern)
    if f.nans == "negzero" and pattern == sign_bit(f):
        return "nan"
    if f.nans == "allones" and e == f.emask and frac == 2 ** f.y - 1:
        return "nan"
    if not f.sub:
        return "normal"
    if f.explicit:
        integer, rest, quiet = frac >> 63, frac & (2 ** 63 - 1), (frac >> 62) & 1
        if e == 0:
            return "pseudo_subnormal" if integer else ("zero" if rest == 0 else "subnormal")
        if not integer:
            return "invalid"
        if e == f.emask:
            return "infinity" if rest == 0 else ("quiet_nan" if quiet else "signalling_nan")
        return "normal"
    if e == 0:
        return "zero" if frac == 0 else "subnormal"
    if e == f.emask and f.inf:
        return "infinity" if frac == 0 else ("quiet_nan" if frac >> (f.y - 1) else "signalling_nan")
    return "normal"


def is_nan(kind):
    return kind in ("quiet_nan", "signalling_nan", "nan")


def magnitude_parts(f, pattern):
    """(significand, scale) of a finite pattern: its magnitude is significand x 2^scale."""
    sign, e, frac = fields(f, pattern)
    if f.explicit:
        return frac, max(e, 1) - f.bias - 63
    if e == 0 and f.sub:
        return frac, f.emin - f.y
    return frac + 2 ** f.y, e - f.bias - f.y


def value(f, pattern):
    """The Fraction of a finite pattern (its sign in `negative` too, for zeros)."""
    significand, scale = magnitude_parts(f, pattern)
    v = Fraction(significand << scale) if scale >= 0 else Fraction(significand, 1 << -scale)
    return -v if fields(f, pattern)[0] else v


def encode(f, negative, e, frac):
    return (sign_bit(f) if negative else 0) | (e << f.y) | frac


def infinity(f, negative):
    return encode(f, negative, f.emask, 2 ** 63 if f.explicit else 0)


def nan_pattern(f, negative):
    if f.nans == "negzero":
        return sign_bit(f)
    if f.nans == "allones":
        return encode(f, negative, f.emask, 2 ** f.y - 1)
    q = (2 ** 63 | 2 ** 62) if f.explicit else 2 ** (f.y - 1)
    return encode(f, negative, f.emask, q)


def largest_pattern(f):
    if f.inf:
        return encode(f, False, f.emask - 1, 2 ** f.y - 1)
    if f.nans == "allones":  # the NaN takes the top pattern: all ones, in the fraction or else the exponent
        return encode(f, False, f.emask, 2 ** f.y - 2) if f.y else encode(f, False, f.emask - 1, 0)
    return encode(f, False, f.emask, 2 ** f.y - 1)


def largest(f):
    if not hasattr(f, "largest_value"):
        f.largest_value = value(f, largest_pattern(f))
    return f.largest_value


def floor_log2(v):
    """e with 2^e <= v < 2^(e+1), for v = n/d > 0: compared on integers."""
    n, d = v.numerator, v.denominator
    e = n.bit_length() - d.bit_length()
    if (n << -e if e < 0 else n) < (d << e if e > 0 else d):
        e -= 1
    return e


def overflow(f, negative, mode, saturate):
    """IEEE gives infinity in the nearest modes and rounding away from zero, else the largest finite;
    a format without infinity gives its NaN there, one with neither its largest finite."""
    top = largest_pattern(f) | (sign_bit(f) if negative else 0)
    to_infinity = mode.startswith("nearest") or (mode == "up" and not negative) or (mode == "down" and negative)
    if saturate or not to_infinity:
        return top, "overflow"
    if f.inf:
        return infinity(f, negative), "overflow"
    if f.nans:
        return nan_pattern(f, negative), "overflow"
    return top, "overflow"


def round_integer(num, den, negative, mode):
    """num/den > 0: an integer by the mode, for a magnitude of that sign."""
    low, rest = divmod(num, den)
    if rest == 0:
        return low
    if mode == "nearest-even":
        twice = 2 * rest
        return low + 1 if twice > den or (twice == den and low % 2 == 1) else low
    if mode == "nearest-away":
        return low + 1 if 2 * rest >= den else low
    if mode == "toward-zero":
        return low
    away = (mode == "up") != negative
    return low + 1 if away else low


def above(n, e, x):
    """Is n * 2^e above the Fraction x? On integers."""
    if e >= 0:
        return (n << e) * x.denominator > x.numerator
    return n * x.denominator > x.numerator << -e


def round_to(f, negative, v, mode="nearest-even", saturate=False):
    """(pattern, rounding) of the non-negative Fraction v with the sign."""
    if not f.sign and (negative or v == 0):
        return nan_pattern(f, False), "invalid"
    if v == 0:
        return encode(f, negative and f.nans != "negzero", 0, 0), "exact"
    e = floor_log2(v)
    if not f.sub and e < f.emin:
        return encode(f, False, 0, 0), "underflow"
    e = max(e, f.emin)
    # q = v * 2^(p-1-e), as num/den
    num, den, shift = v.numerator, v.denominator, f.p - 1 - e
    num, den = (num << shift, den) if shift >= 0 else (num, den << -shift)
    n = round_integer(num, den, negative, mode)
    exact = n * den == num
    if n == 2 ** f.p:
        n, e = 2 ** (f.p - 1), e + 1
    if above(n, e - f.p + 1, largest(f)):
        return overflow(f, negative, mode, saturate)
    if n < 2 ** (f.p - 1):  # subnormal or zero
        pattern = encode(f, negative and (n != 0 or f.nans != "negzero"), 0, n)
        return pattern, "exact" if exact else "underflow"
    frac = n if f.explicit else n - 2 ** (f.p - 1)
    return encode(f, negative, e + f.bias, frac), "exact" if exact else "rounded"


def convert(f, decimal, mode, saturate):
    """(pattern, rounding) of a parsed decimal, or None where the format has no place for it."""
    kind, negative, v = decimal
    if kind == "nan":
        if not f.sign:
            return nan_pattern(f, False), "invalid"
        return (nan_pattern(f, negative), "exact") if f.nans else None
    if kind == "inf":
        if not f.sign and negative:
            return nan_pattern(f, False), "invalid"
        if saturate or not f.inf:
            return overflow(f, negative, "nearest-even", saturate)
        return infinity(f, negative), "exact"
    return round_to(f, negative, abs(v), mode, saturate)


class Ratio:
    """num/den, not reduced: the candidates of the shortest search, which only rounding reads."""
    __slots__ = ("numerator", "denominator")

    def __init__(self, numerator, denominator):
        self.numerator, self.denominator = numerator, denominator

    def __eq__(self, other):
        return self.numerator * other.denominator == other.numerator * self.denominator


def reads_back_to(f, v, c):
    """Does the decimal c (a positive Fraction or Ratio) read back to the positive value v?"""
    pattern, rounding = round_to(f, False, c)
    if rounding == "overflow" or classify(f, pattern) == "nan":
        return False
    significand, scale = magnitude_parts(f, pattern)
    if scale >= 0:
        return (significand << scale) * v.denominator == v.numerator
    return significand * v.denominator == v.numerator << -scale


def floor_log10(v):
    k = (v.numerator.bit_length() - v.denominator.bit_length()) * 30103 // 100000
    while pow10(k) > v:
        k -= 1
    while pow10(k + 1) <= v:
        k += 1
    return k


def shortest(f, v):
    """The fewest significant digits reading back to v > 0; then nearest to v; then even last digit."""
    k = floor_log10(v)

    def candidates(n):
        """The multiples of 10^(lead-n+1) on either side of v that read back to v, for the leading
        place 10^lead of v and its two neighbours."""
        found = []
        for lead in (k - 1, k, k + 1):
            t = lead - n + 1
            if t >= 0:
                g = 10 ** t
                low = v.numerator // (v.denominator * g)
                pair = (Ratio(low * g, 1), Ratio((low + 1) * g, 1))
            else:
                g = 10 ** -t
                low = v.numerator * g // v.denominator
                pair = (Ratio(low, g), Ratio(low + 1, g))
            for c in pair:
                if c.numerator > 0 and reads_back_to(f, v, c):
                    found.append(Fraction(c.numerator, c.denominator))
        return found

    def digits(c):
        return len(sci(c).split("e")[0].replace(".", ""))

    lo, hi = 1, f.p * 30103 // 100000 + 3
    assert candidates(hi)
    while lo < hi:  # having a candidate with n digits only gets easier as n grows
        mid = (lo + hi) // 2
        if candidates(mid):
            hi = mid
        else:
            lo = mid + 1
    found = candidates(lo)
    fewest = min(digits(c) for c in found)
    best = [c for c in found if digits(c) == fewest]
    nearest = min(abs(c - v) for c in best)
    best = sorted({c for c in best if abs(c - v) == nearest})
    even = [c for c in best if int(sci(c).split("e")[0][-1]) % 2 == 0]
    assert len(best) == 1 or len(even) == 1, best
    return (even or best)[0]


def ulp_exponent(f, v):
    return (max(floor_log2(abs(v)), f.emin) if v != 0 else f.emin) - f.p + 1


def step(f, pattern, up):
    """The pattern of the next value up or down within the format, by adding or taking one unit; None
    past infinity, past the largest finite value without infinity, below the smallest without zero."""
    kind = classify(f, pattern)
    sign = pattern >> (f.bits - 1) if f.sign else 0
    if is_nan(kind) or kind == "invalid":
        return None
    if kind == "infinity":
        if bool(sign) != up:
            return None
        return largest_pattern(f) | (sign_bit(f) if sign else 0)
    v = value(f, pattern)
    if v == 0:
        return round_to(f, not up, pow2(f.emin - f.p + 1))[0]
    magnitude = abs(v)
    if up != bool(sign):  # away from zero
        if magnitude == largest(f):
            return infinity(f, bool(sign)) if f.inf else None
        result = magnitude + pow2(ulp_exponent(f, magnitude))
    else:
        e = floor_log2(magnitude)
        if not f.sub and e == f.emin:
            return None
        below = e - 1 if magnitude == pow2(e) and e > f.emin else e
        result = magnitude - pow2(max(below, f.emin) - f.p + 1)
        if result == 0:  # -0 where the format has it
            return encode(f, bool(sign) and f.nans != "negzero", 0, 0)
    return round_to(f, bool(sign), result)[0]


def reorder(f, pattern, order):
    b = list(pattern.to_bytes(f.nbytes, "big"))
    if order == "DCBA":
        b.reverse()
    elif order == "BADC" and f.nbytes > 1:
        b = [b[i ^ 1] for i in range(len(b))]
    elif order == "CDAB" and f.nbytes > 1:
        words = [b[i:i + 2] for i in range(0, len(b), 2)]
        b = [x for w in reversed(words) for x in w]
    return int.from_bytes(bytes(b), "big")


def defined(f, order):
    if order == "ABCD":
        return True
    return f.nbytes is not None and (order == "DCBA" or f.nbytes % 2 == 0 or f.nbytes == 1)


def hexd(value, digits):
    return f"{value:0{digits}X}"


def expected_row(f, text, pattern, rounding, decimal):
    kind = classify(f, pattern)
    sign, e, frac = fields(f, pattern)
    fd = (f.y + 3) // 4
    row = [f.name, text, hexd(pattern, f.hexdigits)]
    for order in ("ABCD", "DCBA", "BADC", "CDAB"):
        row.append(hexd(reorder(f, pattern, order), f.hexdigits) if f.nbytes and defined(f, order) else "-")
    row += [str(sign) if f.sign else "-", str(e), hexd(frac, fd) if f.y else "-", kind]
    if kind in ("quiet_nan", "signalling_nan"):
        row.append(hexd(frac & (2 ** (f.p - 2) - 1), fd))  # less the quiet bit (and x87's integer bit)
    else:
        row.append("-")
    if kind == "invalid":
        row += ["-"] * 5
    elif is_nan(kind) or kind == "infinity":
        shown_sign = sign and f.nans != "negzero"  # the sign bit alone is the NaN, not its sign
        word = ("-" if shown_sign else "") + ("inf" if kind == "infinity" else "nan")
        nd, nu = step(f, pattern, False), step(f, pattern, True)
        row += [word, word, "-" if nd is None else hexd(nd, f.hexdigits),
                "-" if nu is None else hexd(nu, f.hexdigits), "-"]
    else:
        v = value(f, pattern)
        nd, nu = step(f, pattern, False), step(f, pattern, True)
        row.append(sci(v, negative_zero=bool(sign)))
        row.append(sci(v, bool(sign)) if v == 0 else sci(shortest(f, abs(v)) * (-1 if sign else 1)))
        row.append("-" if nd is None else hexd(nd, f.hexdigits))
        row.append("-" if nu is None else hexd(nu, f.hexdigits))
        row.append(sci(pow2(ulp_exponent(f, v))))
    if decimal is None:
        row += ["-", "-"]
    else:
        dkind, _, dvalue = decimal
        row.append(rounding)
        exact_number = dkind == "number" and rounding not in ("overflow", "invalid")
        row.append(sci(value(f, pattern) - dvalue) if exact_number else "-")
    return row


# ----------------------------------------------------------------------------------------------------
# Cases

def random_pattern(rng, f):
    r = rng.random()
    if r < 0.55:
        return rng.getrandbits(f.bits)
    sign = rng.getrandbits(1)
    if r < 0.7:  # near the ends of the exponent range, where subnormals and infinities are
        e = rng.choice([0, 0, 1, 2, f.emask - 1, f.emask])
        return encode(f, sign, e, rng.getrandbits(f.y))
    specials = [0, 1, 2, 2 ** f.y - 1, 2 ** f.y, 2 ** f.y + 1,
                encode(f, 0, f.emask - 1, 2 ** f.y - 1), infinity(f, 0), infinity(f, 0) | 1,
                encode(f, 0, f.emask, 2 ** f.y - 1), encode(f, 0, f.bias, 0)]
    if f.explicit:
        specials += [2 ** 63, 2 ** 63 + 5, encode(f, 0, 7, 2 ** 62), encode(f, 0, f.emask, 0),
                     encode(f, 0, f.emask, 2 ** 62), encode(f, 0, f.emask, 3 * 2 ** 62),
                     encode(f, 0, 1, 2 ** 63), encode(f, 0, 0, 2 ** 63 - 1)]
    return specials[rng.randrange(len(specials))] | (sign_bit(f) if sign else 0)


def decimal_text(v):
    """An exact decimal text of a Fraction whose denominator divides a power of ten."""
    return sci(v) if v != 0 else "0"


def random_decimal(rng, f):
    r = rng.random()
    sign = "-" if rng.random() < 0.3 else ""
    if r < 0.35:  # a few digits anywhere in (and a little past) the range
        emax = floor_log2(largest(f))
        lowest, highest = (f.emin - f.p) * 30103 // 100000 - 2, (emax + 1) * 30103 // 100000 + 2
        digits = str(rng.randint(1, 10 ** rng.randint(1, 40)))
        point = rng.randint(0, len(digits))
        text = (digits[:point] or "0") + ("." + digits[point:] if point < len(digits) else "")
        shift = rng.randint(lowest, highest) - (point - 1)
        return f"{sign}{text}e{shift}"
    if r < 0.85:  # a midpoint between two neighbours, or just off it
        pattern = rng.getrandbits(f.bits - 1)
        if classify(f, pattern) not in ("normal", "subnormal", "zero"):
            pattern = rng.getrandbits(f.y)  # a subnormal or zero
        v = value(f, pattern)
        nu = step(f, pattern, True)
        if nu is None or classify(f, nu) == "infinity":
            upper = v + pow2(ulp_exponent(f, v))
        else:
            upper = value(f, nu)
        mid = (v + upper) / 2
        nudge = rng.choice([0, 0, 1, -1]) * Fraction(1, 10 ** (len(sci(mid)) + 3)) * mid
        return sign + decimal_text(mid + nudge)
    if r < 0.95:
        return rng.choice(["0", "-0", "0.000", "inf", "-Infinity", "NaN", "-nan", " 1.5\t", "+.5e1",
                           "1e99999", "-1e-99999", "65504", "65520", "3.4028235677973366e38",
                           "1.1754943508222875e-38", "5e-324", "2.4703282292062328e-324"])
    # a long digit string
    digits = "".join(rng.choice("0123456789") for _ in range(rng.randint(30, 400)))
    return f"{sign}0.{digits}e{rng.randint(-5, 5)}"


def run(cli, args, lines, refusals=False):
    out = subprocess.run([cli, "explain", *args], input="".join(l + "\n" for l in lines),
                         capture_output=True, text=True)
    if out.returncode not in ((0, 1) if refusals else (0,)):
        sys.exit(f"explain {' '.join(args)}: exit {out.returncode}: {out.stderr[:500]}")
    rows = out.stdout.split("\n")[:-1]
    if len(rows) != len(lines):
        sys.exit(f"explain {' '.join(args)}: {len(rows)} rows for {len(lines)} lines")
    return [r.split("\t") for r in rows]


def formats_of_shard(shard, shards):
    """The formats of one shard: the costliest first, each to the shard with the least so far. A
    format's checks cost about as many bits as its values can take, which its bias dominates."""
    cost = lambda f: f.bias + f.p + 100  # noqa: E731
    loads, owner = [0] * shards, {}
    for f in sorted(FORMATS, key=lambda f: (-cost(f), f.name)):
        at = loads.index(min(loads))
        owner[f.name] = at
        loads[at] += cost(f)
    return [f for f in FORMATS if owner[f.name] == shard]


class Answers:
    """The reference's answers in the order the checks ask for them, each under the check's label.

    Most of a run's time goes into working them out, and the test command checks two builds against the
    same cases. With QUORVEL_REFERENCE_CACHE set, a run keeps its answers in that folder under a name
    made of this script's text and the arguments that choose the cases; a later run with both the same
    reads them back instead. A label out of step with the kept ones (which only a change to the script
    could cause, and its text is in the name) stops the reading back: from there on, answers are worked
    out again."""

    def __init__(self, case_arguments):
        self.given, self.kept, self.path = [], None, None
        folder = os.environ.get("QUORVEL_REFERENCE_CACHE")
        if folder:
            with open(__file__, "rb") as script:
                name = hashlib.sha256(script.read() + repr(case_arguments).encode()).hexdigest()[:32]
            self.path = os.path.join(folder, f"explain-{name}.json")
            try:
                with open(self.path, encoding="utf-8") as kept:
                    self.kept = json.load(kept)
            except FileNotFoundError:
                pass

    def get(self, label, work_out):
        at = len(self.given)
        if self.kept is not None and at < len(self.kept) and self.kept[at][0] == label:
            answer = self.kept[at][1]
        else:
            self.kept = None
            answer = work_out()
        self.given.append([label, answer])
        return answer

    def keep(self):
        """Writes the answers for a later run, whole or not at all (a new file renamed into place)."""
        if self.path is None or self.kept is not None:
            return
        os.makedirs(os.path.dirname(self.path), exist_ok=True)
        partial = f"{self.path}.{os.getpid()}"
        with open(partial, "w", encoding="utf-8") as out:
            json.dump(self.given, out)
        os.replace(partial, self.path)


def main():
    args = sys.argv[1:]
    shard, shards = 0, 1
    if "--shard" in args:
        at = args.index("--shard")
        shard, shards = (int(x) for x in args[at + 1].split("/"))
        del args[at:at + 2]
    cli = args[0]
    count = int(args[1]) if len(args) > 1 else 60
    seed = int(args[2]) if len(args) > 2 else 20261216
    rng = random.Random(seed)
    mine = formats_of_shard(shard, shards)
    answers = Answers((count, seed, shard, shards))
    failures, checked = [], 0

    def compare(label, got, want):
        nonlocal checked
        checked += 1
        if got != want:
            diff = [f"{n}: got {g!r} want {w!r}" for n, g, w in zip(NAMES, got, want) if g != w]
            failures.append(f"{label}: " + ("; ".join(diff) if diff else f"got {got} want {want}"))

    for f in mine:
        # Each format its own random cases, whichever shard it falls to.
        rng = random.Random(f"{seed}:{f.name}")
        # Patterns, in each byte order the format allows, named explicitly.
        for order in ("ABCD", "DCBA", "BADC", "CDAB"):
            if not defined(f, order):
                continue
            patterns = [random_pattern(rng, f) for _ in range(max(1, count // 4))]
            lines = ["0x" + hexd(reorder(f, p, order) if f.nbytes else p, f.hexdigits) for p in patterns]
            for p, line, row in zip(patterns, lines, run(cli, ["--format", f.name, "--byte-order", order], lines)):
                label = f"{f.name} {order} {line}"
                compare(label, row, answers.get(label, lambda: expected_row(f, line, p, None, None)))
        # Decimals, in every mode, and saturating.
        texts = [random_decimal(rng, f) for _ in range(count)]
        for mode, saturate in [(m, False) for m in MODES] + [("nearest-even", True)]:
            args = ["--format", f.name, "--rounding", mode] + (["--saturate"] if saturate else [])
            for text, row in zip(texts, run(cli, args, texts, refusals=not f.nans)):
                label = f"{f.name} {mode}{' saturating' if saturate else ''} {text!r}"

                def work_out():
                    decimal = parse_decimal(text)
                    converted = convert(f, decimal, mode, saturate)
                    if converted is None:
                        return ["not representable"]
                    pattern, rounding = converted
                    return expected_row(f, text.replace("\t", " "), pattern, rounding, decimal)
                compare(label, row, answers.get(label, work_out))

    # Every pattern of every format of at most 8 bits.
    for f in mine:
        if f.bits <= 8:
            lines = ["0x" + hexd(p, f.hexdigits) for p in range(2 ** f.bits)]
            for p, line, row in zip(range(2 ** f.bits), lines, run(cli, ["--format", f.name], lines)):
                label = f"{f.name} {line}"
                compare(label, row, answers.get(label, lambda: expected_row(f, line, p, None, None)))

    # The checks that take no format: in the first shard only, with their own random cases.
    if shard == 0:
        rng = random.Random(f"{seed}:no format")
        # JSON: any bytes in, one valid object a line out, the same values as the row.
        lines = [bytes(rng.randrange(1, 256) for _ in range(rng.randrange(0, 12))).replace(b"\n", b" ")
                 for _ in range(count)] + [b"0x3C00", b"1.5", b"\t-0", b"nan"]
        data = b"".join(l + b"\n" for l in lines)
        json_out = subprocess.run([cli, "explain", "--json"], input=data, capture_output=True).stdout
        rows_out = subprocess.run([cli, "explain"], input=data, capture_output=True).stdout
        for line, json_line, row in zip(lines, json_out.split(b"\n"), rows_out.split(b"\n")):
            checked += 1
            try:
                obj = json.loads(json_line.decode("utf-8"))
            except (ValueError, UnicodeDecodeError) as error:
                failures.append(f"json {line!r}: {error}: {json_line!r}")
                continue
            fields = row.decode("utf-8", "replace").split("\t")
            if "format" not in obj:  # a refused line
                if list(obj) != ["input", "error"] or obj["error"] != fields[0]:
                    failures.append(f"json {line!r}: {obj} for row {fields}")
            elif list(obj) != NAMES or [obj[n] for n in NAMES[2:]] != fields[2:]:
                failures.append(f"json {line!r}: {obj} for row {fields}")
        json_lines = json_out.count(b"\n")
        if json_lines != len(lines):
            failures.append(f"json: {json_lines} lines for {len(lines)}")

        # Without --format: the digit count picks the format, a decimal is binary64.
        lines, wants = [], []
        for digits, name in DEFAULT_BY_DIGITS.items():
            f = BY_NAME[name]
            for _ in range(max(1, count // 4)):
                p = random_pattern(rng, f)
                lines.append("0X" + hexd(p, digits))
                wants.append(answers.get(f"default {lines[-1]}", lambda: expected_row(f, lines[-1], p, None, None)))
        f = BY_NAME["binary64"]
        for _ in range(max(1, count // 4)):
            text = random_decimal(rng, f)
            decimal = parse_decimal(text)
            if decimal[0] == "number":
                lines.append(text)
                wants.append(answers.get(f"default {text!r}", lambda: expected_row(
                    f, text.replace("\t", " "), *round_to(f, decimal[1], abs(decimal[2])), decimal)))
        for line, row, want in zip(lines, run(cli, [], lines), wants):
            compare(f"default {line!r}", row, want)

    answers.keep()
    for line in failures[:20]:
        print(line)
    print(f"{checked - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


NAMES = ["format", "input", "pattern", "bytes_ABCD", "bytes_DCBA", "bytes_BADC", "bytes_CDAB", "sign",
         "exponent_field", "fraction_field", "class", "payload", "exact", "shortest", "next_down", "next_up",
         "ulp", "rounding", "error"]

if __name__ == "__main__":
    sys.exit(main())
