#include "core/powers_of_ten.h"

#include <array>
#include <bit>

namespace quorvel::detail {
namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;
using u128 = unsigned __int128;

constexpr int kPowerCount = kMaxPowerOfTen - kMinPowerOfTen + 1;
constexpr int kThresholdCount = kMaxDecimalThreshold - kMinDecimalThreshold + 1;

// A failed check stops the compilation: a throw is not a constant expression.
constexpr void Require(bool holds) {
  if (!holds) throw "powers_of_ten: a compile-time check failed";
}

// A non-negative big integer, base 2^32, least significant limb first; room for 2^1280.
class BigNat {
 public:
  constexpr explicit BigNat(u32 value) { limbs_[0] = value; }
  static constexpr BigNat PowerOfTwo(int exponent) {
    BigNat n(0);
    n.limbs_[static_cast<std::size_t>(exponent / 32)] = u32{1} << (exponent % 32);
    return n;
  }

  constexpr void MultiplyBy(u32 factor) {
    u64 carry = 0;
    for (u32& limb : limbs_) {
      const u64 product = u64{limb} * factor + carry;
      limb = static_cast<u32>(product);
      carry = product >> 32;
    }
    Require(carry == 0);
  }
  constexpr void DivideBy(u32 divisor) {  // floor division
    u64 remainder = 0;
    for (std::size_t i = kLimbs; i-- > 0;) {
      const u64 dividend = remainder << 32 | limbs_[i];
      limbs_[i] = static_cast<u32>(dividend / divisor);
      remainder = dividend % divisor;
    }
  }
  constexpr int BitLength() const {
    for (std::size_t i = kLimbs; i-- > 0;) {
      if (limbs_[i] != 0) return static_cast<int>(32 * i) + std::bit_width(limbs_[i]);
    }
    return 0;
  }
  // Bits [from, from + 32), with zeros below bit 0.
  constexpr u32 Bits32(int from) const {
    if (from <= -32) return 0;
    if (from < 0) return limbs_[0] << -from;
    const auto limb = static_cast<std::size_t>(from / 32);
    const int shift = from % 32;
    const u32 low = limb < kLimbs ? limbs_[limb] >> shift : 0;
    const u32 high = shift != 0 && limb + 1 < kLimbs ? limbs_[limb + 1] << (32 - shift) : 0;
    return low | high;
  }
  // The top 128 bits, truncated (or the number shifted up to 128 bits), and the weight of the lowest.
  constexpr Mantissa128 Top128(int& lowest_weight) const {
    lowest_weight = BitLength() - 128;
    u128 top = 0;
    for (int word = 3; word >= 0; --word) top = top << 32 | Bits32(lowest_weight + 32 * word);
    return {static_cast<u64>(top >> 64), static_cast<u64>(top)};
  }

 private:
  static constexpr std::size_t kLimbs = 44;
  std::array<u32, kLimbs> limbs_{};
};

constexpr std::array<Mantissa128, kPowerCount> MakeMantissas() {
  std::array<Mantissa128, kPowerCount> table{};
  auto store = [&](int q, const BigNat& scaled, int scale) {
    int weight = 0;
    const Mantissa128 m = scaled.Top128(weight);
    Require(weight - scale == PowerOfTenBinaryExponent(q));
    Require(m.high >> 63 == 1);
    table[static_cast<std::size_t>(q - kMinPowerOfTen)] = m;
  };
  BigNat up(1);  // 10^q, exactly
  for (int q = 0; q <= kMaxPowerOfTen; ++q, up.MultiplyBy(10)) store(q, up, 0);
  // floor(2^N / 10^q): while it has at least 128 bits, its top 128 are those of 2^N / 10^q truncated.
  constexpr int kScale = 1280;
  Require(kScale >= 128 + -kMinPowerOfTen * 10 / 3 + 1);  // log2(10) < 10/3
  BigNat down = BigNat::PowerOfTwo(kScale);
  for (int q = 1; q <= -kMinPowerOfTen; ++q) {
    down.DivideBy(10);
    Require(down.BitLength() >= 128);
    store(-q, down, kScale);
  }
  return table;
}

}  // namespace

constexpr std::array<Mantissa128, kPowerCount> kPowerOfTenMantissas = MakeMantissas();

