#include "formats/big_natural.h"

#include <algorithm>
#include <bit>
#include <cassert>

#include "bytes/powers_of_ten.h"

namespace quorvel::formats {
namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

constexpr u64 kPowerOfFive27 = 7'450'580'596'923'828'125ULL;  // the largest power of 5 below 2^64
constexpr u64 kPowerOfTen19 = bytes::kPowersOfTen[19];        // the largest power of 10 below 2^64
constexpr int kDigitsPerChunk = 19;

}  // namespace

BigNatural::BigNatural(const Pattern& value) {
  for (int i = 0; i < Pattern::kWords; ++i) limbs_.push_back(value.Word(i));
  Trim();
}

BigNatural BigNatural::FromDecimal(std::string_view digits) {
  BigNatural n;
  // Nineteen digits at a time: the first chunk takes the remainder so that the others are whole.
  std::size_t chunk = digits.size() % kDigitsPerChunk == 0 ? kDigitsPerChunk : digits.size() % kDigitsPerChunk;
  for (std::size_t i = 0; i < digits.size(); i += chunk, chunk = kDigitsPerChunk) {
    u64 value = 0, scale = 1;
    for (std::size_t j = i; j < i + chunk; ++j) {
      value = value * 10 + static_cast<u64>(digits[j] - '0');
      scale *= 10;
    }
    n.MultiplySmall(scale);
    u128 carry = value;
    for (std::size_t k = 0; carry != 0; ++k) {
      if (k == n.limbs_.size()) n.limbs_.push_back(0);
      carry += n.limbs_[k];
      n.limbs_[k] = static_cast<u64>(carry);
      carry >>= 64;
    }
  }
  return n;
}

int BigNatural::BitLength() const {
  if (limbs_.empty()) return 0;
  return static_cast<int>(64 * (limbs_.size() - 1)) + static_cast<int>(std::bit_width(limbs_.back()));
}

Pattern BigNatural::Low() const {
  Pattern value;
  for (std::size_t i = std::min<std::size_t>(limbs_.size(), Pattern::kWords); i-- > 0;) {
    value = value << 64 | Pattern{limbs_[i]};
  }
  return value;
}

BigNatural& BigNatural::MultiplySmall(u64 factor) {
  u64 carry = 0;
  for (auto& limb : limbs_) {
    const u128 product = u128{limb} * factor + carry;
    limb = static_cast<u64>(product);
    carry = static_cast<u64>(product >> 64);
  }
  if (carry != 0) limbs_.push_back(carry);
  Trim();
  return *this;
}

BigNatural& BigNatural::MultiplyByPowerOfFive(std::int64_t n) {
  assert(n >= 0);
  if (IsZero()) return *this;
  for (; n >= 27; n -= 27) MultiplySmall(kPowerOfFive27);
  u64 factor = 1;
  for (; n > 0; --n) factor *= 5;
  return MultiplySmall(factor);
}

BigNatural& BigNatural::MultiplyByPowerOfTen(std::int64_t n) { return MultiplyByPowerOfFive(n).ShiftLeft(n); }

BigNatural& BigNatural::ShiftLeft(std::int64_t bits) {
  assert(bits >= 0);
  if (limbs_.empty() || bits == 0) return *this;
  const auto whole = static_cast<std::size_t>(bits / 64);
  const int part = static_cast<int>(bits % 64);
  if (part != 0) {
    u64 carry = 0;
    for (auto& limb : limbs_) {
      const u64 next = limb >> (64 - part);
      limb = limb << part | carry;
      carry = next;
    }
    if (carry != 0) limbs_.push_back(carry);
  }
  limbs_.insert(limbs_.begin(), whole, 0);
  return *this;
}

BigNatural& BigNatural::ShiftRightOne() {
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    const u64 high = i + 1 < limbs_.size() ? limbs_[i + 1] << 63 : 0;
    limbs_[i] = limbs_[i] >> 1 | high;
  }
  Trim();
  return *this;
}

BigNatural& BigNatural::Add(const BigNatural& other) {
  if (limbs_.size() < other.limbs_.size()) limbs_.resize(other.limbs_.size(), 0);
  u64 carry = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    const u128 sum = u128{limbs_[i]} + (i < other.limbs_.size() ? other.limbs_[i] : 0) + carry;
    limbs_[i] = static_cast<u64>(sum);
    carry = static_cast<u64>(sum >> 64);
    if (carry == 0 && i >= other.limbs_.size()) break;
  }
  if (carry != 0) limbs_.push_back(carry);
  return *this;
}

BigNatural& BigNatural::Subtract(const BigNatural& smaller) {
  assert(Compare(*this, smaller) >= 0);
  u64 borrow = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    const u64 take = i < smaller.limbs_.size() ? smaller.limbs_[i] : 0;
    const u64 d = limbs_[i] - take;
    const u64 next = (limbs_[i] < take) | (d < borrow);
    limbs_[i] = d - borrow;
    borrow = next;
    if (borrow == 0 && i >= smaller.limbs_.size()) break;
  }
  Trim();
  return *this;
}

u64 BigNatural::DivideSmall(u64 divisor) {
  assert(divisor != 0);
  u128 remainder = 0;
  for (std::size_t i = limbs_.size(); i-- > 0;) {
    const u128 part = remainder << 64 | limbs_[i];
    limbs_[i] = static_cast<u64>(part / divisor);
    remainder = part % divisor;
  }
  Trim();
  return static_cast<u64>(remainder);
}

std::string BigNatural::ToDecimal() const {
  if (IsZero()) return "0";
  // Nineteen digits a division, least significant chunk first.
  BigNatural n = *this;
  std::vector<u64> chunks;
  chunks.reserve(limbs_.size() * 20 / 19 + 1);
  while (!n.IsZero()) chunks.push_back(n.DivideSmall(kPowerOfTen19));
  std::string digits = std::to_string(chunks.back());
  digits.reserve(digits.size() + kDigitsPerChunk * (chunks.size() - 1));
  char part[kDigitsPerChunk];
  for (std::size_t i = chunks.size() - 1; i-- > 0;) {
    u64 chunk = chunks[i];
    for (int j = kDigitsPerChunk; j-- > 0; chunk /= 10) part[j] = static_cast<char>('0' + chunk % 10);
    digits.append(part, kDigitsPerChunk);
  }
  return digits;
}

int Compare(const BigNatural& a, const BigNatural& b) {
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
  for (std::size_t i = a.limbs_.size(); i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
  }
  return 0;
}

void BigNatural::Trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

}  // namespace quorvel::formats
