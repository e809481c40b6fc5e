#include "formats/decimal_natural.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>

#include "bytes/digit_writers.h"
#include "bytes/powers_of_ten.h"
#include "bytes/word_scans.h"

namespace quorvel::formats {
namespace {

using u64 = std::uint64_t;
using bytes::kPowersOfTen;
using limbs::Limbs;

constexpr int kLimbDigits = DecimalNatural::kLimbDigits;

// Two digits a pair, "00" to "99".
constexpr auto kPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

void WritePair(char* out, u64 x) { std::memcpy(out, &kPairs[static_cast<std::size_t>(2 * x)], 2); }

// All 19 digits of a limb, leading zeros included.
void WriteLimb(char* out, u64 x) {
  const u64 top = x / 10'000'000'000'000'000ULL;  // below 1000
  const u64 rest = x - top * 10'000'000'000'000'000ULL;
  const u64 high = rest / 100'000'000;
  out[0] = static_cast<char>('0' + top / 100);
  WritePair(out + 1, top % 100);
  bytes::WriteEightDigits(out + 3, static_cast<std::uint32_t>(high));
  bytes::WriteEightDigits(out + 11, static_cast<std::uint32_t>(rest - high * 100'000'000));
}

// Halves a number that is even.
void Halve(Limbs& x) {
  u64 carry = 0;  // the bit the limb above left over, worth 10^19 / 2 here
  for (std::size_t i = x.size(); i-- > 0;) {
    const u64 limb = x[i];
    x[i] = limb / 2 + carry * (DecimalNatural::kBase / 2);
    carry = limb % 2;
  }
  limbs::Trim(x);
}

// floor(x / d), if below 2^bits, one bit at a time from the top (restoring division); the remainder is
// left in x. Starting from d 2^(bits-1), each step takes the shifted divisor off where it fits and
// halves it. When x >= d 2^bits at the start, a remainder of d or more is left: no quotient.
std::optional<Pattern> QuotientByBits(Limbs& x, const Limbs& d, int bits) {
  Limbs shifted = d;
  for (int left = bits - 1; left > 0; left -= 62) limbs::MultiplySmall(shifted, u64{1} << std::min(left, 62));
  Pattern q;
  for (int bit = bits - 1; bit >= 0; --bit) {
    if (limbs::Compare(x, shifted) >= 0) {
      limbs::Subtract(x, shifted);
      q = q | Bit(bit);
    }
    if (bit > 0) Halve(shifted);
  }
  if (limbs::Compare(x, d) >= 0) return std::nullopt;
  return q;
}

int LimbDigitCount(u64 x) {
  int n = 1;
  while (n < kLimbDigits && x >= kPowersOfTen[n]) ++n;
  return n;
}

}  // namespace

DecimalNatural::DecimalNatural(const Pattern& value) {
  if (value.BitWidth() <= 64) {
    const u64 x = value.Low64();
    if (x != 0) limbs_.push_back(x % kBase);
    if (x >= kBase) limbs_.push_back(x / kBase);
    return;
  }
  // Wider: the words from the top, each folded in as x 2^64 + word.
  for (int i = Pattern::kWords; i-- > 0;) {
    MultiplySmall(u64{1} << 32).MultiplySmall(u64{1} << 32);
    Add(DecimalNatural(Pattern{value.Word(i)}));
  }
}

DecimalNatural DecimalNatural::FromDecimal(std::string_view digits) {
  DecimalNatural n;
  n.limbs_.reserve(digits.size() / kLimbDigits + 1);
  // Nineteen digits a limb, from the least significant end: three, then eight and eight.
  std::size_t end = digits.size();
  for (; end >= kLimbDigits; end -= kLimbDigits) {
    const char* in = digits.data() + end - kLimbDigits;
    const u64 top =
        static_cast<u64>(in[0] - '0') * 100 + static_cast<u64>(in[1] - '0') * 10 + static_cast<u64>(in[2] - '0');
    const u64 high = bytes::EightDigitsValue(bytes::LoadEight(in + 3));
    const u64 low = bytes::EightDigitsValue(bytes::LoadEight(in + 11));
    n.limbs_.push_back((top * 100'000'000 + high) * 100'000'000 + low);
  }
  u64 limb = 0;
  for (std::size_t i = 0; i < end; ++i) limb = limb * 10 + static_cast<u64>(digits[i] - '0');
  n.limbs_.push_back(limb);
  limbs::Trim(n.limbs_);
  return n;
}

DecimalNatural DecimalNatural::Scaled(const Pattern& m, std::int64_t e) {
  DecimalNatural n;
  return n.AssignScaled(m, e);
}

DecimalNatural& DecimalNatural::AssignScaled(const Pattern& m, std::int64_t e) {
  limbs::AssignPower(e >= 0 ? 2 : 5, e >= 0 ? e : -e, limbs_);
  return MultiplyBy(m);
}

std::int64_t DecimalNatural::DigitCount() const {
  if (limbs_.empty()) return 0;
  return static_cast<std::int64_t>(limbs_.size() - 1) * kLimbDigits + LimbDigitCount(limbs_.back());
}

DecimalNatural& DecimalNatural::MultiplySmall(u64 factor) {
  limbs::MultiplySmall(limbs_, factor);
  return *this;
}

DecimalNatural& DecimalNatural::Multiply(const DecimalNatural& other) {
  limbs::Multiply(limbs_, other.limbs_);
  return *this;
}

DecimalNatural& DecimalNatural::MultiplyBy(const Pattern& factor) {
  if (factor.BitWidth() <= 64) return MultiplySmall(factor.Low64());
  return Multiply(DecimalNatural(factor));
}

DecimalNatural& DecimalNatural::MultiplyByPowerOfTen(std::int64_t n) {
  assert(n >= 0);
  if (IsZero() || n == 0) return *this;
  MultiplySmall(kPowersOfTen[n % kLimbDigits]);
  limbs_.insert(limbs_.begin(), static_cast<std::size_t>(n / kLimbDigits), 0);
  return *this;
}

DecimalNatural& DecimalNatural::Add(const DecimalNatural& other) {
  limbs::Add(limbs_, other.limbs_);
  return *this;
}

DecimalNatural& DecimalNatural::Subtract(const DecimalNatural& smaller) {
  limbs::Subtract(limbs_, smaller.limbs_);
  return *this;
}

std::optional<Pattern> DecimalNatural::DivideBy(const DecimalNatural& divisor, int bits) {
  assert(!divisor.IsZero() && 0 < bits && bits <= Pattern::kBits);
  // The divisor's leading limbs that the estimate keeps: 10^95 or more, far above any quotient.
  constexpr std::size_t kKept = 6;
  const Limbs& d = divisor.limbs_;
  if (Compare(*this, divisor) < 0) return Pattern{};
  // x >= B^(|x| - 1) and d < B^|d|: past five more limbs the quotient is over B^5 > 2^256.
  if (limbs_.size() > d.size() + 5) return std::nullopt;
  if (d.size() <= kKept) return QuotientByBits(limbs_, d, bits);

  // Step 1: x' / d', both without their last t limbs, d' >= B^5. Then x / d < (x' + 1) / d' and
  // x / d >= x' / (d' + 1) > x' / d' - 1 (x' / d' being far below d'): floor(x / d) is within one of
  // floor(x' / d'). An estimate of 2^bits or more is held at 2^bits - 1, below the quotient or at it
  // (or there is none).
  const auto t = static_cast<std::ptrdiff_t>(d.size() - kKept);
  Limbs xt(limbs_.begin() + t, limbs_.end());
  const Limbs dt(d.begin() + t, d.end());
  const Pattern top = LowMask(bits);
  const Pattern estimate = QuotientByBits(xt, dt, bits).value_or(top);

  // Step 2: the remainder x - q d for q one below the estimate, which is no more than the quotient,
  // in one pass; then up to two more d off it.
  Pattern q = estimate.IsZero() ? estimate : estimate - 1;
  limbs::SubtractProduct(limbs_, d, DecimalNatural(q).limbs_);
  while (Compare(*this, divisor) >= 0) {
    if (q == top) return std::nullopt;
    Subtract(divisor);
    q = q + 1;
  }
  return q;
}

std::string DecimalNatural::ToDecimal() const {
  if (IsZero()) return "0";
  const int top = LimbDigitCount(limbs_.back());
  std::string digits(static_cast<std::size_t>(DigitCount()), '0');
  char buffer[kLimbDigits];
  WriteLimb(buffer, limbs_.back());
  std::memcpy(digits.data(), buffer + kLimbDigits - top, static_cast<std::size_t>(top));
  char* out = digits.data() + top;
  for (std::size_t i = limbs_.size() - 1; i-- > 0; out += kLimbDigits) WriteLimb(out, limbs_[i]);
  return digits;
}

std::string DecimalNatural::Digits(std::int64_t high, std::int64_t low) const {
  std::string digits;
  AppendDigits(digits, high, low);
  return digits;
}

void DecimalNatural::AppendDigits(std::string& out, std::int64_t high, std::int64_t low) const {
  assert(0 <= low && low <= high);
  const std::size_t start = out.size();
  out.resize(start + static_cast<std::size_t>(high - low), '0');
  char* next = out.data() + start;
  // Digits of weight 10^w for w from high - 1 down; those above the number are the zeros written.
  std::int64_t w = high;
  const auto size = static_cast<std::int64_t>(limbs_.size()) * kLimbDigits;
  if (w > size) {
    next += w - std::max(size, low);
    w = size;
  }
  while (w > low) {
    const std::int64_t i = (w - 1) / kLimbDigits, limb_low = i * kLimbDigits;
    const std::int64_t count = w - std::max(low, limb_low);
    if (count == kLimbDigits) {
      WriteLimb(next, limbs_[static_cast<std::size_t>(i)]);
    } else {
      // Part of the limb: buffer[j] has weight 10^(limb_low + 18 - j).
      char buffer[kLimbDigits];
      WriteLimb(buffer, limbs_[static_cast<std::size_t>(i)]);
      std::memcpy(next, buffer + (limb_low + kLimbDigits - w), static_cast<std::size_t>(count));
    }
    next += count;
    w -= count;
  }
}

std::int64_t DecimalNatural::TrailingZeros() const {
  std::size_t i = 0;
  while (i < limbs_.size() && limbs_[i] == 0) ++i;
  if (i == limbs_.size()) return 0;
  int zeros = 0;
  for (u64 limb = limbs_[i]; limb % 10 == 0; limb /= 10) ++zeros;
  return static_cast<std::int64_t>(i) * kLimbDigits + zeros;
}

bool DecimalNatural::AnyDigitBelow(std::int64_t low) const {
  const auto whole = static_cast<std::size_t>(low / kLimbDigits);
  for (std::size_t i = 0; i < std::min(whole, limbs_.size()); ++i) {
    if (limbs_[i] != 0) return true;
  }
  return whole < limbs_.size() && limbs_[whole] % kPowersOfTen[low % kLimbDigits] != 0;
}

}  // namespace quorvel::formats
