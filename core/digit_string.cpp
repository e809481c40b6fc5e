// The 17 significant digits of a double, rounded half away from zero from its exact value.
//
// Fast path: v * 10^p for the p that leaves 17 integer digits, computed with a 128-bit truncated power
// of ten, so the estimate is low by less than 2^-69. The estimate's 64 fraction bits decide the
// rounding except within that error of one half; there (a few cases in 2^60, and the exact ties of
// values like 1234567890123456.25 when the power is inexact) the exact expansion from std::to_chars
// decides instead.
#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/bit_patterns.h"
#include "core/number_text.h"

namespace quorvel {
namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

constexpr int kSignificantDigits = 17;
constexpr u64 kLowest17 = 10'000'000'000'000'000;   // 10^16
constexpr u64 kBeyond17 = 100'000'000'000'000'000;  // 10^17

// 10^p ~ mantissa * 2^binary_exponent, mantissa in [2^127, 2^128), never above the true value.
struct Power128 {
  u128 mantissa;
  int binary_exponent;
};

// p = 17 - k where k is the decimal exponent of a finite non-zero double: -323 <= k <= 309, and the
// first estimate of k may be one off.
constexpr int kMinPower = -295;
constexpr int kMaxPower = 345;

// A non-negative big integer, base 2^32, least significant limb first. Only what the table needs.
class BigNat {
 public:
  explicit BigNat(std::uint32_t value) : limbs_{value} {}
  static BigNat PowerOfTwo(int exponent) {
    BigNat n(0);
    n.limbs_.assign(static_cast<std::size_t>(exponent / 32 + 1), 0);
    n.limbs_.back() = std::uint32_t{1} << (exponent % 32);
    return n;
  }

