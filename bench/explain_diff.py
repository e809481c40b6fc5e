#!/usr/bin/env python3
"""Runs one seeded mix of `quorvel-cli explain` calls through two builds and reports every call whose
standard output, standard error or exit status differs: the check that a change which must not alter
explain's output indeed alters none of it.

The mix, the same for a given seed: every named format (x87, the ML formats, binary128 to binary256
included) and random eXmY; patterns built from chosen fields (zeros, subnormals, the ends of each
binade, infinities, NaNs, x87's odd patterns) and random ones, in every byte order, with '_' and
either case; decimals of every form and length, exponents near and far past each format's range, the
exact values of patterns and the halfway points between neighbours (nudged both ways); every
--rounding mode, --saturate, --json and text; refused texts (grammar errors, wrong digit counts, bits
above the width, nan where there is no NaN, control bytes, invalid UTF-8); TEXT given as an argument
and lines on standard input (LF and CR LF); --all of the small formats; and wrong calls.

Usage: bench/explain_diff.py BASELINE_CLI CANDIDATE_CLI [--inputs N] [--seed S] [--jobs J] [--show K]
  --inputs  texts to explain besides the --all runs (default 100000)
  --seed    the generator's seed (default 2026)
  --jobs    calls run side by side (default 2)
  --show    differences printed in full (default 5)
Exit status: 0 the two agree on every call, 1 they differ somewhere, 2 a wrong call of this script.
"""

import argparse
import concurrent.futures
import random
import subprocess
import sys
from fractions import Fraction

if hasattr(sys, "set_int_max_str_digits"):
    sys.set_int_max_str_digits(0)


class Fmt:
    """A format as the generator needs it: its names, fields and bias."""

    def __init__(self, names, exponent_bits, fraction_bits, bias=None, sign=True, integer_bit=False,
                 has_nan=True):
        self.names = names
        self.e = exponent_bits
        self.f = fraction_bits
        self.bias = (1 << (exponent_bits - 1)) - 1 if bias is None else bias
        self.sign = sign
        self.integer_bit = integer_bit
        self.has_nan = has_nan
        self.bits = (1 if sign else 0) + exponent_bits + fraction_bits
        self.digits = (self.bits + 3) // 4

    @property
    def precision(self):
        return self.f if self.integer_bit else self.f + 1

    def value(self, pattern):
        """The magnitude of a pattern read as an IEEE-style number (NaN and infinity patterns too)."""
        fraction = pattern & ((1 << self.f) - 1)
        exponent = pattern >> self.f & ((1 << self.e) - 1)
        trailing = self.precision - 1
        if self.integer_bit:
            return Fraction(fraction) * Fraction(2) ** (max(exponent, 1) - self.bias - trailing)
        if exponent == 0:
            return Fraction(fraction) * Fraction(2) ** (1 - self.bias - trailing)
        return Fraction(fraction + (1 << self.f)) * Fraction(2) ** (exponent - self.bias - trailing)


def ieee(x, y, names=None):
    return Fmt(names or [f"e{x}m{y}"], x, y, has_nan=y > 0)


