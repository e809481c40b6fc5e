// The formats module against LLVM's APFloat, a reference written by others: every pattern of every
// format APFloat and Quorvel share of at most 16 bits (class, exact value, shortest digits, neighbours),
// and random decimals in each of the five rounding modes (pattern and what happened). APFloat 19 knows
// neither e8m0fnu nor e3m4; the Python reference covers those.
//
// Where this program's rules and APFloat's differ, the rules hold; each such place is skipped here by
// name, with the reason:
//  - A step from the largest finite value of a format without infinity: APFloat steps into the NaN
//    (e4m3fn 7E -> 7F, e4m3fnuz 7F -> 80), or without a NaN stays (e2m1fn 7 -> 7); here there is no
//    next value ('-').
//  - inf and nan into a format with neither (e2m1fn): APFloat gives 0; here inf is an overflow to the
//    largest finite value and nan is refused.
//  - Overflow that ends at the largest finite value (a directed mode, or a format with neither infinity
//    nor NaN): APFloat reports only "inexact"; here it is an overflow, as IEEE 754 7.4 says.
//  - Under a directed mode APFloat reads some long, exactly representable decimals as inexact and
//    rounds them a unit down (the full decimal of binary32 1C120000 under toward-zero gives 1C11FFFF):
//    an exact value is exact. Such a text is checked for being exact here instead.
#include <llvm/ADT/APFloat.h>
#include <llvm/ADT/APInt.h>
#include <llvm/ADT/SmallString.h>
#include <llvm/Support/Error.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "formats/decimal_to_pattern.h"
#include "formats/explanation.h"
#include "formats/format_model.h"
#include "formats/pattern_to_decimal.h"
#include "formats/read_text.h"

