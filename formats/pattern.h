// A bit pattern of any format up to 256 bits, right-aligned: an unsigned 256-bit integer with the few
// operations the formats need, modulo 2^256, on four 64-bit words held by value (no allocation).
//   Pattern{0x3F80} << 4 == Pattern{0x3F800}, Bit(200) - 1 == LowMask(200), HexDigits(0x3F80, 6) == "003F80"
#pragma once

#include <array>
#include <bit>
#include <compare>
#include <cstdint>
#include <string>

namespace quorvel::formats {

// Words are held least significant first, and every operation wraps modulo 2^256: carries and bits
// pushed past the top word are dropped, and subtracting a larger pattern wraps around.
class Pattern {
 public:
  static constexpr int kBits = 256;
  static constexpr int kWords = kBits / 64;

  constexpr Pattern() = default;
  // Implicit, so an integer stands wherever a Pattern is taken; the three upper words start at
  // zero.
  constexpr Pattern(std::uint64_t low) : words_{low, 0, 0, 0} {}  // NOLINT: a number is a pattern

  // From four words, the least significant first.
  static constexpr Pattern FromWords(const std::array<std::uint64_t, kWords>& words) {
    Pattern p;
    p.words_ = words;
    return p;
  }

  // Requires 0 <= i < kWords; the index is not checked.
  constexpr std::uint64_t Word(int i) const { return words_[static_cast<std::size_t>(i)]; }
  constexpr std::uint64_t Low64() const { return words_[0]; }
  constexpr bool IsZero() const { return (words_[0] | words_[1] | words_[2] | words_[3]) == 0; }
  constexpr explicit operator bool() const { return !IsZero(); }
  // The number of bits up to the highest set one; 0 for zero.
  constexpr int BitWidth() const {
    // Scans from the top word down: the first non-zero word gives 64 times its index plus its own
    // width, so words {0, 1, 0, 0} give 64 + 1 = 65.
    for (int i = kWords; i-- > 0;) {
      if (words_[static_cast<std::size_t>(i)] != 0)
        return 64 * i + static_cast<int>(std::bit_width(words_[static_cast<std::size_t>(i)]));
    }
    return 0;
  }
  // Requires 0 <= n < 256: bit n % 64 of word n / 64.
  constexpr bool TestBit(int n) const { return (words_[static_cast<std::size_t>(n / 64)] >> (n % 64) & 1) != 0; }

