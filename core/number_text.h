// Number text forms: how Quorvel reads numbers from byte strings and prints them. The header callers
// include; each part has a header of its own beside its source.
//
// Every operation is a pure function over 8-bit byte strings. None throws, none fails: a text that
// holds no number reads as 0, and a parse ignores whatever follows the number.
//   core/number_types.h      Word, Count, the longest texts, the white space parses skip
//   core/parse_decimal.h     ParseDecimal, ParseDecimalLine and their traced forms
//   core/word_parses.h       ParseHex32, ParseHex32Line, ParseDec32, ParseCount
//   core/fixed_scientific.h  RoundDigitString, FormatFixed, FormatScientific
//   core/hex_print.h         FormatHex8To, FormatHex16To, FormatHex16And8To
//   core/format_text.h       FormatText, the printf-style engine
#pragma once

#include "core/fixed_scientific.h"
#include "core/format_text.h"
#include "core/hex_print.h"
#include "core/number_types.h"
#include "core/parse_decimal.h"
#include "core/word_parses.h"