namespace {

namespace qf = quorvel::formats;
using llvm::APFloat;

struct Pair {
  const char* name;
  qf::Format format;
  const llvm::fltSemantics& (*semantics)();
};

const Pair kPairs[] = {
    {"binary16", qf::kBinary16, &APFloat::IEEEhalf},
    {"bfloat16", qf::kBfloat16, &APFloat::BFloat},
    {"e5m2", qf::Ieee(5, 2), &APFloat::Float8E5M2},
    {"e4m3", qf::Ieee(4, 3), &APFloat::Float8E4M3},
    {"e4m3fn", qf::kE4M3Fn, &APFloat::Float8E4M3FN},
    {"e4m3fnuz", qf::kE4M3Fnuz, &APFloat::Float8E4M3FNUZ},
    {"e5m2fnuz", qf::kE5M2Fnuz, &APFloat::Float8E5M2FNUZ},
    {"e4m3b11fnuz", qf::kE4M3B11Fnuz, &APFloat::Float8E4M3B11FNUZ},
    {"e3m2fn", qf::kE3M2Fn, &APFloat::Float6E3M2FN},
    {"e2m3fn", qf::kE2M3Fn, &APFloat::Float6E2M3FN},
    {"e2m1fn", qf::kE2M1Fn, &APFloat::Float4E2M1FN},
    {"tf32", qf::kTf32, &APFloat::FloatTF32},
    {"binary32", qf::kBinary32, &APFloat::IEEEsingle},
    {"binary64", qf::kBinary64, &APFloat::IEEEdouble},
};

int failures = 0;
long checked = 0;

void Fail(const std::string& what) {
  if (++failures <= 40) std::printf("%s\n", what.c_str());
}

std::uint64_t Bits(const APFloat& f) { return f.bitcastToAPInt().getZExtValue(); }
std::string Hex(const qf::Format& f, std::uint64_t bits) { return qf::HexText(bits, f); }

// Reads `text` in APFloat under `mode`: the pattern and its status.
std::pair<std::uint64_t, unsigned> Read(const Pair& pair, const std::string& text, llvm::RoundingMode mode) {
  APFloat f(pair.semantics());
  llvm::Expected<APFloat::opStatus> status = f.convertFromString(text, mode);
  if (!status) {
    llvm::consumeError(status.takeError());
    Fail(std::string(pair.name) + ": APFloat cannot read " + text.substr(0, 80));
    return {0, 0};
  }
  return {Bits(f), static_cast<unsigned>(*status)};
}

bool IsLargestFinite(const qf::Format& f, std::uint64_t bits) {
  return qf::Pattern{bits & ~(std::uint64_t{1} << (f.total_bits() - 1))} == qf::detail::LargestOrdinal(f);
}

void CheckPattern(const Pair& pair, std::uint64_t bits) {
  const qf::Format& f = pair.format;
  const std::string where = std::string(pair.name) + " " + Hex(f, bits);
  const APFloat a(pair.semantics(), llvm::APInt(static_cast<unsigned>(f.total_bits()), bits));
  const qf::Fields fields = qf::Decode(f, bits);
  ++checked;
  // Class.
  const bool nan = qf::IsNaN(fields.kind);
  if (nan != a.isNaN()) Fail(where + ": NaN " + std::to_string(nan));
  if ((fields.kind == qf::Class::kInfinity) != a.isInfinity()) Fail(where + ": infinity");
  if ((fields.kind == qf::Class::kZero) != a.isZero()) Fail(where + ": zero");
  if ((fields.kind == qf::Class::kSubnormal) != a.isDenormal()) Fail(where + ": subnormal");
  if (nan || fields.kind == qf::Class::kInfinity) return;
  // The exact text reads back exactly, the shortest reads back, under nearest-even.
  const std::string exact = qf::ExactText(f, bits).value();
  const auto [exact_bits, exact_status] = Read(pair, exact, llvm::RoundingMode::NearestTiesToEven);
  // (APFloat may flag a long exact text inexact: the bits are what is compared.)
  static_cast<void>(exact_status);
  if (exact_bits != bits) Fail(where + ": exact " + exact + " reads as " + Hex(f, exact_bits));
  const std::string shortest = qf::ShortestText(f, bits).value();
  if (Read(pair, shortest, llvm::RoundingMode::NearestTiesToEven).first != bits) Fail(where + ": shortest " + shortest);
  // Neighbours.
  for (const bool down : {false, true}) {
    const std::optional<qf::Pattern> ours = down ? qf::NextDown(f, bits) : qf::NextUp(f, bits);
    APFloat next = a;
    next.next(down);
    const bool away = fields.negative == down;
    if (!ours) {
      // None past the largest finite value where there is no infinity (APFloat: the NaN, or without
      // one the largest finite value itself).
      if (!(away && !f.infinity && IsLargestFinite(f, bits))) Fail(where + (down ? ": no next_down" : ": no next_up"));
      continue;
    }
    if (ours->Low64() != Bits(next)) {
      Fail(where + (down ? ": next_down " : ": next_up ") + Hex(f, ours->Low64()) + ", APFloat " + Hex(f, Bits(next)));
    }
  }
}

const std::pair<qf::RoundingMode, llvm::RoundingMode> kModes[] = {
    {qf::RoundingMode::kNearestEven, llvm::RoundingMode::NearestTiesToEven},
    {qf::RoundingMode::kNearestAway, llvm::RoundingMode::NearestTiesToAway},
    {qf::RoundingMode::kTowardZero, llvm::RoundingMode::TowardZero},
    {qf::RoundingMode::kUp, llvm::RoundingMode::TowardPositive},
    {qf::RoundingMode::kDown, llvm::RoundingMode::TowardNegative},
};

// A random decimal around the format's range: a few or many digits, or the exact midpoint between two
// neighbours with a nudge either way.
std::string RandomDecimal(std::mt19937_64& rng, const Pair& pair) {
  const qf::Format& f = pair.format;
  const std::string sign = rng() % 3 == 0 ? "-" : "";
  const std::uint64_t mask = f.total_bits() >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << f.total_bits()) - 1;
  const std::uint64_t bits = rng() & mask & ~(std::uint64_t{1} << (f.total_bits() - 1));
  const qf::Fields fields = qf::Decode(f, bits);
  if (qf::IsNaN(fields.kind) || fields.kind == qf::Class::kInfinity) return sign + "1";
  std::string exact = qf::ExactText(f, bits).value();
  if (exact.find('e') == std::string::npos) exact += "e0";
  switch (rng() % 4) {
    case 0: return sign + exact;  // exactly representable, often long
    case 1: {                     // a random digit string near the value
      const std::size_t e = exact.find('e');
      std::string digits;
      for (std::uint64_t i = 0, n = 1 + rng() % 25; i < n; ++i) digits += static_cast<char>('0' + rng() % 10);
      return sign + exact.substr(0, 1) + "." + digits + exact.substr(e);
    }
    default: {  // the midpoint between bits and the next up, or a hair either side
      const std::optional<qf::Pattern> up = qf::NextUp(f, bits);
      if (!up) return sign + exact + "1";
      const std::optional<std::string> next = qf::ExactText(f, *up);
      if (!next || next->find('n') != std::string::npos || next->find('i') != std::string::npos) return sign + exact;
      // (a + b) / 2 exactly, by APFloat in binary128, where every midpoint of these formats is exact,
      // printed with every digit.
      APFloat x(APFloat::IEEEquad()), y(APFloat::IEEEquad());
      llvm::consumeError(x.convertFromString(exact, llvm::RoundingMode::NearestTiesToEven).takeError());
      llvm::consumeError(y.convertFromString(*next, llvm::RoundingMode::NearestTiesToEven).takeError());
      x.add(y, llvm::RoundingMode::NearestTiesToEven);
      x.divide(APFloat(APFloat::IEEEquad(), 2), llvm::RoundingMode::NearestTiesToEven);
      llvm::SmallString<64> text;
      x.toString(text, 1200, 0, false);
      std::string mid(text.str());
      // A hair above the midpoint: one more digit far down the mantissa.
      if (rng() % 3 == 0) {
        const std::size_t e = std::min(mid.find_first_of("eE"), mid.size());
        mid.insert(e, mid.find('.') < e ? "000000001" : ".000000001");
      }
      return sign + mid;
    }
  }
}