NAMED = [
    ieee(5, 10, ["binary16", "half", "e5m10", "HALF"]),
    ieee(8, 7, ["bfloat16", "e8m7"]),
    ieee(8, 10, ["tf32"]),
    ieee(8, 23, ["binary32", "single", "Binary32", "e8m23"]),
    ieee(11, 52, ["binary64", "double", "e11m52"]),
    Fmt(["x87"], 15, 64, integer_bit=True),
    ieee(15, 112, ["binary128", "quad"]),
    ieee(16, 143, ["binary160"]),
    ieee(17, 174, ["binary192"]),
    ieee(18, 205, ["binary224"]),
    ieee(19, 236, ["binary256", "octuple"]),
    Fmt(["e4m3fn", "float8_e4m3fn", "E4M3FN"], 4, 3, bias=7),
    Fmt(["e4m3fnuz", "float8_e4m3fnuz"], 4, 3, bias=8),
    Fmt(["e5m2fnuz", "float8_e5m2fnuz"], 5, 2, bias=16),
    Fmt(["e4m3b11fnuz", "float8_e4m3b11fnuz"], 4, 3, bias=11),
    Fmt(["e8m0fnu", "float8_e8m0fnu"], 8, 0, bias=127, sign=False),
    Fmt(["e3m2fn", "float6_e3m2fn"], 3, 2, bias=3, has_nan=False),
    Fmt(["e2m3fn", "float6_e2m3fn"], 2, 3, bias=1, has_nan=False),
    Fmt(["e2m1fn", "float4_e2m1fn"], 2, 1, bias=1, has_nan=False),
    ieee(5, 2, ["e5m2", "float8_e5m2"]),
    ieee(4, 3, ["e4m3", "float8_e4m3"]),
    ieee(3, 4, ["e3m4", "float8_e3m4"]),
]
# The formats a pattern's digit count picks without --format.
BY_DIGITS = {4: NAMED[0], 8: NAMED[3], 16: NAMED[4], 20: NAMED[5], 32: NAMED[6], 64: NAMED[10]}
ORDERS = ["ABCD", "DCBA", "BADC", "CDAB"]
ROUNDINGS = ["nearest-even", "rne", "nearest-away", "rna", "toward-zero", "rtz", "up", "rtp", "down", "rtn",
             "RTZ", "Nearest-Even"]
# Cost grows with the width: the wide formats get fewer rows.
WIDE_BITS = 128
# The system's limit on one argument's length is 128 KiB: longer texts go on standard input only.
MAX_ARGUMENT = 100000


def order_defined(fmt, order):
    if order == "ABCD":
        return True
    if fmt.bits % 8:
        return False
    n = fmt.bits // 8
    return order == "DCBA" or n == 1 or n % 2 == 0