  void MultiplyBy(std::uint32_t factor) {
    u64 carry = 0;
    for (auto& limb : limbs_) {
      u64 product = u64{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }
  void DivideBy(std::uint32_t divisor) {  // floor division
    u64 remainder = 0;
    for (auto limb = limbs_.rbegin(); limb != limbs_.rend(); ++limb) {
      u64 dividend = remainder << 32 | *limb;
      *limb = static_cast<std::uint32_t>(dividend / divisor);
      remainder = dividend % divisor;
    }
    while (limbs_.size() > 1 && limbs_.back() == 0) limbs_.pop_back();
  }
  int BitLength() const {
    return static_cast<int>(32 * (limbs_.size() - 1)) + std::bit_width(limbs_.back());
  }
  bool Bit(int index) const {
    auto limb = static_cast<std::size_t>(index / 32);
    return index >= 0 && limb < limbs_.size() && (limbs_[limb] >> (index % 32) & 1);
  }
  // The 128 bits from the top down (truncated), and the weight of the lowest of them.
  Power128 Top128() const {
    const int top = BitLength();
    u128 mantissa = 0;
    for (int bit = top - 1; bit >= top - 128; --bit) mantissa = mantissa << 1 | (Bit(bit) ? 1 : 0);
    return {mantissa, top - 128};
  }

 private:
  std::vector<std::uint32_t> limbs_;
};

class PowerTable {
 public:
  PowerTable() {
    BigNat up(1);  // 10^p, exactly
    for (int p = 0; p <= kMaxPower; ++p, up.MultiplyBy(10)) At(p) = up.Top128();
    // floor(2^N / 10^q) stays exact to 2^-126 relative as long as N exceeds q*log2(10) + 128.
    constexpr int kScale = 1280;
    BigNat down = BigNat::PowerOfTwo(kScale);
    for (int q = 1; q <= -kMinPower; ++q) {
      down.DivideBy(10);
      Power128 scaled = down.Top128();
      At(-q) = {scaled.mantissa, scaled.binary_exponent - kScale};
    }
  }
  const Power128& operator[](int p) const { return entries_[static_cast<std::size_t>(p - kMinPower)]; }

 private:
  Power128& At(int p) { return entries_[static_cast<std::size_t>(p - kMinPower)]; }
  std::array<Power128, kMaxPower - kMinPower + 1> entries_{};
};

const PowerTable& Powers() {
  static const PowerTable table;
  return table;
}

// Bits [from, from + 64) of a 192-bit number held in three words, least significant first.
u64 Extract64(const u64 (&words)[3], int from) {
  const int word = from / 64;
  const int shift = from % 64;
  u64 low = words[word] >> shift;
  if (shift != 0 && word + 1 < 3) low |= words[word + 1] << (64 - shift);
  return low;
}

// The two digits of every number below 100, so digits are written two at a time.
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
inline void Write4(std::uint32_t v, char* out) {  // v < 10^4
  std::memcpy(out, kPairs + 2 * (v / 100), 2);
  std::memcpy(out + 2, kPairs + 2 * (v % 100), 2);
}
inline void Write8(std::uint32_t v, char* out) {  // v < 10^8
  Write4(v / 10000, out);
  Write4(v % 10000, out + 4);
}
// Writes the 17 digits of `value` (10^16 <= value < 10^17) and returns the count without the
// trailing zeros, which are dropped.
std::uint8_t WriteSeventeenDigits(u64 value, char* digits) {
  const auto high = static_cast<std::uint32_t>(value / 100000000);  // 9 digits
  const auto low = static_cast<std::uint32_t>(value % 100000000);   // 8 digits
  digits[0] = static_cast<char>('0' + high / 100000000);
  Write8(high % 100000000, digits + 1);
  Write8(low, digits + 9);
  int length = kSignificantDigits;
  while (length > 1 && digits[length - 1] == '0') --length;
  return static_cast<std::uint8_t>(length);
}

DigitString SpecialDigitString(std::uint64_t bits) {
  DigitString result;
  result.negative = (bits & Binary64::sign_mask) != 0;
  result.exponent = 1;
  std::string_view text = "1#INF";
  if (Binary64::IsNaN(bits)) {
    // A signalling NaN reads as the quiet NaN with its quiet bit set.
    bits |= Binary64::quiet_bit;
    text = bits == 0xFFF8000000000000u ? "1#IND" : "1#QNAN";
  }
  std::memcpy(result.digits, text.data(), text.size());
  result.length = static_cast<std::uint8_t>(text.size());
  return result;
}

}  // namespace

DigitString DigitStringOfExact(double value) noexcept {
  assert(value != 0 && (std::bit_cast<u64>(value) & Binary64::exponent_mask) != Binary64::exponent_mask);
  // Every double's exact expansion has at most 767 significant digits.
  constexpr int kAllDigits = 767;
  char text[kAllDigits + 16];
  auto written = std::to_chars(text, text + sizeof text, value < 0 ? -value : value,
                               std::chars_format::scientific, kAllDigits - 1);
  // text: d.ddd...e[+-]xx
  char digits[kAllDigits];
  digits[0] = text[0];
  std::memcpy(digits + 1, text + 2, kAllDigits - 1);
  int decimal_exponent = 0;
  const char* exponent_text = text + 2 + (kAllDigits - 1) + 1;
  std::from_chars(exponent_text + (*exponent_text == '+'), written.ptr, decimal_exponent);

  DigitString result;
  result.negative = value < 0;
  result.exponent = static_cast<std::int16_t>(decimal_exponent + 1);
  char rounded[kSignificantDigits + 1];
  RoundedDigits r = RoundDigitString(std::string_view(digits, kAllDigits), kSignificantDigits, rounded);
  if (r.carried) ++result.exponent;
  std::size_t length = std::min<std::size_t>(r.length, kSignificantDigits);
  while (length > 1 && rounded[length - 1] == '0') --length;
  std::memcpy(result.digits, rounded, length);
  result.length = static_cast<std::uint8_t>(length);
  return result;
}

DigitString DigitStringOf(double value) noexcept {
  const u64 bits = std::bit_cast<u64>(value);
  const u64 biased = (bits & Binary64::exponent_mask) >> Binary64::fraction_bits;
  const u64 fraction = bits & Binary64::fraction_mask;
  if (biased == (Binary64::exponent_mask >> Binary64::fraction_bits)) return SpecialDigitString(bits);
  if (biased == 0 && fraction == 0) {
    DigitString zero;
    zero.digits[0] = '0';
    zero.length = 1;
    return zero;
  }

  // Step 1: value = m * 2^e2 with m an integer.
  const u64 m = biased == 0 ? fraction : fraction | (u64{1} << Binary64::fraction_bits);
  const int e2 = (biased == 0 ? 1 : static_cast<int>(biased)) - Binary64::exponent_bias - Binary64::fraction_bits;

  // Step 2: first guess of k, the decimal exponent with 10^(k-1) <= |value| < 10^k, from the binary
  // one; 78913 / 2^18 is log10(2) to within 1e-6, so the guess is off by at most one.
  const int top_bit = e2 + static_cast<int>(std::bit_width(m)) - 1;
  int k = ((top_bit * 78913) >> 18) + 1;

  // Step 3: X = |value| * 10^(17 - k) as a fixed-point number with 64 bits below the point. A guess
  // one too high leaves X under 10^16: lower k. One too low leaves 18 digits, handled in step 4, so k
  // only ever moves one way (a truncated power can put a power of ten just under its own boundary).
  const PowerTable& powers = Powers();
  u64 integer = 0;
  u64 below_point = 0;
  bool power_exact = false;
  for (;;) {
    const int p = kSignificantDigits - k;
    const Power128& power = powers[p];
    const u128 low_product = u128{m} * static_cast<u64>(power.mantissa);
    const u128 high_product = u128{m} * static_cast<u64>(power.mantissa >> 64);
    const u128 middle = (low_product >> 64) + static_cast<u64>(high_product);
    const u64 words[3] = {static_cast<u64>(low_product), static_cast<u64>(middle),
                          static_cast<u64>(high_product >> 64) + static_cast<u64>(middle >> 64)};
    const int point = -(e2 + power.binary_exponent);  // bits below the binary point
    assert(point >= 64 && point < 192);
    integer = Extract64(words, point);
    below_point = Extract64(words, point - 64);
    if (integer >= kLowest17) {
      // For 0 <= p <= 55 the significant bits of 10^p (those of 5^p) fit in 128: the power is exact,
      // and so is the product but for the bits below F.
      power_exact = p >= 0 && p <= 55;
      break;
    }
    --k;
  }

  // Step 4: round half away from zero. The true X lies in [X', X' + 2^-64 + 2^-69) around the
  // estimate X'; only where that interval holds the rounding boundary is the estimate in doubt.
  constexpr u64 kHalf = u64{1} << 63;
  constexpr u64 kDoubtful = 8;
  bool round_up = false;
  if (integer >= kBeyond17) {
    // 18 digits: the 18th decides, and only a 4 followed by a fraction close to one is in doubt.
    const u64 eighteenth = integer % 10;
    if (!power_exact && eighteenth == 4 && below_point >= ~u64{0} - kDoubtful) return DigitStringOfExact(value);
    integer /= 10;
    ++k;
    round_up = eighteenth >= 5;
  } else {
    if (!power_exact && below_point < kHalf && below_point >= kHalf - kDoubtful) return DigitStringOfExact(value);
    round_up = below_point >= kHalf;
  }
  if (round_up && ++integer == kBeyond17) {
    integer = kLowest17;
    ++k;
  }

  DigitString result;
  result.negative = (bits & Binary64::sign_mask) != 0;
  result.exponent = static_cast<std::int16_t>(k);
  result.length = WriteSeventeenDigits(integer, result.digits);
  return result;
}

}  // namespace quorvel