std::string_view Label(unsigned status) {
  if (status & APFloat::opOverflow) return "overflow";
  if (status & APFloat::opUnderflow) return "underflow";
  if (status & APFloat::opInexact) return "rounded";
  return "exact";
}

void CheckDecimal(const Pair& pair, const std::string& text) {
  const qf::Format& f = pair.format;
  const qf::DecimalRead d = qf::ParseStrictDecimal(text);
  if (!d) {
    Fail(std::string(pair.name) + ": cannot read " + text);
    return;
  }
  for (const auto& [ours_mode, llvm_mode] : kModes) {
    ++checked;
    const std::string where = std::string(pair.name) + " " + std::string(qf::RoundingModeName(ours_mode)) + " " + text;
    const qf::Rounded ours = qf::Round(f, *d, ours_mode).value();
    const auto [bits, status] = Read(pair, text, llvm_mode);
    const std::string_view label = qf::RoundingName(ours.rounding);
    if (ours.pattern.Low64() == bits && label == Label(status)) continue;
    // Overflow to the largest finite value: APFloat says only inexact.
    if (ours.pattern.Low64() == bits && label == "overflow" && IsLargestFinite(f, bits) && status == APFloat::opInexact)
      continue;
    // An exact value read as inexact by APFloat under a directed mode.
    if (label == "exact" && (status & APFloat::opInexact) && qf::ExactText(f, ours.pattern) &&
        qf::ErrorText(f, ours.pattern, *d) == "0") {
      continue;
    }
    Fail(where + ": " + Hex(f, ours.pattern.Low64()) + " " + std::string(label) + ", APFloat " + Hex(f, bits) + " " +
         std::string(Label(status)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const long decimals = argc > 1 ? std::stol(argv[1]) : 3000;
  std::mt19937_64 rng(argc > 2 ? std::stoull(argv[2]) : 20260101);
  for (const Pair& pair : kPairs) {
    const int bits = pair.format.total_bits();
    if (bits <= 16) {
      for (std::uint64_t p = 0; p < (std::uint64_t{1} << bits); ++p) CheckPattern(pair, p);
    } else {
      const std::uint64_t mask = bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
      for (int i = 0; i < 20000; ++i) CheckPattern(pair, rng() & mask);
    }
    for (long i = 0; i < decimals; ++i) CheckDecimal(pair, RandomDecimal(rng, pair));
  }
  std::printf("%ld checked, %d failed\n", checked, failures);
  return failures == 0 ? 0 : 1;
}
