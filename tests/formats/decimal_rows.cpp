// A text into a decimal format, one line at a time, for a reference outside C++ to check: each line of
// standard input is FORMAT MODE TEXT (blank-separated; TEXT to the end of the line), each line of
// output the tab-separated pattern, rounding, scientific string, exact value, error (or '-'), next
// down and next up (or '-'). A line that cannot be read gives "refused". Exit status 0, or 1 where a
// read or a write failed.
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "formats/decimal_encoding.h"
#include "formats/decimal_format.h"
#include "formats/decimal_text.h"

namespace {

using namespace quorvel::formats;

std::string Row(const std::string& line) {
  const std::size_t first = line.find(' ');
  const std::size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
  if (second == std::string::npos) return "refused";
  const std::optional<DecimalFormat> format = DecimalFormatNamed(line.substr(0, first));
  const std::optional<RoundingMode> mode = RoundingModeNamed(line.substr(first + 1, second - first - 1));
  const std::optional<DecimalInput> input = ParseDecimalInput(line.substr(second + 1));
  if (!format || !mode || !input) return "refused";
  const DecimalRounded r = Round(*format, *input, *mode);
  auto show = [](const std::optional<DecimalValue>& v) { return v ? ScientificText(*v) : std::string("-"); };
  std::string error = "-";
  if (input->decimal.kind == Decimal::Kind::kNumber && r.rounding != Rounding::kOverflow) {
    error = ErrorText(r.value, input->decimal).value_or("-");
  }
  return HexText(r.pattern, SameWidthFormat(*format)) + "\t" + std::string(RoundingName(r.rounding)) + "\t" +
         ScientificText(r.value) + "\t" + ExactText(r.value) + "\t" + error + "\t" + show(NextDown(*format, r.value)) +
         "\t" + show(NextUp(*format, r.value));
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) std::cout << Row(line) << '\n';
  if (!std::cin.eof()) return 1;
  std::cout.flush();
  return std::cout ? 0 : 1;
}
