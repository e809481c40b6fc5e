// Micro-benchmarks of the conversion core. Every Quorvel operation runs beside the library routine
// that does the same job (std::from_chars, std::strtod, std::to_chars, snprintf), on the same
// pregenerated inputs in the same run, so that their times can be divided. Names read
// "group/implementation/inputs"; items_per_second counts conversions.
//
// Input sets, 4096 of each, cycled:
//   long17 - random doubles of everyday magnitude (2^-40 .. 2^40, random sign and 52 fraction bits)
//            printed with %.17g, so every text carries 17 significant digits;
//   short  - short hand-typed forms such as 3.14, -0.5, 1e10, 42, 0.001;
//   full   - random finite bit patterns over the whole exponent range, printed with %.17g.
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

enum class Inputs { kLong17, kShort, kFull };

const InputSet& InputsOf(Inputs which) {
  static const std::array<InputSet, 3> sets = [] {
    std::array<InputSet, 3> built;
    std::mt19937_64 rng(20240611);
    for (std::size_t i = 0; i < kInputCount; ++i) {
      built[0].texts.push_back(EverydayDouble(rng));
      built[1].texts.push_back(ShortForm(rng));
      built[2].texts.push_back(FullRangeDouble(rng));
    }
    for (InputSet& set : built) {
      for (const std::string& text : set.texts) set.values.push_back(std::strtod(text.c_str(), nullptr));
    }
    return built;
  }();
  return sets[static_cast<int>(which)];
}

// ---------------------------------------------------------------------------------------------------
// Parsing

