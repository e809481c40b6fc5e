/*
 * Implements BigNatural on a vector of 64-bit limbs, least significant first. Multiply, add,
 * subtract and compare go to the limbs helpers with the Binary base. Steps that can shrink the
 * value trim afterwards, so no zero limb sits on top. FromDecimal builds a value by multiplying
 * and adding chunks of digits, and ToDecimal undoes it by repeated DivideSmall by the decimal
 * chunk base.
 */
#include "formats/big_natural.h"

#include <bit>
#include <cassert>

#include "bytes/powers_of_ten.h"
#include "formats/limbs.h"

namespace quorvel::formats {
namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;
using limbs::Binary;

constexpr int kDigitsPerChunk = limbs::Decimal::kDigits;

}  // namespace

BigNatural::BigNatural(const Pattern& value) {
  for (int i = 0; i < Pattern::kWords; ++i) limbs_.push_back(value.Word(i));
  limbs::Trim(limbs_);
}

BigNatural BigNatural::FromDecimal(std::string_view digits) {
  BigNatural n;
  // Nineteen digits at a time: the first chunk takes the remainder so that the others are whole.
  std::size_t chunk = digits.size() % kDigitsPerChunk == 0 ? kDigitsPerChunk : digits.size() % kDigitsPerChunk;
  for (std::size_t i = 0; i < digits.size(); i += chunk, chunk = kDigitsPerChunk) {
    u64 value = 0;
    for (std::size_t j = i; j < i + chunk; ++j) value = value * 10 + static_cast<u64>(digits[j] - '0');
    // This computes n = n * 10^chunk + value, so the earlier digits move up by the chunk's width
    // before the new ones are added.
    n.MultiplySmall(bytes::kPowersOfTen[chunk]);
    u128 carry = value;
    // The carry grows the number by a limb only when it runs past the top, so a zero chunk adds no
    // zero limb.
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
  // For example, two limbs with a top limb of 1 give 64 + 1 = 65 bits.
  return static_cast<int>(64 * (limbs_.size() - 1)) + static_cast<int>(std::bit_width(limbs_.back()));
}

BigNatural& BigNatural::MultiplySmall(u64 factor) {
  limbs::MultiplySmall<Binary>(limbs_, factor);
  return *this;
}

BigNatural& BigNatural::MultiplyByPowerOfFive(std::int64_t n) {
  assert(n >= 0);
  if (IsZero() || n == 0) return *this;
  limbs::Limbs power;
  limbs::AssignPower<Binary>(5, n, power);
  limbs::Multiply<Binary>(limbs_, power);
  return *this;
}

// Since 10^n = 5^n * 2^n, the factor of two is a shift of n bits.
BigNatural& BigNatural::MultiplyByPowerOfTen(std::int64_t n) { return MultiplyByPowerOfFive(n).ShiftLeft(n); }

BigNatural& BigNatural::ShiftLeft(std::int64_t bits) {
  assert(bits >= 0);
  if (limbs_.empty() || bits == 0) return *this;
  const auto whole = static_cast<std::size_t>(bits / 64);
  const int part = static_cast<int>(bits % 64);
  // A part of 0 is skipped because shifting a limb right by 64 bits is undefined.
  if (part != 0) {
    u64 carry = 0;
    for (auto& limb : limbs_) {
      const u64 next = limb >> (64 - part);
      limb = limb << part | carry;
      carry = next;
    }
    if (carry != 0) limbs_.push_back(carry);
  }
  // Whole limbs of zeros go in at the bottom, after the partial shift.
  limbs_.insert(limbs_.begin(), whole, 0);
  return *this;
}

BigNatural& BigNatural::ShiftRightOne() {
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    // Each limb takes the lowest bit of the limb above into its top bit; Trim then drops a top
    // limb that became zero.
    const u64 high = i + 1 < limbs_.size() ? limbs_[i + 1] << 63 : 0;
    limbs_[i] = limbs_[i] >> 1 | high;
  }
  limbs::Trim(limbs_);
  return *this;
}

BigNatural& BigNatural::Add(const BigNatural& other) {
  limbs::Add<Binary>(limbs_, other.limbs_);
  return *this;
}

BigNatural& BigNatural::Subtract(const BigNatural& smaller) {
  limbs::Subtract<Binary>(limbs_, smaller.limbs_);
  return *this;
}

u64 BigNatural::DivideSmall(u64 divisor) {
  assert(divisor != 0);
  u128 remainder = 0;
  for (std::size_t i = limbs_.size(); i-- > 0;) {
    const u128 part = remainder << 64 | limbs_[i];
    // The remainder is below the divisor, so each quotient fits in 64 bits.
    limbs_[i] = static_cast<u64>(part / divisor);
    remainder = part % divisor;
  }
  limbs::Trim(limbs_);
  return static_cast<u64>(remainder);
}

std::string BigNatural::ToDecimal() const {
  if (IsZero()) return "0";
  // Nineteen digits a division, least significant chunk first.
  BigNatural n = *this;
  std::vector<u64> chunks;
  // A limb holds a little over 19 decimal digits, hence the factor 20/19.
  chunks.reserve(limbs_.size() * 20 / 19 + 1);
  while (!n.IsZero()) chunks.push_back(n.DivideSmall(limbs::Decimal::kBase));
  // The top chunk is printed without padding and every lower chunk is padded to the full chunk
  // width. For example, chunks {5, 12} give "12" followed by 5 padded with leading zeros.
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

}  // namespace quorvel::formats
