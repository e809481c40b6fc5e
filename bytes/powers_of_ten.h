// Powers of ten as 64-bit integers, and the limit at which the exponents of decimal texts are held.
#pragma once

#include <array>
#include <cstdint>

namespace quorvel::bytes {

// 10^0 .. 10^19, every power of ten that a 64-bit integer holds.
//   kPowersOfTen[0] == 1, kPowersOfTen[19] == 10'000'000'000'000'000'000
inline constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> table{};
  std::uint64_t power = 1;
  for (auto& entry : table) {
    entry = power;
    power *= 10;  // wraps once, after the last entry
  }
  return table;
}();
static_assert(kPowersOfTen[1] == 10 && kPowersOfTen[19] == 10'000'000'000'000'000'000u);

// The exponent of a decimal text is held within +-kExponentLimit (10^17) as it is read. No text holds
// 10^17 digits, so a held exponent still puts the value beyond every format's range whatever its
// digits, and sums of it with a text's digit counts stay far from overflow.
inline constexpr std::int64_t kExponentLimit = static_cast<std::int64_t>(kPowersOfTen[17]);

}  // namespace quorvel::bytes
