#include "formats/decimal_natural.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>

#include "bytes/digit_writers.h"
#include "bytes/powers_of_ten.h"

namespace quorvel::formats {
namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;
using bytes::kPowersOfTen;
using detail::DivideByBase;

constexpr int kLimbDigits = DecimalNatural::kLimbDigits;

static_assert(kLimbDigits < static_cast<int>(kPowersOfTen.size()));

// Powers are kept at every kFiveStep-th (kTwoStep-th) exponent: the largest steps whose remainder
// power, below the step, is one factor under 2^63 (5^27, 2^63), so a cached power and one pass over it
// make any exponent. Up to kCachedExponent (past binary128's and x87's range, about 2 MB at most);
// further out each power is made by squaring.
constexpr std::int64_t kFiveStep = 27, kTwoStep = 63;
constexpr std::int64_t kCachedExponent = 20'000;

constexpr u64 SmallPower(u64 base, std::int64_t n) {
  u64 p = 1;
  for (; n > 0; --n) p *= base;
  return p;
}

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

int LimbDigitCount(u64 x) {
  int n = 1;
  while (n < kLimbDigits && x >= kPowersOfTen[n]) ++n;
  return n;
}

// base^n by squaring, for exponents past the cache.
DecimalNatural PowerBySquaring(u64 base, std::int64_t n) {
  DecimalNatural result(1), square(base);
  for (; n > 0; n >>= 1) {
    if ((n & 1) != 0) result.Multiply(square);
    if (n > 1) square.Multiply(square);
  }
  return result;
}

// base^(step x i) for i = 0, 1, ..., made on first use and kept for the thread's life.
const DecimalNatural& CachedPower(std::vector<DecimalNatural>& cache, u64 step_factor, std::size_t i) {
  if (cache.empty()) cache.emplace_back(1);
  while (cache.size() <= i) {
    DecimalNatural next = cache.back();
    next.MultiplySmall(step_factor);
    cache.push_back(std::move(next));
  }
  return cache[i];
}

void AssignPower(u64 base, std::int64_t n, DecimalNatural& out) {
  assert(n >= 0);
  if (n > kCachedExponent) {
    // The last one of each base is kept: a row's texts, and the rows of one binade, ask for it again.
    thread_local std::int64_t last_n[2] = {-1, -1};
    thread_local DecimalNatural last[2];
    const int which = base == 5 ? 0 : 1;
    if (last_n[which] != n) {
      last[which] = PowerBySquaring(base, n);
      last_n[which] = n;
    }
    out = last[which];
    return;
  }
  const bool five = base == 5;
  const std::int64_t step = five ? kFiveStep : kTwoStep;
  thread_local std::vector<DecimalNatural> fives, twos;
  out = CachedPower(five ? fives : twos, SmallPower(base, step), static_cast<std::size_t>(n / step));
  if (n % step != 0) out.MultiplySmall(SmallPower(base, n % step));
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
  // Nineteen digits a limb, from the least significant end.
  for (std::size_t end = digits.size(); end > 0;) {
    const std::size_t begin = end >= kLimbDigits ? end - kLimbDigits : 0;
    u64 limb = 0;
    for (std::size_t i = begin; i < end; ++i) limb = limb * 10 + static_cast<u64>(digits[i] - '0');
    n.limbs_.push_back(limb);
    end = begin;
  }
  n.Trim();
  return n;
}

DecimalNatural DecimalNatural::Scaled(const Pattern& m, std::int64_t e) {
  DecimalNatural n;
  return n.AssignScaled(m, e);
}

DecimalNatural& DecimalNatural::AssignScaled(const Pattern& m, std::int64_t e) {
  if (e >= 0) {
    AssignPower(2, e, *this);
  } else {
    AssignPower(5, -e, *this);
  }
  return MultiplyBy(m);
}

DecimalNatural DecimalNatural::PowerOfFive(std::int64_t n) {
  DecimalNatural p;
  AssignPower(5, n, p);
  return p;
}

DecimalNatural DecimalNatural::PowerOfTwo(std::int64_t n) {
  DecimalNatural p;
  AssignPower(2, n, p);
  return p;
}

std::int64_t DecimalNatural::DigitCount() const {
  if (limbs_.empty()) return 0;
  return static_cast<std::int64_t>(limbs_.size() - 1) * kLimbDigits + LimbDigitCount(limbs_.back());
}

DecimalNatural& DecimalNatural::MultiplySmall(u64 factor) {
  if (factor == 0) {
    limbs_.clear();
    return *this;
  }
  // limb x factor + carry < 10^19 x 2^64, so the high word is below 10^19 as the division needs.
  u64 carry = 0;
  for (auto& limb : limbs_) {
    const u128 product = u128{limb} * factor + carry;
    carry = DivideByBase(static_cast<u64>(product >> 64), static_cast<u64>(product), limb);
  }
  // The carry is below the factor, so at most two limbs.
  if (carry >= kBase) {
    limbs_.push_back(carry % kBase);
    carry /= kBase;
  }
  if (carry != 0) limbs_.push_back(carry);
  return *this;
}

DecimalNatural& DecimalNatural::Multiply(const DecimalNatural& other) {
  if (IsZero() || other.IsZero()) {
    limbs_.clear();
    return *this;
  }
  std::vector<u64> product(limbs_.size() + other.limbs_.size(), 0);
  for (std::size_t j = 0; j < other.limbs_.size(); ++j) {
    const u64 factor = other.limbs_[j];
    if (factor == 0) continue;
    // a x b + c + carry <= (10^19 - 1)^2 + 2 (10^19 - 1) < 10^38 < 10^19 x 2^64.
    u64 carry = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      const u128 t = u128{limbs_[i]} * factor + product[i + j] + carry;
      carry = DivideByBase(static_cast<u64>(t >> 64), static_cast<u64>(t), product[i + j]);
    }
    product[j + limbs_.size()] = carry;
  }
  limbs_ = std::move(product);
  Trim();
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
  if (limbs_.size() < other.limbs_.size()) limbs_.resize(other.limbs_.size(), 0);
  u64 carry = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    if (i >= other.limbs_.size() && carry == 0) break;
    // Two limbs may add past 2^64: compare against what is left below the base instead.
    const u64 x = limbs_[i] + carry;  // at most 10^19
    const u64 room = kBase - (i < other.limbs_.size() ? other.limbs_[i] : 0);
    carry = x >= room ? 1 : 0;
    limbs_[i] = carry != 0 ? x - room : x + (kBase - room);
  }
  if (carry != 0) limbs_.push_back(carry);
  return *this;
}

DecimalNatural& DecimalNatural::Subtract(const DecimalNatural& smaller) {
  assert(Compare(*this, smaller) >= 0);
  u64 borrow = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    if (i >= smaller.limbs_.size() && borrow == 0) break;
    const u64 take = (i < smaller.limbs_.size() ? smaller.limbs_[i] : 0) + borrow;  // at most 10^19
    borrow = limbs_[i] < take ? 1 : 0;
    limbs_[i] = borrow != 0 ? limbs_[i] + (kBase - take) : limbs_[i] - take;
  }
  Trim();
  return *this;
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

int Compare(const DecimalNatural& a, const DecimalNatural& b) {
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
  for (std::size_t i = a.limbs_.size(); i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
  }
  return 0;
}

void DecimalNatural::Trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

}  // namespace quorvel::formats
