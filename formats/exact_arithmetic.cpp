/*
 * Exact integer and digit-string arithmetic for the format conversions. BigNatural keeps a
 * magnitude in 32-bit limbs, least significant first, and every operation that can leave a zero
 * limb on top ends in Trim, which Compare relies on. DyadicDigits works in base 10^9 instead, so a
 * binary value's decimal digits come out with no big division. The digit-string helpers treat
 * texts of '0'-'9' as unsigned integers. The ordinal functions map between a format's bit
 * patterns, a count of finite values from zero upward, and m x 2^e values.
 */
#include "formats/exact_arithmetic.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace quorvel::formats::detail {
namespace {

using u64 = std::uint64_t;

constexpr std::uint32_t kPowerOfTen9 = 1'000'000'000;
constexpr std::uint32_t kPowerOfFive13 = 1'220'703'125;  // the largest power of 5 below 2^32

}  // namespace

BigNatural::BigNatural(u128 value) {
  for (; value != 0; value >>= 32) limbs_.push_back(static_cast<std::uint32_t>(value));
}

BigNatural BigNatural::FromDecimal(std::string_view digits) {
  BigNatural n;
  // Nine digits at a time: the first chunk takes the remainder so that the others are whole.
  std::size_t chunk = digits.size() % 9 == 0 ? 9 : digits.size() % 9;
  // For an empty text the loop never runs and the result is zero, with no limbs.
  for (std::size_t i = 0; i < digits.size(); i += chunk, chunk = 9) {
    std::uint32_t value = 0, scale = 1;
    for (std::size_t j = i; j < i + chunk; ++j) {
      value = value * 10 + static_cast<std::uint32_t>(digits[j] - '0');
      scale *= 10;
    }
    // On a zero value MultiplySmall leaves no limbs, and the carry loop below adds the first ones.
    n.MultiplySmall(scale);
    u64 carry = value;
    for (std::size_t k = 0; carry != 0; ++k) {
      if (k == n.limbs_.size()) n.limbs_.push_back(0);
      carry += n.limbs_[k];
      n.limbs_[k] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
  }
  return n;
}

int BigNatural::BitLength() const {
  if (limbs_.empty()) return 0;
  // For example, two limbs with 5 on top give 32 + 3 = 35 bits.
  return static_cast<int>(32 * (limbs_.size() - 1)) + std::bit_width(limbs_.back());
}

u128 BigNatural::Low128() const {
  u128 value = 0;
  // At most the four lowest limbs are used, highest first, so the higher limbs are dropped.
  for (std::size_t i = std::min<std::size_t>(limbs_.size(), 4); i-- > 0;) value = value << 32 | limbs_[i];
  return value;
}

void BigNatural::MultiplySmall(std::uint32_t factor) {
  u64 carry = 0;
  for (auto& limb : limbs_) {
    carry += u64{limb} * factor;
    limb = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  Trim();
}

void BigNatural::MultiplyByPowerOfTen(int n) {
  assert(n >= 0);
  // 10^n = 5^n 2^n: the fives by the largest power that fits a limb, then one shift.
  for (int left = n; left > 0; left -= 13) {
    std::uint32_t factor = kPowerOfFive13;
    if (left < 13) {
      factor = 1;
      for (int i = 0; i < left; ++i) factor *= 5;
    }
    MultiplySmall(factor);
  }
  // Applying 2^n as a shift after the fives keeps every factor within one limb.
  ShiftLeft(n);
}

void BigNatural::ShiftLeft(int bits) {
  assert(bits >= 0);
  if (limbs_.empty() || bits == 0) return;
  const auto whole = static_cast<std::size_t>(bits / 32);
  const int part = bits % 32;
  if (part != 0) {
    std::uint32_t carry = 0;
    for (auto& limb : limbs_) {
      // part is 1 to 31 here, so both shift counts stay below 32.
      const std::uint32_t next = limb >> (32 - part);
      limb = limb << part | carry;
      carry = next;
    }
    if (carry != 0) limbs_.push_back(carry);
  }
  // Whole limbs of zeros go in below the value after the in-limb shift.
  limbs_.insert(limbs_.begin(), whole, 0);
}

void BigNatural::ShiftRightOne() {
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    // Each limb takes the low bit of the limb above as its new top bit, and Trim drops a top limb
    // that became zero.
    const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] << 31 : 0;
    limbs_[i] = limbs_[i] >> 1 | high;
  }
  Trim();
}

