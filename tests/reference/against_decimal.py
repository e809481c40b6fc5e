#!/usr/bin/env python3
"""quorvel-cli against a slow, independent reference built on Python's exact decimal arithmetic.

Random double patterns go through `double-to-float` at several decimal counts, random decimal texts
through `to-hex`, random single patterns through `single-to-float`, and all three kinds through the
three layouts of `batch`. The reference takes the exact value of
each double (decimal.Decimal of a float is exact), rounds it to 17 significant digits half away from zero,
then to the printed places half away from zero; it shares no code with the program.

Usage: against_decimal.py PATH/TO/quorvel-cli [COUNT] [SEED]
"""
import decimal
import math
import os
import random
import re
import struct
import subprocess
import sys
import tempfile

decimal.getcontext().prec = 2000
D = decimal.Decimal


def double_of(pattern):
    return struct.unpack(">d", pattern.to_bytes(8, "big"))[0]


def pattern_of(value):
    return int.from_bytes(struct.pack(">d", value), "big")


def single_pattern_of(value):
    """binary32 pattern of a double, rounded once to nearest even (NaNs are not asked for here)."""
    try:
        return int.from_bytes(struct.pack(">f", value), "big")
    except OverflowError:  # rounds beyond the largest single
        return 0xFF800000 if value < 0 else 0x7F800000


def seventeen_digits(value):
    """The exact value rounded to 17 significant digits, half away from zero, as a Decimal."""
    exact = D(value)
    if exact == 0:
        return D(0)
    exponent = exact.adjusted() - 16
    return exact.quantize(D(1).scaleb(exponent), rounding=decimal.ROUND_HALF_UP)


def special_digits(pattern):
    negative = pattern >> 63 == 1
    if pattern & 0x000FFFFFFFFFFFFF == 0:
        text = "1#INF"
    else:
        text = "1#IND" if pattern | 0x0008000000000000 == 0xFFF8000000000000 else "1#QNAN"
    return negative, text


def round_letters(text, places):
    """Rounds a special digit text by its next character, as the printed forms do."""
    taken = list(text[:places].ljust(places, "0"))
    if places < len(text) and text[places] >= "5":
        i = places - 1
        while i >= 0 and taken[i] == "9":
            taken[i] = "0"
            i -= 1
        if i >= 0:
            taken[i] = chr(ord(taken[i]) + 1)
        else:
            taken.insert(0, "1")
    return "".join(taken)


def fixed(pattern, decimals):
    value = double_of(pattern)
    if math.isinf(value) or math.isnan(value):
        negative, text = special_digits(pattern)
        rounded = round_letters(text, decimals + 1)
        body = rounded[0] + ("." + rounded[1:] if decimals > 0 else "")
        return ("-" if negative else "") + body
    digits = seventeen_digits(value)
    quantum = D(1).scaleb(-decimals)
    rounded = abs(digits).quantize(quantum, rounding=decimal.ROUND_HALF_UP)
    body = format(rounded, "f")
    return ("-" if value < 0 else "") + body


def scientific(pattern):
    value = double_of(pattern)
    if math.isinf(value) or math.isnan(value):
        negative, text = special_digits(pattern)
        rounded = round_letters(text, 7)
        return ("-" if negative else "") + rounded[0] + "." + rounded[1:7] + "E+000"
    digits = seventeen_digits(value)
    if digits == 0:
        return "0.000000E+000"
    magnitude = abs(digits)
    exponent = magnitude.adjusted()
    mantissa = magnitude.scaleb(-exponent).quantize(D("0.000001"), rounding=decimal.ROUND_HALF_UP)
    if mantissa >= 10:
        mantissa = (mantissa / 10).quantize(D("0.000001"), rounding=decimal.ROUND_HALF_UP)
        exponent += 1
    sign = "-" if exponent < 0 else "+"
    return ("-" if value < 0 else "") + f"{mantissa}E{sign}{abs(exponent):03d}"


def widen(single):
    if single & 0x7F800000 == 0x7F800000 and single & 0x007FFFFF:
        return ((single & 0x80000000) << 32) | 0x7FF8000000000000 | ((single & 0x007FFFFF) << 29)
    return pattern_of(struct.unpack(">f", single.to_bytes(4, "big"))[0])


def leading_number(text):
    """What a decimal parse reads from a printed text: its leading sign, digits and point."""
    match = re.match(r"-?\d+\.?\d*", text)
    return float(match.group(0))


def narrow(pattern):
    """binary32 pattern of a double pattern; a NaN keeps its sign and top payload and becomes quiet."""
    if pattern & 0x7FF0000000000000 == 0x7FF0000000000000 and pattern & 0x000FFFFFFFFFFFFF:
        return ((pattern >> 32) & 0x80000000) | 0x7FC00000 | ((pattern & 0x000FFFFFFFFFFFFF) >> 29)
    return single_pattern_of(double_of(pattern))


