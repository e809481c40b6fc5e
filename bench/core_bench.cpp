// Micro-benchmarks of the conversion core. Every Quorvel operation runs beside the library routine
// that does the same job (std::from_chars, std::strtod, std::to_chars, snprintf), on the same
// pregenerated inputs in the same run, so that their times can be divided. Names read
// "group/implementation/inputs"; items_per_second counts conversions.
//
// Input sets, 4096 of each, cycled:
//   long17 - random doubles of everyday magnitude (2^-40 .. 2^40, random sign and 52 fraction bits)
//            printed with %.17g, so every text carries 17 significant digits;
//   short  - short hand-typed forms such as 3.14, -0.5, 1e10, 42, 0.001;
//   full   - random finite bit patterns over the whole exponent range, printed with %.17g;
//   long40 - 40 significant digits (parse only): past the 19 that fit in 64 bits, so both ends of
//            the interval the dropped digits leave are rounded;
//   ties   - exact halfway points between neighbouring doubles of everyday magnitude, in full (parse
//            only): the texts that the 128-bit product cannot decide, so the exact conversion does.
// A fixed seed keeps the inputs the same from run to run.
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/bit_patterns.h"
#include "core/conversions.h"
#include "core/digit_string.h"
#include "core/number_text.h"

namespace {

using namespace quorvel;

constexpr std::size_t kInputCount = 4096;  // a power of two: the cycle is a mask
constexpr std::size_t kInputMask = kInputCount - 1;
constexpr Count kFixedDecimals = 9;  // the dialog's default count

struct InputSet {
  std::vector<std::string> texts;
  std::vector<double> values;  // the texts read back, so printing benchmarks see the same numbers
};

std::string PrintG17(double value) {
  char text[40];
  const int n = std::snprintf(text, sizeof text, "%.17g", value);
  return std::string(text, static_cast<std::size_t>(n));
}

std::string EverydayDouble(std::mt19937_64& rng) {
  const std::uint64_t bits = rng();
  const int exponent = static_cast<int>(rng() % 81) - 40;
  const double fraction = static_cast<double>(bits >> 12) / 4503599627370496.0;  // 52 bits / 2^52
  const double magnitude = std::ldexp(1.0 + fraction, exponent);
  return PrintG17((bits & 1) ? -magnitude : magnitude);
}

std::string FullRangeDouble(std::mt19937_64& rng) {
  for (;;) {
    const std::uint64_t bits = rng();
    if ((bits & Binary64::exponent_mask) != Binary64::exponent_mask) return PrintG17(std::bit_cast<double>(bits));
  }
}

// Up to three integer digits, often a fraction of one to three digits, sometimes an exponent.
std::string ShortForm(std::mt19937_64& rng) {
  std::string text;
  if (rng() % 4 == 0) text += '-';
  const int integer_digits = 1 + static_cast<int>(rng() % 3);
  text += std::to_string(rng() % (integer_digits == 1 ? 10 : integer_digits == 2 ? 100 : 1000));
  if (rng() % 10 < 7) {
    text += '.';
    const int fraction_digits = 1 + static_cast<int>(rng() % 3);
    for (int i = 0; i < fraction_digits; ++i) text += static_cast<char>('0' + rng() % 10);
  }
  if (rng() % 4 == 0) {
    text += 'e';
    text += std::to_string(static_cast<int>(rng() % 25) - 12);
  }
  return text;
}

std::string FortyDigits(std::mt19937_64& rng) {
  std::string text = std::to_string(1 + rng() % 9) + ".";
  for (int i = 0; i < 39; ++i) text += static_cast<char>('0' + rng() % 10);
  return text + "e" + std::to_string(static_cast<int>(rng() % 61) - 30);
}

// The exact midpoint of a double of everyday magnitude and the next one up; long double holds it.
std::string Halfway(std::mt19937_64& rng) {
  const double low =
      std::ldexp(1.0 + static_cast<double>(rng() >> 12) / 4503599627370496.0, static_cast<int>(rng() % 81) - 40);
  const long double middle = (static_cast<long double>(low) + std::nextafter(low, 2 * low)) / 2;
  char text[200];
  std::snprintf(text, sizeof text, "%.100Le", middle);
  std::string tie(text);
  const std::size_t e = tie.find('e');
  return tie.substr(0, tie.find_last_not_of('0', e - 1) + 1) + tie.substr(e);
}

enum class Inputs { kLong17, kShort, kFull, kLong40, kTies };

const InputSet& InputsOf(Inputs which) {
  static const std::array<InputSet, 5> sets = [] {
    std::array<InputSet, 5> built;
    std::mt19937_64 rng(20240611);
    for (std::size_t i = 0; i < kInputCount; ++i) {
      built[0].texts.push_back(EverydayDouble(rng));
      built[1].texts.push_back(ShortForm(rng));
      built[2].texts.push_back(FullRangeDouble(rng));
      built[3].texts.push_back(FortyDigits(rng));
      built[4].texts.push_back(Halfway(rng));
    }
    for (InputSet& set : built) {
      for (const std::string& text : set.texts) set.values.push_back(std::strtod(text.c_str(), nullptr));
    }
    return built;
  }();
  return sets[static_cast<int>(which)];
}

// Where the printers write; nobody reads it, ClobberMemory keeps the writes.
char scratch[3][kMaxNumberText];

// Runs `convert` on each input in turn; every call is one item.
template <typename Input, typename Convert>
void Cycle(benchmark::State& state, const std::vector<Input>& inputs, Convert convert) {
  std::size_t i = 0;
  for (auto _ : state) {
    auto result = convert(inputs[i++ & kInputMask]);
    benchmark::DoNotOptimize(result);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void OverTexts(benchmark::State& state, Inputs which, auto convert) { Cycle(state, InputsOf(which).texts, convert); }
void OverValues(benchmark::State& state, Inputs which, auto convert) { Cycle(state, InputsOf(which).values, convert); }

// ---------------------------------------------------------------------------------------------------
// Parsing

void ParseQuorvel(benchmark::State& state, Inputs which) {
  OverTexts(state, which, [](const std::string& text) { return ParseDecimal(text); });
}
void ParseFromChars(benchmark::State& state, Inputs which) {
  OverTexts(state, which, [](const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
  });
}
void ParseStrtod(benchmark::State& state, Inputs which) {
  OverTexts(state, which, [](const std::string& text) { return std::strtod(text.c_str(), nullptr); });
}

// ---------------------------------------------------------------------------------------------------
// The 17 significant digits

void DigitsQuorvel(benchmark::State& state, Inputs which) {
  OverValues(state, which, [](double value) { return DigitStringOf(value); });
}
// The exact expansion the fast generator falls back on near a rounding boundary.
void DigitsQuorvelExact(benchmark::State& state, Inputs which) {
  OverValues(state, which, [](double value) { return value == 0 ? DigitString{} : DigitStringOfExact(value); });
}
// The 17 digits as an integer, what the fixed-point and scientific printers start from.
void Decimal17Quorvel(benchmark::State& state, Inputs which) {
  OverValues(state, which, [](double value) { return value == 0 ? Decimal17{} : Decimal17Of(value); });
}
void DigitsToChars(benchmark::State& state, Inputs which) {
  OverValues(state, which, [](double value) {
    return std::to_chars(scratch[0], scratch[0] + 64, value, std::chars_format::scientific, 16).ptr;
  });
}

// ---------------------------------------------------------------------------------------------------
// Fixed-point text with 9 decimals

void FixedQuorvelTo(benchmark::State& state, Inputs which) {
  OverValues(state, which, [](double value) { return FormatFixedTo(scratch[0], value, kFixedDecimals); });
}
void FixedQuorvelString(benchmark::State& state, Inputs which) {
  OverValues(state, which, [](double value) { return FormatFixed(value, kFixedDecimals); });
}
void FixedSnprintf(benchmark::State& state, Inputs which) {
  OverValues(state, which, [](double value) { return std::snprintf(scratch[0], kMaxNumberText, "%.9f", value); });
}

// ---------------------------------------------------------------------------------------------------
// Scientific text, six decimals

void ScientificQuorvelTo(benchmark::State& state, Inputs which) {
  OverValues(state, which, [](double value) { return FormatScientificTo(scratch[0], value); });
}
void ScientificQuorvelString(benchmark::State& state, Inputs which) {
  OverValues(state, which, [](double value) { return FormatScientific(value); });
}
void ScientificSnprintf(benchmark::State& state, Inputs which) {
  OverValues(state, which, [](double value) { return std::snprintf(scratch[0], kMaxNumberText, "%E", value); });
}

// ---------------------------------------------------------------------------------------------------
// The to-hex chain: decimal text to the double's and the single's patterns and the scientific text

// As the dialog and quorvel-cli run it: three strings.
void ToHexQuorvelStrings(benchmark::State& state, Inputs which) {
  OverTexts(state, which, [](const std::string& text) { return ConvertDecimalToHex(text); });
}
// The same chain into fixed buffers, as the batch routine runs it.
void ToHexQuorvelBuffers(benchmark::State& state, Inputs which) {
  OverTexts(state, which, [](const std::string& text) {
    const DecimalPatterns p = PatternsOfDecimal(text);
    FormatHex8To(FormatHex8To(scratch[0], p.double_bits.high, true), p.double_bits.low, true);
    FormatHex8To(scratch[1], p.single_bits, true);
    return FormatScientificTo(scratch[2], p.value);
  });
}
void ToHexLibc(benchmark::State& state, Inputs which) {
  OverTexts(state, which, [](const std::string& text) {
    const double value = std::strtod(text.c_str(), nullptr);
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto single = std::bit_cast<std::uint32_t>(static_cast<float>(value));
    std::snprintf(scratch[0], kMaxNumberText, "%08X%08X", static_cast<unsigned>(bits >> 32),
                  static_cast<unsigned>(bits));
    std::snprintf(scratch[1], kMaxNumberText, "%08X", static_cast<unsigned>(single));
    return std::snprintf(scratch[2], kMaxNumberText, "%E", value);
  });
}

// ---------------------------------------------------------------------------------------------------
// Registration, grouped so that each Quorvel line stands directly above its references.

using Function = void (*)(benchmark::State&, Inputs);
struct Entry {
  const char* name;
  Function function;
};
struct Group {
  const char* name;
  std::vector<Entry> entries;
  std::vector<Inputs> inputs;
};

const char* InputsName(Inputs which) {
  switch (which) {
    case Inputs::kLong17: return "long17";
    case Inputs::kShort: return "short";
    case Inputs::kFull: return "full";
    case Inputs::kLong40: return "long40";
    case Inputs::kTies: return "ties";
  }
  return "?";
}

const bool kRegistered = [] {
  const std::vector<Group> groups = {
      {"parse",
       {{"ParseDecimal", ParseQuorvel}, {"from_chars", ParseFromChars}, {"strtod", ParseStrtod}},
       {Inputs::kLong17, Inputs::kShort, Inputs::kFull, Inputs::kLong40, Inputs::kTies}},
      {"digits17",
       {{"DigitStringOf", DigitsQuorvel}, {"Decimal17Of", Decimal17Quorvel}, {"to_chars_sci16", DigitsToChars}},
       {Inputs::kLong17, Inputs::kShort, Inputs::kFull}},
      {"digits17", {{"DigitStringOfExact", DigitsQuorvelExact}}, {Inputs::kLong17}},
      // Whole-range values print hundreds of integer digits; the fixed form is measured on the others.
      {"fixed9",
       {{"FormatFixedTo", FixedQuorvelTo}, {"FormatFixed_string", FixedQuorvelString}, {"snprintf_.9f", FixedSnprintf}},
       {Inputs::kLong17, Inputs::kShort}},
      {"scientific",
       {{"FormatScientificTo", ScientificQuorvelTo},
        {"FormatScientific_string", ScientificQuorvelString},
        {"snprintf_E", ScientificSnprintf}},
       {Inputs::kLong17, Inputs::kShort, Inputs::kFull}},
      {"to_hex",
       {{"ConvertDecimalToHex", ToHexQuorvelStrings},
        {"PatternsOfDecimal+buffers", ToHexQuorvelBuffers},
        {"strtod+snprintf", ToHexLibc}},
       {Inputs::kLong17, Inputs::kShort}},
  };
  for (const Group& group : groups) {
    for (Inputs which : group.inputs) {
      for (const Entry& entry : group.entries) {
        const std::string name = std::string(group.name) + "/" + entry.name + "/" + InputsName(which);
        const Function function = entry.function;
        benchmark::RegisterBenchmark(name.c_str(),
                                     [function, which](benchmark::State& state) { function(state, which); });
      }
    }
  }
  return true;
}();

}  // namespace