void BigNatural::Subtract(const BigNatural& smaller) {
  assert(Compare(*this, smaller) >= 0);
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    std::int64_t d = std::int64_t{limbs_[i]} - borrow - (i < smaller.limbs_.size() ? smaller.limbs_[i] : 0);
    borrow = d < 0;
    // Adding 2^32 after a borrow brings d back into 0 to 2^32 - 1.
    limbs_[i] = static_cast<std::uint32_t>(d + (borrow << 32));
    // Once smaller's limbs are used up and nothing is borrowed, the higher limbs are unchanged, so
    // the loop can stop.
    if (borrow == 0 && i >= smaller.limbs_.size()) break;
  }
  Trim();
}

int Compare(const BigNatural& a, const BigNatural& b) {
  // This works because Trim keeps no zero limb on top, so the longer value is the larger one.
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
  for (std::size_t i = a.limbs_.size(); i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
  }
  return 0;
}

void BigNatural::Trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

std::string DyadicDigits(u128 m, int e) {
  // Base 10^9, least significant first: the digits fall out without any division of a big number.
  std::vector<std::uint32_t> limbs;
  for (; m != 0; m /= kPowerOfTen9) limbs.push_back(static_cast<std::uint32_t>(m % kPowerOfTen9));
  auto multiply = [&limbs](std::uint32_t factor) {
    u64 carry = 0;
    for (auto& limb : limbs) {
      carry += u64{limb} * factor;  // below 10^9 x 2^32 + 2^33: fits
      limb = static_cast<std::uint32_t>(carry % kPowerOfTen9);
      carry /= kPowerOfTen9;
    }
    for (; carry != 0; carry /= kPowerOfTen9) limbs.push_back(static_cast<std::uint32_t>(carry % kPowerOfTen9));
  };
  if (!limbs.empty()) {
    if (e >= 0) {
      // Shifts of at most 31 bits keep each factor within 32 bits.
      for (; e >= 31; e -= 31) multiply(std::uint32_t{1} << 31);
      if (e > 0) multiply(std::uint32_t{1} << e);
    } else {
      // A negative e multiplies by 5^-e. For example, (3, -2) gives 3 x 25 = 75.
      for (e = -e; e >= 13; e -= 13) multiply(kPowerOfFive13);
      std::uint32_t factor = 1;
      for (; e > 0; --e) factor *= 5;
      if (factor > 1) multiply(factor);
    }
  }
  if (limbs.empty()) return "0";
  // The top limb is printed without padding and each lower limb is padded to nine digits. For
  // example, limbs {5, 12} give "12000000005".
  std::string digits = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string part = std::to_string(limbs[i]);
    digits.append(9 - part.size(), '0');
    digits += part;
  }
  return digits;
}

int CompareDigits(std::string_view a, std::string_view b) {
  auto significant = [](std::string_view s) {
    const std::size_t first = s.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : s.substr(first);
  };
  a = significant(a);
  b = significant(b);
  // Once leading zeros are stripped, the longer string is the larger number, and equal lengths
  // compare digit by digit. For example, "007" against "10" compares "7" with "10" and gives -1.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

std::string SubtractDigits(std::string_view larger, std::string_view smaller) {
  assert(CompareDigits(larger, smaller) >= 0);
  // The result keeps larger's length, so leading zeros remain: "100" - "99" gives "001".
  std::string result(larger);
  int borrow = 0;
  for (std::size_t i = 0; i < result.size(); ++i) {
    const std::size_t at = result.size() - 1 - i;
    int d = (result[at] - '0') - borrow - (i < smaller.size() ? smaller[smaller.size() - 1 - i] - '0' : 0);
    borrow = d < 0;
    result[at] = static_cast<char>('0' + d + 10 * borrow);
    if (borrow == 0 && i >= smaller.size()) break;
  }
  return result;
}

void IncrementDigits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  // The carry runs off the front only when every digit was '9': "99" becomes "100". An empty
  // string becomes "1".
  digits.insert(digits.begin(), '1');
}