def check_batch(cli, rng, count, failures):
    """The batch routine's three layouts through `quorvel-cli batch`, line by line."""
    with tempfile.TemporaryDirectory() as folder:
        def convert(direction, precision, decimals, lines):
            source, target = os.path.join(folder, "in.txt"), os.path.join(folder, "out.txt")
            with open(source, "w") as f:
                f.write("".join(line + "\n" for line in lines))
            subprocess.run([cli, "batch", direction, source, target, str(decimals), precision],
                           stdout=subprocess.DEVNULL, check=True)
            with open(target, "rb") as f:
                written = f.read().decode().split("\r\n")[:-1]
            if len(written) != len(lines):
                failures.append(f"batch {direction} {precision}: {len(written)} lines for {len(lines)}")
            return written

        texts = [random_decimal_text(rng) for _ in range(count)]
        for decimals in (9, 0):
            for text, line in zip(texts, convert("0", "0", decimals, texts)):
                value = float(text)
                p = pattern_of(value)
                want = f";\t\t{fixed(p, decimals)};\t\t{p:016x};\t\t{single_pattern_of(value):08x};"
                if line != want:
                    failures.append(f"batch 0 {decimals} {text}: got {line!r}, want {want!r}")
        singles = [rng.getrandbits(32) for _ in range(count)]
        for single, line in zip(singles, convert("1", "0", 9, [f"{s:08X}" for s in singles])):
            want = f"{single:08X};\t\t{fixed(widen(single), 9)}"
            if line != want:
                failures.append(f"batch 1 single {single:08X}: got {line!r}, want {want!r}")
        patterns = [random_pattern(rng) for _ in range(count)]
        for p, line in zip(patterns, convert("1", "1", 9, [f"{p:016X}" for p in patterns])):
            value_text = fixed(p, 9)
            want = f"{p:016X};\t\t{value_text};\t\t{narrow(p):08x};\t\t{value_text}"
            if line != want:
                failures.append(f"batch 1 double {p:016X}: got {line!r}, want {want!r}")
    return 4 * count


def random_decimal_text(rng):
    mantissa = str(rng.randint(0, 10**rng.randint(1, 25)))
    point = rng.randint(0, len(mantissa))
    return (("-" if rng.random() < 0.3 else "") + mantissa[:point] + "." + mantissa[point:] +
            (f"e{rng.randint(-330, 310)}" if rng.random() < 0.5 else ""))


def run(cli, args, lines):
    out = subprocess.run([cli, *args], input="\n".join(lines) + "\n", capture_output=True, text=True, check=True)
    rows = out.stdout.splitlines()
    if len(rows) != len(lines):
        sys.exit(f"{' '.join(args)}: {len(rows)} rows for {len(lines)} lines")
    return rows


def random_pattern(rng):
    kind = rng.random()
    if kind < 0.6:
        return rng.getrandbits(64)
    if kind < 0.8:  # short decimals: close to few-digit values, where half-way cases live
        text = f"{rng.randint(1, 99999)}e{rng.randint(-30, 30)}"
        return pattern_of(float(text)) | (rng.getrandbits(1) << 63)
    if kind < 0.9:  # exact ties at the 18th digit: 16 integer digits and a quarter
        return pattern_of(rng.randrange(10**15, 2**51) + rng.choice([0.25, 0.75]))
    return rng.choice([0, 1 << 63, 1, 0x7FF0000000000000, 0xFFF8000000000000, 0x7FF0000000000001,
                       0x7FEFFFFFFFFFFFFF, 0x0010000000000000]) ^ rng.getrandbits(2)


def main():
    cli = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 20000
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 20261216)
    failures = []

    patterns = [random_pattern(rng) for _ in range(count)]
    for decimals in (0, 2, 9, 17, 25):
        rows = run(cli, ["double-to-float", "--decimals", str(decimals)], [f"{p:016X}" for p in patterns])
        for p, row in zip(patterns, rows):
            got_fixed, got_scientific, got_single = row.split("\t")
            want_fixed = fixed(p, decimals)
            want_single = f"{single_pattern_of(leading_number(want_fixed)):08X}"
            want = (want_fixed, scientific(p), want_single)
            if (got_fixed, got_scientific, got_single) != want:
                failures.append(f"double-to-float --decimals {decimals} {p:016X}: got {row!r}, want {want}")

    texts = [random_decimal_text(rng) for _ in range(count)]
    for text, row in zip(texts, run(cli, ["to-hex"], texts)):
        value = float(text)
        p = pattern_of(value)
        want = (f"{p:016X}", f"{single_pattern_of(value):08X}", scientific(p))
        if tuple(row.split("\t")) != want:
            failures.append(f"to-hex {text}: got {row!r}, want {want}")

    singles = [rng.getrandbits(32) for _ in range(count)]
    for single, row in zip(singles, run(cli, ["single-to-float"], [f"{s:08X}" for s in singles])):
        p = widen(single)
        want = (f"{p:016X}", fixed(p, 9), scientific(p))
        if tuple(row.split("\t")) != want:
            failures.append(f"single-to-float {single:08X}: got {row!r}, want {want}")

    checked = count * 7 + check_batch(cli, rng, count // 4, failures)
    for line in failures[:20]:
        print(line)
    print(f"{checked - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
