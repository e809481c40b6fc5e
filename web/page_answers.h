// What the page in web/ asks of formats/, each answer one text. The page's only way into formats/
// (wasm_entry.cpp exports these to JavaScript), so that no rule of any format is written again there:
// the page shows explain's JSON row, written by formats/ as for quorvel-cli, and places and tints the
// bits by the layout given here.
// Options are the names quorvel-cli takes ("e4m3fn", "decimal64dpd", "CDAB", "toward-zero"), in any case.
#pragma once

#include <string>
#include <string_view>

namespace quorvel::web {

struct Options {
  std::string_view format;  // "": as explain without --format
  std::string_view byte_order = "ABCD";
  std::string_view rounding = "nearest-even";
  bool saturate = false;
};

// Two lines. The first: explain's JSON row for `text`, exactly as `quorvel-cli explain --json` writes
// it with the same options, its refusal row where it refuses the text; empty for a text of blanks
// alone (nothing to explain yet) and for options explain would not take. A line feed, then a JSON
// object of what the page shows beside the row:
//   kind             "empty", "pattern" (0x..., with blanks around it too) or "decimal"
//   why              why the text or the options are refused, in words; "" where nothing is
//   rounding         the rounding by the name it prints as ("rtz" -> "toward-zero"); "" for none
//   next_down_input  the neighbours as the input line writes them: 0x, then the hex digits in the byte
//   next_up_input    order of the options; "" where there is none
//   ("0.1", binary32) ->
//     {"format": "binary32", "input": "0.1", "pattern": "3DCCCCCD", ..., "error": "1.490116119384765625e-9"}
//     {"kind": "decimal", "why": "", "rounding": "nearest-even", "next_down_input": "0x3DCCCCCC",
//      "next_up_input": "0x3DCCCCCE"}
//   ("0x3F80", binary32) ->
//     {"input": "0x3F80", "error": "not a number or pattern"}
//     {"kind": "pattern", "why": "a binary32 pattern has 8 hex digits, not 4", ...: ""}
std::string ExplainAnswer(std::string_view text, const Options& options);

// A format's layout as one JSON object: the name it prints as, its width in bits and hex digits, the
// byte orders it has, whether saturation means anything for it (it can overflow into infinity or
// NaN), and its fields from the most significant down, each with its highest and lowest bit (0 the
// least significant); {"error": why} for a name that is no format.
//   "x87" -> {"format": "x87", "bits": 80, "hex_digits": 20, "byte_orders": ["ABCD", "DCBA", "BADC",
//             "CDAB"], "saturate": true, "fields": [{"name": "sign", "high": 79, "low": 79},
//             {"name": "exponent", "high": 78, "low": 64}, {"name": "integer_bit", "high": 63, "low": 63},
//             {"name": "fraction", "high": 62, "low": 0}]}
//   "dpd32" -> {"format": "decimal32dpd", "bits": 32, ..., "fields": [{"name": "sign", "high": 31, "low": 31},
//             {"name": "combination", "high": 30, "low": 26}, {"name": "exponent_continuation",
//             "high": 25, "low": 20}, {"name": "declet_1", "high": 19, "low": 10}, {"name": "declet_0",
//             "high": 9, "low": 0}]}; BID's coefficient is one field, "coefficient_continuation"
//   "e5" -> {"error": "unknown format 'e5': choose one, or type eXmY"}
std::string LayoutAnswer(std::string_view format);

// explain's values in its order as one JSON array, each with its name, the words the page labels it
// with, those for a decimal format where they differ ("" where they do not), and whether a decimal
// format alone has it: the Inspector's table, so that the page's words are the window's.
//   [{"name": "format", "label": "Format", "decimal_label": "", "decimal_only": false}, ...,
//    {"name": "exponent_field", "label": "Exponent field", "decimal_label": "Biased exponent",
//     "decimal_only": false}, ..., {"name": "quantum", "label": "Quantum", "decimal_label": "",
//     "decimal_only": true}, ...]
std::string FieldsAnswer();

// The input line's text for the pattern `hex` (the format's hex digits, as ABCD) with bit `flip`
// flipped (0 the least significant; -1 flips none): 0x, then the hex digits in the byte order of
// `options`. "" where `hex` is no pattern of the format or `flip` no bit of it, or the options are
// not the format's.
//   ("3F800000", -1, binary32 DCBA) -> "0x0000803F";  ("3F800000", 31, binary32) -> "0xBF800000"
std::string PatternInputAnswer(std::string_view hex, int flip, const Options& options);

}  // namespace quorvel::web