namespace {

// The smallest double >= 10^j: 10^j rounded up to the 53 bits of a normal double, or to a multiple of
// 2^-1074 below the normal range.
constexpr u64 SmallestDoubleAtLeastPowerOfTen(int j) {
  const Mantissa128& m = kPowerOfTenMantissas[static_cast<std::size_t>(j - kMinPowerOfTen)];
  const u128 mantissa = u128{m.high} << 64 | m.low;
  const int weight = PowerOfTenBinaryExponent(j);
  const bool exact = j >= 0 && j <= kMaxExactPowerOfTen;
  int exponent = 127 + weight;  // floor(log2(10^j)): mantissa + delta stays below 2^128
  if (exponent > 1023) return 0x7FF0000000000000;
  const int lowest = exponent - 52 > -1074 ? exponent - 52 : -1074;
  const int shift = lowest - weight;
  Require(shift >= 75);
  const u128 kept = shift >= 128 ? 0 : mantissa >> shift;
  const bool dropped = !exact || shift >= 128 || (mantissa & ((u128{1} << shift) - 1)) != 0;
  u64 rounded = static_cast<u64>(kept) + (dropped ? 1 : 0);
  if (exponent < -1022) return rounded;  // a subnormal, or 2^52 as the smallest normal pattern
  if (rounded == u64{1} << 53) {
    rounded >>= 1;
    ++exponent;
    if (exponent > 1023) return 0x7FF0000000000000;
  }
  return static_cast<u64>(exponent + 1023) << 52 | (rounded & ((u64{1} << 52) - 1));
}

constexpr std::array<u64, kThresholdCount> MakeThresholds() {
  std::array<u64, kThresholdCount> table{};
  for (int j = kMinDecimalThreshold; j <= kMaxDecimalThreshold; ++j) {
    table[static_cast<std::size_t>(j - kMinDecimalThreshold)] = SmallestDoubleAtLeastPowerOfTen(j);
  }
  return table;
}

// FloorLog10OfPowerOfTwo(t) = j means 10^j <= 2^t < 10^(j+1). For j != 0, 10^j is no power of two,
// so 10^j <= 2^t exactly when t > floor(log2(10^j)) = 127 + PowerOfTenBinaryExponent(j).
constexpr bool FloorLog10Holds() {
  auto at_most = [](int j, int t) { return j == 0 ? t >= 0 : t > 127 + PowerOfTenBinaryExponent(j); };
  for (int t = -1100; t <= 1100; ++t) {
    const int j = FloorLog10OfPowerOfTwo(t);
    if (!at_most(j, t) || at_most(j + 1, t)) return false;
  }
  return true;
}
static_assert(FloorLog10Holds());
static_assert(kPowerOfTenMantissas[static_cast<std::size_t>(-kMinPowerOfTen)].high == u64{1} << 63);  // 10^0

}  // namespace

constexpr std::array<u64, kThresholdCount> kDecimalThresholds = MakeThresholds();

static_assert(kDecimalThresholds[static_cast<std::size_t>(0 - kMinDecimalThreshold)] == 0x3FF0000000000000);   // 1
static_assert(kDecimalThresholds[static_cast<std::size_t>(22 - kMinDecimalThreshold)] == 0x4480F0CF064DD592);  // 1e22
static_assert(kDecimalThresholds[static_cast<std::size_t>(23 - kMinDecimalThreshold)] == 0x44B52D02C7E14AF7);  // > 1e23
static_assert(kDecimalThresholds[static_cast<std::size_t>(-5 - kMinDecimalThreshold)] == 0x3EE4F8B588E368F1);
static_assert(kDecimalThresholds[static_cast<std::size_t>(308 - kMinDecimalThreshold)] == 0x7FE1CCF385EBC8A0);
static_assert(kDecimalThresholds[static_cast<std::size_t>(-308 - kMinDecimalThreshold)] == 0x000730D67819E8D3);
static_assert(kDecimalThresholds[static_cast<std::size_t>(-320 - kMinDecimalThreshold)] == 0x00000000000007E9);
static_assert(kDecimalThresholds[static_cast<std::size_t>(-1 - kMinDecimalThreshold)] == 0x3FB999999999999A);  // 0.1
static_assert(kDecimalThresholds[static_cast<std::size_t>(-324 - kMinDecimalThreshold)] == 1);  // 2^-1074
static_assert(kDecimalThresholds[static_cast<std::size_t>(309 - kMinDecimalThreshold)] == 0x7FF0000000000000);

}  // namespace quorvel::detail