  friend constexpr Pattern operator|(Pattern a, const Pattern& b) {
    for (std::size_t i = 0; i < kWords; ++i) a.words_[i] |= b.words_[i];
    return a;
  }
  friend constexpr Pattern operator&(Pattern a, const Pattern& b) {
    for (std::size_t i = 0; i < kWords; ++i) a.words_[i] &= b.words_[i];
    return a;
  }
  friend constexpr Pattern operator^(Pattern a, const Pattern& b) {
    for (std::size_t i = 0; i < kWords; ++i) a.words_[i] ^= b.words_[i];
    return a;
  }
  constexpr Pattern operator~() const {
    Pattern r;
    for (std::size_t i = 0; i < kWords; ++i) r.words_[i] = ~words_[i];
    return r;
  }
  // Requires 0 <= n.
  friend constexpr Pattern operator<<(const Pattern& a, int n) {
    Pattern r;
    // A 64-bit shift by 64 or more is undefined, so n >= 256 returns zero here and the rest is
    // split into whole words and a part below 64.
    if (n >= kBits) return r;
    const int whole = n / 64, part = n % 64;
    // Fills from the top down, so the source index i - whole never goes below zero; words under
    // `whole` keep r's zeros. The lower neighbour's bits join only for a non-zero part. For n =
    // 68, word 0 moves into word 1 shifted by 4.
    for (int i = kWords; i-- > whole;) {
      std::uint64_t w = a.words_[static_cast<std::size_t>(i - whole)] << part;
      if (part != 0 && i - whole - 1 >= 0) w |= a.words_[static_cast<std::size_t>(i - whole - 1)] >> (64 - part);
      r.words_[static_cast<std::size_t>(i)] = w;
    }
    return r;
  }
  // Mirrors operator<< and also requires 0 <= n: the top `whole` words stay zero, and no bits come
  // in from above.
  friend constexpr Pattern operator>>(const Pattern& a, int n) {
    Pattern r;
    if (n >= kBits) return r;
    const int whole = n / 64, part = n % 64;
    for (int i = 0; i + whole < kWords; ++i) {
      std::uint64_t w = a.words_[static_cast<std::size_t>(i + whole)] >> part;
      if (part != 0 && i + whole + 1 < kWords) w |= a.words_[static_cast<std::size_t>(i + whole + 1)] << (64 - part);
      r.words_[static_cast<std::size_t>(i)] = w;
    }
    return r;
  }
  friend constexpr Pattern operator+(Pattern a, const Pattern& b) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < kWords; ++i) {
      // A word's sum is below an addend exactly when it wrapped. Adding the incoming carry wraps
      // only a sum of all ones, which an earlier wrap cannot leave, so at most one carry goes on.
      const std::uint64_t s = a.words_[i] + b.words_[i];
      const std::uint64_t c1 = s < a.words_[i];
      a.words_[i] = s + carry;
      carry = c1 | (a.words_[i] < s);
    }
    return a;
  }
  friend constexpr Pattern operator-(Pattern a, const Pattern& b) {
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < kWords; ++i) {
      // Borrow works the same way: after a wrapped subtraction d is at least 1, so taking the
      // incoming borrow cannot wrap it again.
      const std::uint64_t d = a.words_[i] - b.words_[i];
      const std::uint64_t b1 = a.words_[i] < b.words_[i];
      a.words_[i] = d - borrow;
      borrow = b1 | (d < borrow);
    }
    return a;
  }
  friend constexpr bool operator==(const Pattern&, const Pattern&) = default;
  // Compares from the most significant word down, giving the order of the unsigned 256-bit
  // numbers; the defaulted == agrees with it.
  friend constexpr std::strong_ordering operator<=>(const Pattern& a, const Pattern& b) {
    for (std::size_t i = kWords; i-- > 0;) {
      if (a.words_[i] != b.words_[i]) return a.words_[i] <=> b.words_[i];
    }
    return std::strong_ordering::equal;
  }

 private:
  std::array<std::uint64_t, kWords> words_{};
};

// 2^n and 2^n - 1; require 0 <= n <= 256 (Bit(256) is 0).
constexpr Pattern Bit(int n) {
  std::array<std::uint64_t, Pattern::kWords> words{};
  // No word is set for n = 256, so Bit(256) - 1 wraps to all ones, the same as LowMask(256).
  if (n < Pattern::kBits) words[static_cast<std::size_t>(n / 64)] = std::uint64_t{1} << (n % 64);
  return Pattern::FromWords(words);
}
constexpr Pattern LowMask(int n) {
  std::array<std::uint64_t, Pattern::kWords> words{};
  // Words wholly below n are all ones, and the word holding n gets its low n - 64i bits: n = 70
  // gives word 0 all ones and word 1 = 63. The loop bound keeps that shift below 64, and
  // LowMask(0) is zero.
  for (int i = 0; i < Pattern::kWords && 64 * i < n; ++i) {
    words[static_cast<std::size_t>(i)] = n - 64 * i >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (n - 64 * i)) - 1;
  }
  return Pattern::FromWords(words);
}

// `digits` upper-case hex digits of the low bits of `value`.   (0x3F80, 6) -> "003F80"
std::string HexDigits(const Pattern& value, int digits);
// The same into out[0, digits).
void WriteHexDigits(const Pattern& value, int digits, char* out);

}  // namespace quorvel::formats
