// A second big integer, in binary, for tests to hold the formats' decimal one against: radix 2^64,
// every operation the schoolbook way (powers of five by one factor of 5^27 at a time, digits by
// repeated division by 10^19), sharing no code with formats/. Slow and plain by design.
//   BinaryNatural::FromDecimal("1000").ShiftLeft(1).ToDecimal() -> "2000"
//   BinaryNatural(3).MultiplyByPowerOfFive(2).ToDecimal() -> "75"
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/pattern.h"

namespace quorvel::reference {

// Holds a natural number as 64-bit limbs, lowest first. Trim keeps the top limb non-zero, so zero
// is the empty vector and Compare can rank by limb count first.
class BinaryNatural {
 public:
  using u64 = std::uint64_t;
  using u128 = unsigned __int128;

  BinaryNatural() = default;
  // Word(i) becomes limb i, and Trim drops the zero words at the top.
  explicit BinaryNatural(const formats::Pattern& value) {
    for (int i = 0; i < formats::Pattern::kWords; ++i) limbs_.push_back(value.Word(i));
    Trim();
  }
  // Digits '0'-'9' only; an empty text is 0.
  static BinaryNatural FromDecimal(std::string_view digits) {
    BinaryNatural n;
    // Up to nineteen digits at a time: n x 10^count + their value.
    for (std::size_t i = 0; i < digits.size();) {
      u64 value = 0, scale = 1;
      // scale is multiplied by 10 for each digit read, so a full 19-digit chunk gives 10^19, which
      // still fits in 64 bits. For "1000" there is one chunk: value 1000 and scale 10^4.
      for (const std::size_t end = std::min(i + 19, digits.size()); i < end; ++i, scale *= 10) {
        value = value * 10 + static_cast<u64>(digits[i] - '0');
      }
      // While n is still empty, MultiplySmall does nothing and AddSmall sets the first limb.
      n.MultiplySmall(scale).AddSmall(value);
    }
    return n;
  }

  bool IsZero() const { return limbs_.empty(); }
  int BitLength() const {
    if (limbs_.empty()) return 0;
    // Limbs {0, 1} give 64 + 1 = 65.
    return static_cast<int>(64 * (limbs_.size() - 1)) + static_cast<int>(std::bit_width(limbs_.back()));
  }

  BinaryNatural& MultiplySmall(u64 factor) {
    u64 carry = 0;
    for (auto& limb : limbs_) {
      // limb x factor + carry is at most (2^64-1)^2 + 2^64-1, which is below 2^128, so the product
      // cannot overflow.
      const u128 product = u128{limb} * factor + carry;
      limb = static_cast<u64>(product);
      carry = static_cast<u64>(product >> 64);
    }
    if (carry != 0) limbs_.push_back(carry);
    // Needed when factor is 0, which zeroes every limb.
    Trim();
    return *this;
  }
  BinaryNatural& AddSmall(u64 value) {
    for (std::size_t i = 0; value != 0; ++i) {
      if (i == limbs_.size()) limbs_.push_back(0);
      limbs_[i] += value;
      // A sum that wrapped is smaller than what was added, and that is the carry into the next
      // limb.
      value = limbs_[i] < value ? 1 : 0;
    }
    return *this;
  }
  BinaryNatural& MultiplyByPowerOfFive(std::int64_t n) {
    // 5^27 is the largest power of five below 2^64, so each step is one MultiplySmall.
    constexpr u64 kFive27 = 7'450'580'596'923'828'125ULL;
    for (; n >= 27; n -= 27) MultiplySmall(kFive27);
    for (; n > 0; --n) MultiplySmall(5);
    return *this;
  }
  // 10^n = 5^n x 2^n.
  BinaryNatural& MultiplyByPowerOfTen(std::int64_t n) { return MultiplyByPowerOfFive(n).ShiftLeft(n); }
  BinaryNatural& ShiftLeft(std::int64_t bits) {
    if (limbs_.empty() || bits == 0) return *this;
    // A partial shift of 0 is skipped because shifting a limb right by 64 is undefined.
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
    // Whole-limb shifts become zero limbs inserted at the low end, after the partial shift.
    limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 64), 0);
    return *this;
  }
  BinaryNatural& ShiftRightOne() {
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      // Each limb takes the low bit of the limb above it as its new top bit.
      limbs_[i] = limbs_[i] >> 1 | (i + 1 < limbs_.size() ? limbs_[i + 1] << 63 : 0);
    }
    Trim();
    return *this;
  }
  BinaryNatural& Add(const BinaryNatural& other) {
    if (limbs_.size() < other.limbs_.size()) limbs_.resize(other.limbs_.size(), 0);
    u64 carry = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      const u128 sum = u128{limbs_[i]} + (i < other.limbs_.size() ? other.limbs_[i] : 0) + carry;
      limbs_[i] = static_cast<u64>(sum);
      carry = static_cast<u64>(sum >> 64);
    }
    if (carry != 0) limbs_.push_back(carry);
    return *this;
  }
  // Requires smaller <= *this.
  BinaryNatural& Subtract(const BinaryNatural& smaller) {
    u64 borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      const u64 take = i < smaller.limbs_.size() ? smaller.limbs_[i] : 0;
      const u64 d = limbs_[i] - take;
      // The borrow out is set if subtracting take wrapped or subtracting the incoming borrow will
      // wrap. For example, limb 0, take 0 and borrow 1 leave 2^64-1 and borrow on.
      const u64 next = (limbs_[i] < take) | (d < borrow);
      limbs_[i] = d - borrow;
      borrow = next;
    }
    Trim();
    return *this;
  }
  // Divides by `divisor` (> 0) in place and returns the remainder.
  u64 DivideSmall(u64 divisor) {
    u128 remainder = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      // remainder is always below divisor, so the quotient of part fits in 64 bits.
      const u128 part = remainder << 64 | limbs_[i];
      limbs_[i] = static_cast<u64>(part / divisor);
      remainder = part % divisor;
    }
    Trim();
    return static_cast<u64>(remainder);
  }

  // The decimal digits, without leading zeros; "0" for zero.
  std::string ToDecimal() const {
    if (IsZero()) return "0";
    BinaryNatural n = *this;
    std::string reversed;
    while (!n.IsZero()) {
      // Chunks of 10^19 come off lowest first, and each one is written as exactly 19 digits,
      // zero-padded. The padding of the last chunk becomes leading zeros, and the loop below
      // removes them.
      u64 chunk = n.DivideSmall(10'000'000'000'000'000'000ULL);
      for (int j = 0; j < 19; ++j, chunk /= 10) reversed += static_cast<char>('0' + chunk % 10);
    }
    while (reversed.size() > 1 && reversed.back() == '0') reversed.pop_back();
    return {reversed.rbegin(), reversed.rend()};
  }

  friend int Compare(const BinaryNatural& a, const BinaryNatural& b) {
    // This is valid only because both operands are trimmed.
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    }
    return 0;
  }

 private:
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }
  std::vector<u64> limbs_;
};

}  // namespace quorvel::reference
