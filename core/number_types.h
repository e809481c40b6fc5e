// The types and limits that every number text form shares: the word and the count they read and
// print, and the sizes of the longest texts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bytes/byte_classes.h"

namespace quorvel {

using Word = std::uint32_t;  // unsigned 32-bit; read as signed it is its two's complement
using Count = std::int32_t;  // a signed 32-bit count, such as a number of decimals

// Decimals beyond this are printed as this many.
inline constexpr Count kMaxDecimals = 512;
// The longest fixed-point text: sign, 309 integer digits, point, 512 decimals.
inline constexpr std::size_t kMaxFixedText = 823;
// The longest text a fixed-point or scientific conversion can produce; buffers passed to the
// `...To` functions must hold this many bytes. (A negative count prints as "-2147483648f".)
inline constexpr std::size_t kMaxNumberText = kMaxFixedText;

// True for the six white-space bytes that parses skip before a number: 09-0D and 20.
using bytes::IsWhiteSpace;

}  // namespace quorvel