def reorder(fmt, pattern, order):
    if order == "ABCD":
        return pattern
    data = list(pattern.to_bytes(fmt.bits // 8, "big"))
    if order == "DCBA":
        data.reverse()
    elif len(data) > 1 and order == "BADC":
        data = [data[i ^ 1] for i in range(len(data))]
    elif len(data) > 1 and order == "CDAB":
        words = [data[i:i + 2] for i in range(0, len(data), 2)]
        data = [b for word in reversed(words) for b in word]
    return int.from_bytes(bytes(data), "big")


class Generator:
    def __init__(self, seed):
        self.r = random.Random(seed)
        # Whether the call rounds a value far below the format's range to zero. Where it gives the
        # smallest value instead (rounding away from zero, or e8m0fnu, which has no zero), the error
        # of 1e-999999999 has a billion digits: texts that tiny are left out of such calls.
        self.far_below = True

    # --- patterns -----------------------------------------------------------------------------------
    def pattern(self, fmt):
        r = self.r
        if r.random() < 0.25:
            return r.getrandbits(fmt.bits)
        top_e = (1 << fmt.e) - 1
        exponent = r.choice([0, 0, 1, top_e, top_e, top_e - 1, fmt.bias, r.randrange(top_e + 1),
                             max(0, min(top_e, fmt.bias + r.randrange(-70, 71)))])
        if fmt.f == 0:
            fraction = 0
        else:
            top_f = (1 << fmt.f) - 1
            fraction = r.choice([0, 1, top_f, 1 << (fmt.f - 1), (1 << (fmt.f - 1)) | 1, r.getrandbits(fmt.f),
                                 r.getrandbits(min(fmt.f, 8)), top_f - 1, 1 << max(0, fmt.f - 2)])
            if fmt.integer_bit and r.random() < 0.7:
                fraction |= 1 << (fmt.f - 1)
        pattern = exponent << fmt.f | fraction
        if fmt.sign and r.random() < 0.5:
            pattern |= 1 << (fmt.bits - 1)
        return pattern

    def pattern_text(self, fmt, pattern, order="ABCD"):
        r = self.r
        digits = "%0*X" % (fmt.digits, reorder(fmt, pattern, order))
        if r.random() < 0.15:
            digits = digits.lower()
        if r.random() < 0.1 and len(digits) > 1:
            at = r.randrange(1, len(digits))
            digits = digits[:at] + "_" + digits[at:]
        return r.choice(["0x", "0x", "0x", "0X"]) + digits

    # --- decimals -----------------------------------------------------------------------------------
    def digits(self):
        r = self.r
        n = r.choice([1, 1, 2, 3, 5, 8, 12, 16, 17, 18, 20, 25, 36, 40, r.randrange(1, 80)])
        if r.random() < 0.02:
            n = r.randrange(200, 900)
        return str(r.randrange(1, 10)) + "".join(r.choice("0123456789") for _ in range(n - 1))

    def exponent_near(self, fmt):
        """A decimal exponent near one of the format's ends, near 0, or far past."""
        r = self.r
        top = int((fmt.bias + 1) * 0.30103)
        bottom = -int((fmt.bias + fmt.precision) * 0.30103)
        choice = r.random()
        if choice < 0.3:
            return r.randrange(-5, 6)
        if choice < 0.5:
            return top + r.randrange(-3, 4)
        if choice < 0.7:
            return bottom + r.randrange(-3, 4)
        if choice < 0.9:
            return r.randrange(bottom - 2, top + 3)
        far = r.choice([999999999, 10 ** 20, 10 ** 30 + r.randrange(10)])
        return -far if self.far_below and r.random() < 0.5 else far

    def number(self, fmt):
        r = self.r
        sign = r.choice(["", "", "", "-", "+"])
        digits = self.digits()
        exponent = self.exponent_near(fmt)
        form = r.randrange(7)
        if form == 0:
            body = f"{digits[0]}.{digits[1:]}e{exponent}" if len(digits) > 1 else f"{digits}e{exponent}"
        elif form == 1:
            body = f"{digits}E{'+' if exponent >= 0 and r.random() < 0.5 else ''}{exponent}"
        elif form == 2:  # a point somewhere in the digits, no exponent where it stays short
            at = r.randrange(len(digits) + 1)
            body = digits[:at] + "." + digits[at:]
            if abs(exponent) < 40 and r.random() < 0.5:
                body = body if body != "." else "0."
            else:
                body += f"e{exponent}"
        elif form == 3:
            body = "0." + "0" * r.randrange(0, 30) + digits
        elif form == 4:
            body = "0" * r.randrange(1, 5) + digits + "0" * r.randrange(0, 5) + f"e{exponent}"
        elif form == 5:
            body = "." + digits + f"e-{r.randrange(0, 400)}"
        else:
            body = digits + "." + f"e{exponent}"
        return sign + body

    def exact_decimal(self, value, negative):
        """A fraction whose denominator is a power of two as an exact decimal: digits then e-k."""
        num, den = value.numerator, value.denominator
        k = den.bit_length() - 1
        assert den == 1 << k
        text = f"{num * 5 ** k}e-{k}" if k else str(num)
        return ("-" if negative else "") + text

    def near_value(self, fmt):
        """The exact value of a finite pattern, or the halfway point to its neighbour, maybe nudged."""
        r = self.r
        if fmt.bits > WIDE_BITS or fmt.e > 15:  # exact values of 80,000 digits and more: near 1 only
            exponent = fmt.bias + r.randrange(-40, 41)
        else:
            exponent = r.randrange(0, (1 << fmt.e) - 1) if r.random() < 0.7 else r.choice([0, 1, (1 << fmt.e) - 2])
        fraction = r.getrandbits(fmt.f) if fmt.f else 0
        pattern = exponent << fmt.f | fraction
        if fmt.integer_bit:
            pattern |= 1 << (fmt.f - 1)
        value = fmt.value(pattern)
        if r.random() < 0.6:
            step = fmt.value(pattern + 1) - value if fraction + 1 < (1 << fmt.f) or fmt.f == 0 else None
            if step is None or step <= 0:
                step = Fraction(2) ** (max(exponent, 1) - fmt.bias - (fmt.precision - 1))
            value += step / 2
            nudge = r.random()
            if nudge < 0.25:
                value += step / (1 << 40)
            elif nudge < 0.5:
                value -= step / (1 << 40)
        return self.exact_decimal(value, fmt.sign and r.random() < 0.4 or (not fmt.sign and r.random() < 0.05))

    SPECIALS = ["inf", "-inf", "+inf", "Infinity", "-INFINITY", "nan", "-nan", "NaN", "+NAN", "0", "-0", "+0",
                "0.0", "-0.000e-5", ".0", "0.", "0e999999999999999999999", "1e999999999", "-1e999999999",
                "1.5e99999999999999999999999999999", "1", "-1", "0.1", "3", "448", "500", "-500", "6", "7",
                "1e-9", "-1e-9", "65504", "65520", "65519.99", "3.4028235e38", "1.7976931348623157e308",
                "1.7976931348623159e308", "4.9406564584124654e-324", "2.4703282292062327e-324",
                "2.4703282292062328e-324", "1.00000000000000011102230246251565404236316680908203125"]

    FAR_BELOW = ["1e-999999999", "-2.5e-999999999", "1e-99999999999999999999999999999",
                 "0.0001e-99999999999999999999999999996", "1000e-100000000000000000000000000002"]

    def decimal(self, fmt):
        r = self.r
        choice = r.random()
        if choice < 0.45:
            text = self.number(fmt)
        elif choice < 0.8:
            text = self.near_value(fmt)
        else:
            text = r.choice(self.SPECIALS + (self.FAR_BELOW if self.far_below else []))
        if r.random() < 0.08:
            text = r.choice([" ", "\t", "  ", " \t"]) + text
        if r.random() < 0.08:
            text += r.choice([" ", "\t", "  ", "\t "])
        return text

    # --- refused texts ------------------------------------------------------------------------------
    def refused(self, fmt):
        r = self.r
        choice = r.randrange(12)
        if choice == 0:
            return r.choice(["", " ", "\t", "abc", "1.2.3", "1e", "1e+", "--1", "1_000", "1,5", "1d2", "infinit",
                             "nan(1)", "\v1", "1 2", "0x", "0X_", "+", "-", ".", "e5", "+.e1", "1.5e5.5", "0x1.8p0",
                             "infinityy", "nana", "- 1", "1e--5", "\"\\"])
        if choice == 1:  # a wrong count of digits
            n = fmt.digits + r.choice([-1, 1, 2, -2, 5])
            return "0x" + "".join(r.choice("0123456789ABCDEF") for _ in range(max(n, 0)))
        if choice == 2:  # a byte that is no hex digit
            text = self.pattern_text(fmt, self.pattern(fmt))
            at = r.randrange(2, len(text) + 1)
            return text[:at] + r.choice("GgXx.+- z\t") + text[at:]
        if choice == 3 and fmt.bits % 4:  # bits above the width
            return "0x%0*X" % (fmt.digits, r.randrange(1 << fmt.bits, 1 << (4 * fmt.digits)))
        if choice == 4:
            return r.choice(["nan", "-nan", "NaN"])  # refused where the format has no NaN
        if choice == 5:  # control bytes, quotes, backslashes and invalid UTF-8
            pieces = ["\x01", "\x1f", "\x7f", "\"", "\\", "\xff", "\xc3\xa9", "\xc0\xaf", "\xed\xa0\x80", "\xe2\x82",
                      "\xf4\x90\x80\x80", "\xf0\x9f\x98\x80", "1", "e", "\x08", "\x0c", "\x1b[2J"]
            return "".join(r.choice(pieces) for _ in range(r.randrange(1, 6)))
        if choice == 6:
            return "".join(chr(r.randrange(1, 256)) for _ in range(r.randrange(1, 12)))
        if choice == 7:  # blanks around a pattern
            return r.choice([" ", "\t"]) + self.pattern_text(fmt, self.pattern(fmt))
        if choice == 8:
            return self.pattern_text(fmt, self.pattern(fmt)) + r.choice([" ", "\t"])
        if choice == 9:
            return self.number(fmt) + r.choice(["x", ".", "e", "e+", " 1", "_", "f"])
        if choice == 10:
            return "0x" + "0" * 65
        return r.choice(["1e", ".e5", "1.e", "--0", "++1", "inf1", "1inf"])

    def text(self, fmt, order):
        r = self.r
        choice = r.random()
        if choice < 0.45:
            return self.pattern_text(fmt, self.pattern(fmt), order)
        if choice < 0.9:
            return self.decimal(fmt)
        return self.refused(fmt)

    # --- calls --------------------------------------------------------------------------------------
    def options(self, fmt, given):
        """Options for a call, in a random order, and the byte order they give; `given`: whether
        --format is written (else the digit count decides)."""
        r = self.r
        groups = []
        order = "ABCD"
        if given:
            name = r.choice(fmt.names)
            groups.append([f"--format={name}"] if r.random() < 0.2 else ["--format", name])
            if r.random() < 0.5:
                order = r.choice([o for o in ORDERS if order_defined(fmt, o)])
                groups.append(["--byte-order", order if r.random() < 0.8 else order.lower()])
        elif r.random() < 0.3:
            order = r.choice(ORDERS)
            groups.append(["--byte-order", order])
        rounding = "nearest-even"
        if r.random() < 0.7:
            rounding = r.choice(ROUNDINGS)
            groups.append(["--rounding", rounding])
        self.far_below = fmt.sign and rounding.lower() in ("nearest-even", "rne", "nearest-away", "rna",
                                                            "toward-zero", "rtz")
        if r.random() < 0.3:
            groups.append(["--saturate"])
        if r.random() < 0.35:
            groups.append(["--json"])
        if r.random() < 0.05:
            groups.append(["--line-buffered"])
        r.shuffle(groups)
        return [word for group in groups for word in group], order

    def random_ieee(self):
        r = self.r
        x = r.randrange(2, 20)
        y = r.randrange(0, min(256 - 1 - x, 60) + 1) if r.random() < 0.8 else r.randrange(0, 256 - x)
        return ieee(x, y)

    def format_for_call(self):
        r = self.r
        if r.random() < 0.12:
            return self.random_ieee(), True
        if r.random() < 0.12:
            return r.choice(list(BY_DIGITS.values())), False
        return r.choice(NAMED), True


def make_calls(gen, inputs):
    """[(argv after the binary, standard input bytes, texts explained)]"""
    r = gen.r
    calls = []
    made = 0
    one_share = inputs // 20  # texts given as an argument, a process each
    while made < inputs - one_share:
        fmt, given = gen.format_for_call()
        options, order = gen.options(fmt, given)
        wide = fmt.bits > WIDE_BITS or (not given and fmt.digits >= 32)
        count = r.randrange(5, 40) if wide else r.randrange(50, 500)
        count = min(count, inputs - one_share - made)
        lines = []
        for _ in range(count):
            if given:
                text = gen.text(fmt, order)
            else:
                which = r.choice(list(BY_DIGITS.values()))
                text = gen.text(which, order) if r.random() < 0.5 else gen.decimal(NAMED[4])
            lines.append(text.encode("latin-1"))
        ends = b"\r\n" if r.random() < 0.1 else b"\n"
        data = ends.join(lines) + (ends if r.random() < 0.9 else b"")
        if r.random() < 0.03:
            data = data.replace(b"\n", b"\x00", 1)  # a NUL byte inside a line
        calls.append((["explain"] + options, data, count))
        made += count
    for _ in range(one_share):
        fmt, given = gen.format_for_call()
        options, order = gen.options(fmt, given)
        text = gen.text(fmt if given else r.choice(list(BY_DIGITS.values())), order).replace("\x00", "")
        while len(text) > MAX_ARGUMENT:
            text = gen.text(fmt if given else r.choice(list(BY_DIGITS.values())), order).replace("\x00", "")
        words = ["--", text] if text.startswith("-") or r.random() < 0.2 else [text]
        calls.append((["explain"] + options + words, b"", 1))
    return calls


def all_calls(gen):
    """--all of the small formats, in every byte order they have and both output forms."""
    calls = []
    for fmt in NAMED + [ieee(2, 0), ieee(3, 1), ieee(6, 1), ieee(7, 8)]:
        if fmt.bits > 16:
            continue
        forms = [[], ["--json"]] if fmt.bits <= 8 else [[]]
        for form in forms:
            for order in ORDERS:
                if not order_defined(fmt, order) or (fmt.bits > 8 and order not in ("ABCD", "DCBA")):
                    continue
                options = ["--format", fmt.names[0], "--all"] + form
                if order != "ABCD":
                    options += ["--byte-order", order]
                calls.append((["explain"] + options, b"", 1 << fmt.bits))
    return calls


WRONG_CALLS = [
    ["explain", "--format", "binary33", "1"], ["explain", "--format", "e20m3", "1"], ["explain", "--format"],
    ["explain", "--byte-order", "ADCB", "1"], ["explain", "--rounding", "nearest", "1"],
    ["explain", "--format", "e8m15", "--byte-order", "BADC", "1"], ["explain", "--format", "tf32", "--byte-order",
                                                                      "DCBA", "0x1"],
    ["explain", "--all"], ["explain", "--all", "--format", "binary32"], ["explain", "--all", "--format", "e4m3", "1"],
    ["explain", "1", "2"], ["explain", "--decimals", "2", "1"], ["explain", "--help"], ["explain", "-x"],
    ["explain", "--json=1", "1"], ["explain", "--format", "float8_e5m3", "1"], ["explain", "--format", "E05M2", "1"],
]


def run(cli, argv, data):
    done = subprocess.run([cli] + argv, input=data, capture_output=True, timeout=600)
    return done.returncode, done.stdout, done.stderr


def first_difference(a, b):
    lines_a, lines_b = a.split(b"\n"), b.split(b"\n")
    for i, (x, y) in enumerate(zip(lines_a, lines_b)):
        if x != y:
            return f"line {i + 1}:\n  baseline  {x[:300]!r}\n  candidate {y[:300]!r}"
    return f"{len(lines_a)} lines against {len(lines_b)}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("baseline")
    parser.add_argument("candidate")
    parser.add_argument("--inputs", type=int, default=100000)
    parser.add_argument("--seed", type=int, default=2026)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--show", type=int, default=5)
    args = parser.parse_args()
    if args.inputs < 20:
        parser.error("--inputs must be at least 20")

    gen = Generator(args.seed)
    calls = make_calls(gen, args.inputs) + all_calls(gen) + [(argv, b"1\n", 1) for argv in WRONG_CALLS]

    def compare(call):
        argv, data, _ = call
        return run(args.baseline, argv, data), run(args.candidate, argv, data)

    differences = []
    statuses = {}
    texts = rows_all = same = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for call, (a, b) in zip(calls, pool.map(compare, calls)):
            argv, data, count = call
            if "--all" in argv:
                rows_all += count
            else:
                texts += count
            statuses[a[0]] = statuses.get(a[0], 0) + 1
            if a == b:
                same += 1
            else:
                differences.append((call, a, b))

    print(f"explain_diff: seed {args.seed}: {len(calls)} calls, {texts} texts and {rows_all} --all rows")
    print("  baseline exit statuses: " + ", ".join(f"{s}: {n} calls" for s, n in sorted(statuses.items())))
    print(f"  identical output, errors and status: {same} calls; different: {len(differences)}")
    for (argv, data, _), a, b in differences[:args.show]:
        print(f"\n{' '.join(argv)}  (stdin {len(data)} bytes)")
        if a[0] != b[0]:
            print(f"  status {a[0]} against {b[0]}")
        if a[1] != b[1]:
            print("  stdout " + first_difference(a[1], b[1]))
        if a[2] != b[2]:
            print("  stderr " + first_difference(a[2], b[2]))
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
