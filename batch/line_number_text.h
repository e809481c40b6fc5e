// "read one line :N...\n" for N = 1, 2, 3, ...: the line said before each input line is converted,
// with N kept as decimal text and counted up in place, so no number is converted per line and no
// count wraps.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "platform/standard_stream.h"

namespace quorvel {

class LineNumberText {
 public:
  LineNumberText() {
    std::memcpy(text_ + kDigitsEnd, kSuffix.data(), kSuffix.size());
    first_ = kDigitsEnd;
    Grow('0');
  }
  // The line points into the object's own text.
  LineNumberText(const LineNumberText&) = delete;
  LineNumberText& operator=(const LineNumberText&) = delete;

  // Counts N up by one and returns the new line.
  std::string_view Next() {
    if (text_[kDigitsEnd - 1] != '9') {     // nine times in ten: the line's place stays
      const std::string_view line = line_;  // read before the digit is stored, which may alias it
      ++text_[kDigitsEnd - 1];
      return line;
    }
    CarryIncrement();
    return line_;
  }

 private:
  void CarryIncrement() {
    std::size_t i = kDigitsEnd;
    while (i-- > first_) {
      if (text_[i] != '9') {
        ++text_[i];
        return;
      }
      text_[i] = '0';
    }
    Grow('1');
  }

  static constexpr std::string_view kPrefix = "read one line :";
  static constexpr std::string_view kSuffix = "...\n";
  static constexpr std::size_t kDigitsEnd = 15 + 20;  // room for the prefix and 20 digits

  // A carry past the first digit: one more digit in front, and the prefix moves left to meet it.
  void Grow(char digit) {
    text_[--first_] = digit;
    const std::size_t begin = first_ - kPrefix.size();
    std::memcpy(text_ + begin, kPrefix.data(), kPrefix.size());
    line_ = {text_ + begin, kDigitsEnd + kSuffix.size() - begin};
  }

  char text_[kDigitsEnd + kSuffix.size() + platform::StandardStream::kShortText] = {};
  std::size_t first_;
  // The line for the current N, from the prefix to the suffix's end; only Grow moves its start. At
  // least StandardStream::kShortText bytes of storage follow its start, for a block copy.
  std::string_view line_;
};

}  // namespace quorvel