void ParseQuorvel(benchmark::State& state, Inputs which) {
  const auto& texts = InputsOf(which).texts;
  std::size_t i = 0;
  for (auto _ : state) {
    double value = ParseDecimal(texts[i++ & kInputMask]);
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void ParseFromChars(benchmark::State& state, Inputs which) {
  const auto& texts = InputsOf(which).texts;
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& text = texts[i++ & kInputMask];
    double value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void ParseStrtod(benchmark::State& state, Inputs which) {
  const auto& texts = InputsOf(which).texts;
  std::size_t i = 0;
  for (auto _ : state) {
    double value = std::strtod(texts[i++ & kInputMask].c_str(), nullptr);
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// ---------------------------------------------------------------------------------------------------
// The 17 significant digits

void DigitsQuorvel(benchmark::State& state, Inputs which) {
  const auto& values = InputsOf(which).values;
  std::size_t i = 0;
  for (auto _ : state) {
    DigitString digits = DigitStringOf(values[i++ & kInputMask]);
    benchmark::DoNotOptimize(digits);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// The exact expansion the fast generator falls back on near a rounding boundary.
void DigitsQuorvelExact(benchmark::State& state, Inputs which) {
  const auto& values = InputsOf(which).values;
  std::size_t i = 0;
  for (auto _ : state) {
    const double value = values[i++ & kInputMask];
    DigitString digits = value == 0 ? DigitString{} : DigitStringOfExact(value);
    benchmark::DoNotOptimize(digits);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void DigitsToChars(benchmark::State& state, Inputs which) {
  const auto& values = InputsOf(which).values;
  std::size_t i = 0;
  char text[64];
  for (auto _ : state) {
    auto result = std::to_chars(text, text + sizeof text, values[i++ & kInputMask], std::chars_format::scientific, 16);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// ---------------------------------------------------------------------------------------------------
// Fixed-point text with 9 decimals

void FixedQuorvelTo(benchmark::State& state, Inputs which) {
  const auto& values = InputsOf(which).values;
  std::size_t i = 0;
  char text[kMaxNumberText];
  for (auto _ : state) {
    char* end = FormatFixedTo(text, values[i++ & kInputMask], kFixedDecimals);
    benchmark::DoNotOptimize(end);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void FixedQuorvelString(benchmark::State& state, Inputs which) {
  const auto& values = InputsOf(which).values;
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = FormatFixed(values[i++ & kInputMask], kFixedDecimals);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void FixedSnprintf(benchmark::State& state, Inputs which) {
  const auto& values = InputsOf(which).values;
  std::size_t i = 0;
  char text[kMaxNumberText];
  for (auto _ : state) {
    int n = std::snprintf(text, sizeof text, "%.9f", values[i++ & kInputMask]);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// ---------------------------------------------------------------------------------------------------
// Scientific text, six decimals

void ScientificQuorvelTo(benchmark::State& state, Inputs which) {
  const auto& values = InputsOf(which).values;
  std::size_t i = 0;
  char text[kMaxNumberText];
  for (auto _ : state) {
    char* end = FormatScientificTo(text, values[i++ & kInputMask]);
    benchmark::DoNotOptimize(end);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void ScientificQuorvelString(benchmark::State& state, Inputs which) {
  const auto& values = InputsOf(which).values;
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = FormatScientific(values[i++ & kInputMask]);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void ScientificSnprintf(benchmark::State& state, Inputs which) {
  const auto& values = InputsOf(which).values;
  std::size_t i = 0;
  char text[64];
  for (auto _ : state) {
    int n = std::snprintf(text, sizeof text, "%E", values[i++ & kInputMask]);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// ---------------------------------------------------------------------------------------------------
// The to-hex chain: decimal text to the double's and the single's patterns and the scientific text

// As the dialog and quorvel-cli run it: three strings.
void ToHexQuorvelStrings(benchmark::State& state, Inputs which) {
  const auto& texts = InputsOf(which).texts;
  std::size_t i = 0;
  for (auto _ : state) {
    ToHexTexts result = ConvertDecimalToHex(texts[i++ & kInputMask]);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// The same chain into fixed buffers, as the batch routine would run it.
void ToHexQuorvelBuffers(benchmark::State& state, Inputs which) {
  const auto& texts = InputsOf(which).texts;
  std::size_t i = 0;
  char double_hex[16];
  char single_hex[8];
  char scientific[kMaxNumberText];
  for (auto _ : state) {
    const DecimalPatterns p = PatternsOfDecimal(texts[i++ & kInputMask]);
    FormatHex8To(FormatHex8To(double_hex, p.double_bits.high, true), p.double_bits.low, true);
    FormatHex8To(single_hex, p.single_bits, true);
    char* end = FormatScientificTo(scientific, p.value);
    benchmark::DoNotOptimize(end);
    benchmark::DoNotOptimize(double_hex);
    benchmark::DoNotOptimize(single_hex);
    benchmark::DoNotOptimize(scientific);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void ToHexLibc(benchmark::State& state, Inputs which) {
  const auto& texts = InputsOf(which).texts;
  std::size_t i = 0;
  char double_hex[20];
  char single_hex[12];
  char scientific[64];
  for (auto _ : state) {
    const double value = std::strtod(texts[i++ & kInputMask].c_str(), nullptr);
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto single = std::bit_cast<std::uint32_t>(static_cast<float>(value));
    std::snprintf(double_hex, sizeof double_hex, "%08X%08X", static_cast<unsigned>(bits >> 32),
                  static_cast<unsigned>(bits));
    std::snprintf(single_hex, sizeof single_hex, "%08X", static_cast<unsigned>(single));
    int n = std::snprintf(scientific, sizeof scientific, "%E", value);
    benchmark::DoNotOptimize(n);
    benchmark::DoNotOptimize(double_hex);
    benchmark::DoNotOptimize(single_hex);
    benchmark::DoNotOptimize(scientific);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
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
  }
  return "?";
}

const bool kRegistered = [] {
  const std::vector<Group> groups = {
      {"parse",
       {{"ParseDecimal", ParseQuorvel}, {"from_chars", ParseFromChars}, {"strtod", ParseStrtod}},
       {Inputs::kLong17, Inputs::kShort, Inputs::kFull}},
      {"digits17",
       {{"DigitStringOf", DigitsQuorvel}, {"to_chars_sci16", DigitsToChars}},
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
        benchmark::RegisterBenchmark(name.c_str(), [function, which](benchmark::State& state) {
          function(state, which);
        });
      }
    }
  }
  return true;
}();

}  // namespace