std::string StripLeadingZeros(std::string_view digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? std::string() : std::string(digits.substr(first));
}

std::string NumberText(bool negative, std::string_view digits, std::int64_t low) {
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return negative ? "-0" : "0";
  const std::size_t last = digits.find_last_not_of('0');
  const std::string_view kept = digits.substr(first, last + 1 - first);
  // The exponent is the weight of the first significant digit. For ("1500", -3) that is -3 + 3 =
  // 0, and the trailing zeros are dropped from kept.
  const std::int64_t exponent = low + static_cast<std::int64_t>(digits.size() - 1 - first);
  std::string text = negative ? "-" : "";
  text += kept[0];
  if (kept.size() > 1) {
    text += '.';
    text += kept.substr(1);
  }
  text += 'e';
  text += std::to_string(exponent);
  return text;
}

std::string HexDigits(u128 value, int digits) {
  std::string text(static_cast<std::size_t>(digits), '0');
  // The text is filled from the right, four bits per digit, and any higher bits of value are
  // dropped.
  for (std::size_t i = text.size(); i-- > 0; value >>= 4) text[i] = "0123456789ABCDEF"[value & 0xF];
  return text;
}

u128 InfinityOrdinal(const Format& format) {
  // This is the ordinal of the all-ones exponent field with a zero fraction, which comes right
  // after the largest finite value.
  return u128((1u << format.exponent_bits) - 1) << (format.precision() - 1);
}

u128 Ordinal(const Format& format, const Fields& fields) {
  // (max(E, 1) - 1) units of 2^(p-1) below the binade, plus the significand with its integer bit.
  const int trailing = format.precision() - 1;
  u128 significand = fields.fraction;
  if (!format.explicit_integer_bit && fields.exponent != 0) significand |= Bit(trailing);
  const std::uint32_t binade = std::max<std::uint32_t>(fields.exponent, 1) - 1;
  // A normal field E gives E x 2^(p-1) + fraction, which continues straight on from the subnormals
  // (E = 0, ordinal = fraction). With an explicit integer bit, a field of 0 with that bit set
  // lands on the same ordinal as field 1.
  return (u128{binade} << trailing) + significand;
}

Pattern PatternAt(const Format& format, bool negative, u128 ordinal) {
  const int trailing = format.precision() - 1;
  const u128 exponent = ordinal >> trailing;
  u128 fraction = ordinal & LowMask(trailing);
  // An explicit integer bit is set exactly when the pattern is not zero or subnormal.
  if (format.explicit_integer_bit && exponent != 0) fraction |= Bit(trailing);
  const Pattern sign = negative ? Bit(format.total_bits() - 1) : 0;
  // The exponent field starts at fraction_bits, which sits above the integer bit when that bit is
  // explicit.
  return sign | exponent << format.fraction_bits | fraction;
}

Dyadic ValueAt(const Format& format, bool negative, u128 ordinal) {
  const int trailing = format.precision() - 1;
  const u128 binade = ordinal >> trailing;
  // Subnormals share the exponent of the lowest binade, emin - (p - 1). Each binade above it adds
  // the integer bit and one to e.
  Dyadic d{negative, ordinal & LowMask(trailing), format.emin() - trailing};
  if (binade != 0) {
    d.m |= Bit(trailing);
    d.e += static_cast<int>(binade) - 1;
  }
  return d;
}

}  // namespace quorvel::formats::detail
