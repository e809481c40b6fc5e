// The decimal formats against Intel's decimal floating-point library (Debian's libintelrdfpmath-dev,
// libbidgcc000.a: arguments by value, the rounding mode and the flags passed in each call):
//  - random decimal texts in every format and every rounding mode: the BID pattern of
//    __bidN_from_string, the DPD one through __bid_to_dpdN, and its inexact, overflow and underflow
//    flags against what Round says happened;
//  - random patterns of every class, canonical or not: __bidN_isCanonical, and the conversions
//    __bid_to_dpdN and __bid_dpd_to_bidN against decoding in one encoding and encoding in the other.
// Its known faults, each modelled here by name (see Quirk) so that the lines they touch are still
// checked: from_string rounds an inexact tiny result to nearest whatever the mode, and adds a unit to an
// exact text that loses zeros past p digits in the directed mode away from zero (both in decimal32 and
// decimal64 only); it raises underflow and inexact for a zero whose exponent lies more than p under the
// least (0E-200 in decimal32), and decimal128 then gives the smallest subnormal in the directed mode
// away from zero; it drops a NaN's payload (the payloads are checked with the decTest files instead);
// decimal64's DPD to BID moves the bits after a NaN's sixth into its kind. Python's decimal module
// (decimal_python_reference.py) confirms the answers here where the library errs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "formats/decimal_encoding.h"
#include "formats/decimal_format.h"
#include "formats/decimal_text.h"

#if QUORVEL_INTEL_BID
extern "C" {
// BID_UINT128 of bid_functions.h: two words, the least significant first.
struct alignas(16) BidUint128 {
  std::uint64_t w[2];
};
std::uint32_t __bid32_from_string(char* text, unsigned mode, unsigned* flags);
std::uint64_t __bid64_from_string(char* text, unsigned mode, unsigned* flags);
BidUint128 __bid128_from_string(char* text, unsigned mode, unsigned* flags);
std::uint32_t __bid_to_dpd32(std::uint32_t bid);
std::uint64_t __bid_to_dpd64(std::uint64_t bid);
BidUint128 __bid_to_dpd128(BidUint128 bid);
std::uint32_t __bid_dpd_to_bid32(std::uint32_t dpd);
std::uint64_t __bid_dpd_to_bid64(std::uint64_t dpd);
BidUint128 __bid_dpd_to_bid128(BidUint128 dpd);
int __bid32_isCanonical(std::uint32_t bid);
int __bid64_isCanonical(std::uint64_t bid);
int __bid128_isCanonical(BidUint128 bid);
}
#endif

