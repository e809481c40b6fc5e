#!/usr/bin/env python3
"""The decimal formats against Python's decimal module, a reference written by others.

Random decimal texts go into decimal32, decimal64 and decimal128 in each of the five rounding modes,
through the program decimal_rows (one line in, one row out); Python's decimal module, in a context of
the format's precision, Emax, Emin and clamp=1, says what each gives: the scientific string of the
datum (coefficient and exponent, so the quantum too), what happened (from its flags), the exact value,
the error of the rounding (exact subtraction), and nextDown and nextUp. The patterns themselves are
checked against Intel's library and the decTest files; here the values are, in every mode, including
where Intel's library errs.

Usage: decimal_python_reference.py DECIMAL_ROWS [TEXTS_PER_FORMAT_AND_MODE]
"""
import decimal
import random
import subprocess
import sys
from decimal import Context, Decimal

FORMATS = [("decimal32", 7, 96), ("decimal64", 16, 384), ("decimal128", 34, 6144)]
MODES = [
    ("nearest-even", decimal.ROUND_HALF_EVEN),
    ("nearest-away", decimal.ROUND_HALF_UP),
    ("toward-zero", decimal.ROUND_DOWN),
    ("up", decimal.ROUND_CEILING),
    ("down", decimal.ROUND_FLOOR),
]


def random_text(rng, p, emax):
    """A decimal text: digits from one to well past p (runs of 9s, ties, zeros), any point, an
    exponent anywhere in the range or past its ends; now and then an infinity or a NaN."""
    kind = rng.randrange(40)
    sign = rng.choice(["", "-", "+"])
    if kind == 0:
        return sign + rng.choice(["inf", "Infinity", "INF"])
    if kind == 1:
        payload = "".join(rng.choice("0123456789") for _ in range(rng.randrange(p + 2)))
        return sign + rng.choice(["nan", "NaN", "snan", "sNaN"]) + payload
    choice = rng.randrange(10)
    n = 1 + rng.randrange(p) if choice < 6 else p + 1 + rng.randrange(4) if choice < 9 else p + 5 + rng.randrange(40)
    style = rng.randrange(8)
    digits = []
    for i in range(n):
        d = rng.choice("0123456789")
        if style == 0:
            d = "9"
        elif style == 1 and i >= p:
            d = "5" if i == p else "0"
        elif style == 2 and i >= p:
            d = "5" if i == p else "1" if i == n - 1 else "0"
        elif style == 3 and i > 0 and rng.randrange(3):
            d = "0"
        digits.append(d)
    if rng.randrange(20) == 0:
        digits = ["0"] * n
    digits = "".join(digits)
    least = -(emax + p - 2)
    region = rng.randrange(5)
    exponent = [
        lambda: emax - 3 + rng.randrange(6),
        lambda: least - p - 3 + rng.randrange(p + 10),
        lambda: 1 - emax - 3 + rng.randrange(6),
        lambda: least - p - 10 + rng.randrange(emax - least + p + 20),
        lambda: rng.randrange(41) - 20,
    ][region]()
    point = 1 + rng.randrange(n)
    text = sign + digits[:point]
    if point < n or rng.randrange(4) == 0:
        text += "." + digits[point:]
    return text + rng.choice(["E", "e"]) + ("+" if exponent >= 0 and rng.randrange(2) else "") + str(exponent)


def exact_text(d):
    """[-]D[.DDD]e[-]N without trailing zeros, 0, -0, inf, -inf, nan, -nan: how Quorvel writes values."""
    sign = "-" if d.is_signed() else ""
    if d.is_nan():
        return sign + "nan"
    if d.is_infinite():
        return sign + "inf"
    t = d.as_tuple()
    digits = "".join(map(str, t.digits)).lstrip("0")
    if not digits:
        return sign + "0"
    exponent = t.exponent + len(digits) - 1
    digits = digits.rstrip("0")
    return sign + digits[0] + ("." + digits[1:] if len(digits) > 1 else "") + "e" + str(exponent)


def rounding_of(flags):
    if flags[decimal.InvalidOperation]:
        return "invalid"
    if flags[decimal.Overflow]:
        return "overflow"
    if flags[decimal.Underflow]:
        return "underflow"
    if flags[decimal.Inexact]:
        return "rounded"
    if flags[decimal.Clamped]:
        return "clamped"
    return "exact"


def expected_row(text, p, emax, rounding):
    context = Context(prec=p, Emax=emax, Emin=1 - emax, clamp=1, rounding=rounding, traps=[])
    result = context.create_decimal(text)
    how = rounding_of(context.flags)
    error = "-"
    written = Decimal(text)  # exact
    if written.is_finite() and how != "overflow":
        span = abs(result.adjusted() - written.as_tuple().exponent) + len(written.as_tuple().digits) + p + 10
        exact = Context(prec=span, Emax=decimal.MAX_EMAX, Emin=decimal.MIN_EMIN, traps=[])
        difference = exact.subtract(result, written)
        assert not exact.flags[decimal.Inexact], text
        error = "0" if difference.is_zero() else exact_text(difference)

    def neighbour(step):
        if result.is_nan():
            return "-"
        n = step(result)
        # Past infinity, IEEE gives back the infinity: no next value, as for the binary formats.
        if n.is_infinite() and result.is_infinite() and n == result:
            return "-"
        return str(n)

    next_context = Context(prec=p, Emax=emax, Emin=1 - emax, clamp=1, traps=[])
    return [str(result), how, exact_text(result), error, neighbour(next_context.next_minus),
            neighbour(next_context.next_plus)]


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    rows_program = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 4000
    rng = random.Random(5122)
    cases = []
    for name, p, emax in FORMATS:
        for mode, rounding in MODES:
            for _ in range(count):
                cases.append((name, p, emax, mode, rounding, random_text(rng, p, emax)))
    given = "".join(f"{name} {mode} {text}\n" for name, _, _, mode, _, text in cases)
    run = subprocess.run([rows_program], input=given, capture_output=True, text=True, check=False)
    if run.returncode != 0:
        print(f"{rows_program} failed with status {run.returncode}: {run.stderr}")
        return 1
    rows = run.stdout.split("\n")
    if len(rows) != len(cases) + 1 or rows[-1] != "":
        print(f"{len(rows) - 1} rows for {len(cases)} texts")
        return 1
    fields = ["scientific", "rounding", "exact", "error", "next_down", "next_up"]
    failures = 0
    checked = {}
    for (name, p, emax, mode, rounding, text), row in zip(cases, rows):
        parts = row.split("\t")  # pattern, rounding, scientific, exact, error, next down, next up
        got = [parts[2], parts[1]] + parts[3:] if len(parts) == 7 else [row]
        want = expected_row(text, p, emax, rounding)
        checked[name] = checked.get(name, 0) + 1
        if got != want:
            failures += 1
            if failures <= 20:
                differ = [f"{f}: {g!r} against {w!r}" for f, g, w in zip(fields, got, want) if g != w]
                print(f"{name} {mode} {text}: " + ("; ".join(differ) if differ else f"row {row!r}"))
    for name, n in checked.items():
        print(f"{name}: {n} texts in 5 modes against Python's decimal module")
    print(f"{failures} differ")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