namespace quorvel::formats::intel {
namespace {

#if QUORVEL_INTEL_BID

// The library's flags and modes.
constexpr unsigned kInvalidFlag = 0x01, kOverflowFlag = 0x08, kUnderflowFlag = 0x10, kInexactFlag = 0x20;
unsigned IntelMode(RoundingMode mode) {
  switch (mode) {
    case RoundingMode::kNearestEven: return 0;
    case RoundingMode::kDown: return 1;
    case RoundingMode::kUp: return 2;
    case RoundingMode::kTowardZero: return 3;
    case RoundingMode::kNearestAway: return 4;
  }
  return 0;
}
constexpr RoundingMode kModes[] = {RoundingMode::kNearestEven, RoundingMode::kNearestAway, RoundingMode::kTowardZero,
                                   RoundingMode::kUp, RoundingMode::kDown};

BidUint128 ToIntel(const Pattern& p) { return BidUint128{{p.Word(0), p.Word(1)}}; }
Pattern FromIntel(const BidUint128& b) { return Pattern::FromWords({b.w[0], b.w[1], 0, 0}); }

// The library's calls for one width, on patterns.
struct Library {
  Pattern (*from_string)(std::string& text, RoundingMode mode, unsigned& flags);
  Pattern (*to_dpd)(const Pattern& bid);
  Pattern (*to_bid)(const Pattern& dpd);
  bool (*is_canonical)(const Pattern& bid);
};
const Library kLibrary32{
    [](std::string& t, RoundingMode m, unsigned& f) {
      return Pattern{__bid32_from_string(t.data(), IntelMode(m), &f)};
    },
    [](const Pattern& p) { return Pattern{__bid_to_dpd32(static_cast<std::uint32_t>(p.Low64()))}; },
    [](const Pattern& p) { return Pattern{__bid_dpd_to_bid32(static_cast<std::uint32_t>(p.Low64()))}; },
    [](const Pattern& p) { return __bid32_isCanonical(static_cast<std::uint32_t>(p.Low64())) != 0; },
};
const Library kLibrary64{
    [](std::string& t, RoundingMode m, unsigned& f) {
      return Pattern{__bid64_from_string(t.data(), IntelMode(m), &f)};
    },
    [](const Pattern& p) { return Pattern{__bid_to_dpd64(p.Low64())}; },
    [](const Pattern& p) { return Pattern{__bid_dpd_to_bid64(p.Low64())}; },
    [](const Pattern& p) { return __bid64_isCanonical(p.Low64()) != 0; },
};
const Library kLibrary128{
    [](std::string& t, RoundingMode m, unsigned& f) {
      return FromIntel(__bid128_from_string(t.data(), IntelMode(m), &f));
    },
    [](const Pattern& p) { return FromIntel(__bid_to_dpd128(ToIntel(p))); },
    [](const Pattern& p) { return FromIntel(__bid_dpd_to_bid128(ToIntel(p))); },
    [](const Pattern& p) { return __bid128_isCanonical(ToIntel(p)) != 0; },
};

struct Width {
  DecimalFormat bid, dpd;
  const Library* library;
};
const Width kWidths[] = {
    {kDecimal32, kDecimal32Dpd, &kLibrary32},
    {kDecimal64, kDecimal64Dpd, &kLibrary64},
    {kDecimal128, kDecimal128Dpd, &kLibrary128},
};

std::string Hex(const DecimalFormat& f, const Pattern& p) { return HexText(p, SameWidthFormat(f)); }

// A random decimal text for a format of p digits: digits from one to well past p, runs of 9s and ties
// that carry or sit halfway, a point anywhere, and an exponent that puts the value anywhere in the
// range, near its ends, or past them.
std::string RandomText(std::mt19937_64& random, const DecimalFormat& f) {
  auto below = [&](std::int64_t n) { return static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(n)); };
  const int p = f.digits();
  const std::int64_t count_choice = below(10);
  const std::int64_t n = count_choice < 6 ? 1 + below(p) : count_choice < 9 ? p + 1 + below(4) : p + 5 + below(40);
  std::string digits;
  const std::int64_t style = below(8);
  for (std::int64_t i = 0; i < n; ++i) {
    char d = static_cast<char>('0' + below(10));
    if (style == 0) d = '9';                                              // carries
    if (style == 1 && i >= p) d = i == p ? '5' : '0';                     // exact ties
    if (style == 2 && i >= p) d = i == p ? '5' : i + 1 == n ? '1' : '0';  // a hair above a tie
    if (style == 3 && i > 0 && below(3) != 0) d = '0';                    // trailing and inner zeros
    digits += d;
  }
  if (below(20) == 0) digits.assign(static_cast<std::size_t>(n), '0');  // zeros with any exponent
  // The exponent written: anywhere in the range and past it, at its top, under its least quantum, at
  // emin, or near 1; the point's place moves the value by up to the count of digits more.
  const std::int64_t region = below(5);
  std::int64_t exponent = 0;
  const std::int64_t least = f.quantum_min(), greatest = f.emax();
  if (region == 0) exponent = greatest - 3 + below(6);
  if (region == 1) exponent = least - p - 3 + below(p + 10);
  if (region == 2) exponent = f.emin() - 3 + below(6);
  if (region == 3) exponent = least - p - 10 + below(greatest - least + p + 20);
  if (region == 4) exponent = below(41) - 20;
  std::string text = below(2) == 0 ? "-" : "";
  const std::int64_t point = 1 + below(n);  // digits before the point
  text += digits.substr(0, static_cast<std::size_t>(point));
  if (point < n) text += "." + digits.substr(static_cast<std::size_t>(point));
  text += "E" + std::to_string(exponent);
  return text;
}

bool DirectedAway(RoundingMode mode, bool negative) {
  return (mode == RoundingMode::kUp && !negative) || (mode == RoundingMode::kDown && negative);
}

// What the library gives for a text, where its known faults make that differ from the right answer.
enum class Quirk {
  kNone,
  // decimal32 and decimal64: an inexact result under 10^emin rounded to nearest, ties to even,
  // whatever the mode.
  kTinyRoundsToNearest,
  // decimal32 and decimal64: an exact text of 10^emin or more whose coefficient loses zeros past p
  // digits, in the directed mode away from zero: one unit more in magnitude, and no flag.
  kDroppedZerosBump,
  // A zero with an exponent more than p under the least: underflow and inexact raised; in decimal128
  // in the directed mode away from zero, the smallest subnormal too.
  kZeroUnderflow,
};

struct Expected {
  Pattern pattern;
  unsigned flags = 0;
  Quirk quirk = Quirk::kNone;
};

unsigned FlagsOf(Rounding rounding) {
  switch (rounding) {
    case Rounding::kRounded: return kInexactFlag;
    case Rounding::kUnderflow: return kInexactFlag | kUnderflowFlag;
    case Rounding::kOverflow: return kInexactFlag | kOverflowFlag;
    default: return 0;
  }
}

Expected IntelExpects(const DecimalFormat& f, const DecimalInput& input, RoundingMode mode) {
  const DecimalRounded ours = Round(f, input, mode);
  const Decimal& d = input.decimal;
  Expected e{ours.pattern, FlagsOf(ours.rounding)};
  if (d.digits.empty()) {
    if (d.quantum < f.quantum_min() - f.digits()) {
      e.quirk = Quirk::kZeroUnderflow;
      e.flags = kInexactFlag | kUnderflowFlag;
      if (f.bits == 128 && DirectedAway(mode, d.negative)) e.pattern = e.pattern + 1;
    }
    return e;
  }
  const DecimalRounded nearest = Round(f, input, RoundingMode::kNearestEven);
  if (f.bits != 128 && mode != RoundingMode::kNearestEven &&
      (ours.rounding == Rounding::kUnderflow || nearest.rounding == Rounding::kUnderflow)) {
    return Expected{nearest.pattern, FlagsOf(nearest.rounding), Quirk::kTinyRoundsToNearest};
  }
  const std::int64_t written_digits = d.exponent - d.quantum + 1;
  if (f.bits != 128 && ours.rounding == Rounding::kExact && written_digits > f.digits() && d.exponent >= f.emin() &&
      DirectedAway(mode, d.negative)) {
    DecimalValue bumped = ours.value;
    ++bumped.coefficient;
    return Expected{Encode(f, bumped), 0, Quirk::kDroppedZerosBump};
  }
  return e;
}

TEST(IntelReference, RandomTextsInEveryFormatAndMode) {
  std::mt19937_64 random(754);
  constexpr int kTextsPerMode = 20000;
  std::string report = "Intel's library, random texts:\n";
  for (const Width& width : kWidths) {
    int checked = 0, failures = 0;
    std::map<Quirk, int> quirks;
    for (const RoundingMode mode : kModes) {
      for (int i = 0; i < kTextsPerMode; ++i) {
        std::string text = RandomText(random, width.bid);
        const std::optional<DecimalInput> input = ParseDecimalInput(text);
        ASSERT_TRUE(input) << text;
        unsigned flags = 0;
        const Pattern intel = width.library->from_string(text, mode, flags);
        const DecimalRounded ours = Round(width.bid, *input, mode);
        const Expected expected = IntelExpects(width.bid, *input, mode);
        ++checked;
        ++quirks[expected.quirk];
        // Our DPD pattern is the library's conversion of our BID one.
        const bool same = intel == expected.pattern && flags == expected.flags &&
                          Encode(width.dpd, ours.value) == width.library->to_dpd(ours.pattern);
        if (!same && ++failures <= 20) {
          ADD_FAILURE() << DecimalFormatName(width.bid) << " " << text << " in " << RoundingModeName(mode) << ": Intel "
                        << Hex(width.bid, intel) << " flags " << flags << ", expected "
                        << Hex(width.bid, expected.pattern) << " flags " << expected.flags << " (quirk "
                        << static_cast<int>(expected.quirk) << "); ours " << ScientificText(ours.value) << ", "
                        << RoundingName(ours.rounding);
        }
      }
    }
    report += "  " + std::string(DecimalFormatName(width.bid)) + ": " + std::to_string(checked) +
              " texts in 5 modes, " + std::to_string(failures) +
              " differ; where a known fault of the library applies " +
              "(checked as such): " + "tiny results rounded to nearest " +
              std::to_string(quirks[Quirk::kTinyRoundsToNearest]) + ", dropped zeros bumped " +
              std::to_string(quirks[Quirk::kDroppedZerosBump]) + ", underflow on a zero " +
              std::to_string(quirks[Quirk::kZeroUnderflow]) + "\n";
  }
  std::printf("%s", report.c_str());
  RecordProperty("report", report);
}

TEST(IntelReference, SpecialTexts) {
  // A NaN's payload is dropped by from_string (its quirk): the payloads are checked with the decTest
  // files instead; here the NaNs without one.
  const char* const texts[] = {"inf", "-inf", "Infinity", "-Infinity", "nan", "-nan", "NaN", "snan", "-sNaN"};
  for (const Width& width : kWidths) {
    for (const char* const written : texts) {
      std::string text = written;
      unsigned flags = 0;
      const Pattern intel = width.library->from_string(text, RoundingMode::kNearestEven, flags);
      const DecimalRounded ours = Round(width.bid, *ParseDecimalInput(text));
      EXPECT_EQ(Hex(width.bid, ours.pattern), Hex(width.bid, intel)) << DecimalFormatName(width.bid) << " " << text;
    }
  }
}

// A random pattern of the width, of a class picked at random: finite in BID's first or second form
// (whose coefficient may pass 10^p - 1) or at the least exponents, infinity or NaN with any bits after
// their five or six, or any bits at all.
Pattern RandomPattern(std::mt19937_64& random, const DecimalFormat& f) {
  const Pattern all = Pattern::FromWords({random(), random(), 0, 0}) & LowMask(f.bits);
  const int g_at = f.trailing_bits() + f.combination_bits();  // just above G's first bit
  const Pattern sign = all & Bit(f.bits - 1);
  const Pattern below_top2 = all & LowMask(g_at - 2);
  switch (random() % 9) {
    case 0: return all;
    case 7: {
      // BID's first form at the least exponents: the subnormals and the smallest normals.
      const int exponent_at = g_at - (f.continuation_bits() + 2);
      const int coefficient_bits = static_cast<int>(random() % static_cast<std::uint64_t>(exponent_at + 1));
      return sign | Pattern{random() % static_cast<std::uint64_t>(f.digits() + 2)} << exponent_at |
             (all & LowMask(coefficient_bits));
    }
    case 1: return sign | Pattern{0b11110} << (g_at - 5) | (random() % 2 == 0 ? 0 : all & LowMask(g_at - 5));
    case 2: return sign | Pattern{0b11111} << (g_at - 5) | (all & LowMask(g_at - 5));
    case 3: return sign | Pattern{0b111110} << (g_at - 6) | (all & LowMask(f.trailing_bits()));
    case 4: return sign | Pattern{0b111111} << (g_at - 6) | (all & LowMask(f.trailing_bits()));
    case 5: {
      // The second form: 11 then the exponent's top bits other than 11.
      const Pattern rest = all & LowMask(g_at - 4);
      return sign | Pattern{0b11} << (g_at - 2) | Pattern{random() % 3} << (g_at - 4) | rest;
    }
    default: {
      // The first form: the exponent's top two bits other than 11.
      return sign | Pattern{random() % 3} << (g_at - 2) | below_top2;
    }
  }
}

TEST(IntelReference, PatternsOfEveryClass) {
  std::mt19937_64 random(2008);
  constexpr int kPatterns = 100000;
  std::string report = "Intel's library, random patterns:\n";
  for (const Width& width : kWidths) {
    int canonical_checked = 0, to_dpd_checked = 0, to_bid_checked = 0, failures = 0;
    int to_dpd_non_canonical = 0, to_bid_non_canonical = 0, nan_kind_fault = 0;
    int classes[6] = {};
    for (int i = 0; i < kPatterns; ++i) {
      const Pattern bid = RandomPattern(random, width.bid);
      const DecimalValue value = Decode(width.bid, bid);
      ++classes[static_cast<int>(ClassOf(width.bid, value))];
      auto fail = [&](const std::string& what) {
        if (++failures <= 20)
          ADD_FAILURE() << DecimalFormatName(width.bid) << " " << Hex(width.bid, bid) << ": " << what;
      };
      ++canonical_checked;
      if (IsCanonical(width.bid, bid) != width.library->is_canonical(bid)) {
        fail("isCanonical " + std::to_string(width.library->is_canonical(bid)));
      }
      // BID to DPD: the same datum, and from a canonical pattern the canonical one.
      ++to_dpd_checked;
      const Pattern intel_dpd = width.library->to_dpd(bid), ours_dpd = Encode(width.dpd, value);
      if (Decode(width.dpd, intel_dpd) != value || (IsCanonical(width.bid, bid) && intel_dpd != ours_dpd)) {
        fail("to DPD: Intel " + Hex(width.dpd, intel_dpd) + ", ours " + Hex(width.dpd, ours_dpd));
      }
      if (intel_dpd != ours_dpd) ++to_dpd_non_canonical;
      // DPD to BID, from the same random bits read as DPD.
      ++to_bid_checked;
      const DecimalValue dpd_value = Decode(width.dpd, bid);
      const Pattern intel_bid = width.library->to_bid(bid), ours_bid = Encode(width.bid, dpd_value);
      DecimalValue intel_value = Decode(width.bid, intel_bid);
      // A known fault: decimal64's conversion moves the bits after a NaN's sixth into its kind, so
      // such a NaN is checked for its sign and payload alone.
      const bool nan_bits = IsNaN(ClassOf(width.dpd, dpd_value)) &&
                            !((bid >> width.dpd.trailing_bits()) & LowMask(width.dpd.continuation_bits() - 1)).IsZero();
      if (width.bid.bits == 64 && nan_bits) {
        ++nan_kind_fault;
        intel_value.kind = IsNaN(ClassOf(width.bid, intel_value)) ? dpd_value.kind : intel_value.kind;
      }
      if (intel_value != dpd_value || (IsCanonical(width.dpd, bid) && intel_bid != ours_bid)) {
        fail("DPD to BID: Intel " + Hex(width.bid, intel_bid) + ", ours " + Hex(width.bid, ours_bid));
      }
      if (intel_bid != ours_bid) ++to_bid_non_canonical;
    }
    report += "  " + std::string(DecimalFormatName(width.bid)) + ": isCanonical " + std::to_string(canonical_checked) +
              ", BID to DPD " + std::to_string(to_dpd_checked) + ", DPD to BID " + std::to_string(to_bid_checked) +
              ", " + std::to_string(failures) + " differ; from a non-canonical pattern the library's is not ours " +
              "(the same datum): BID to DPD " + std::to_string(to_dpd_non_canonical) + ", DPD to BID " +
              std::to_string(to_bid_non_canonical) + "; NaNs whose kind the library changes (its fault) " +
              std::to_string(nan_kind_fault) + "; by class";
    for (int c = 0; c < 6; ++c)
      report += " " + std::string(ClassName(static_cast<Class>(c))) + " " + std::to_string(classes[c]);
    report += "\n";
  }
  std::printf("%s", report.c_str());
  RecordProperty("report", report);
}

#else

TEST(IntelReference, Skipped) {
  GTEST_SKIP() << "Intel's decimal library was not found when configured (apt-get install libintelrdfpmath-dev)";
}

#endif

}  // namespace
}  // namespace quorvel::formats::intel
