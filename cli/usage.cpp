/*
 * Holds quorvel-cli's help text and the routine that answers a wrong call. WrongCall writes to
 * standard error only, through Err, and returns 2, the status that the help text's last line gives
 * for a wrong call; the text itself is constant data and nothing here keeps state. Its `usage`
 * parameter defaults to kUsage, so the same framing of "quorvel-cli: ", the reason, a blank line
 * and the help text serves any other help text a caller passes in.
 */
#include "cli/usage.h"

#include "cli/cli_io.h"

namespace quorvel::cli {

// The adjacent literals join into one text with static storage, viewed without any copy or
// allocation; it ends in a line feed, so nothing needs to be added after it. The commands, options
// and exit statuses it lists are what a user reads as the program's contract, so a change to a
// command's output fields, a batch refusal or an exit status needs the matching change here.
const std::string_view kUsage =
    "Usage: quorvel-cli COMMAND [--decimals N] [--line-buffered] [--] [TEXT]\n"
    "\n"
    "Converts between decimal text and IEEE 754 bit patterns, as the Quorvel dialog does.\n"
    "\n"
    "Commands and the lines they print (name, a tab, the value):\n"
    "  to-hex TEXT             double_hex, single_hex, scientific of a decimal value\n"
    "  single-to-float HEX     double_hex, float, scientific of a single-precision pattern\n"
    "  double-to-float HEX     float, scientific, single_hex of a double-precision pattern;\n"
    "                          single_hex is the pattern of the float text as printed.\n"
    "                          A text over 16 bytes is refused: exit status 1\n"
    "  code HEX                signed, unsigned readings of a 32-bit machine-code word\n"
    "  signed INT              machine_code, unsigned, signed of a signed decimal integer\n"
    "  batch [--quiet] [--] DIRECTION INPUT OUTPUT DECIMALS PRECISION\n"
    "                          converts the text file INPUT line by line into OUTPUT.\n"
    "                          DIRECTION \"1\": hex patterns to decimal values, anything else:\n"
    "                          decimal values to patterns. DECIMALS: decimals of every\n"
    "                          fixed-point field. PRECISION \"1\": double-precision patterns,\n"
    "                          anything else: single (read for DIRECTION \"1\" only).\n"
    "                          INPUT \"-\" reads standard input, OUTPUT \"-\" writes standard\n"
    "                          output: batch 0 - - 9 0 < in.txt | sort works as a filter.\n"
    "                          Progress goes to standard output, a line per input line;\n"
    "                          at a terminal a progress bar on standard error instead.\n"
    "                          When OUTPUT is where standard output goes (\"-\", /dev/stdout,\n"
    "                          the file it is redirected to), or INPUT is, those lines go\n"
    "                          to standard error. Refusals go to standard error.\n"
    "                          OUTPUT is not touched when INPUT cannot be opened or read,\n"
    "                          when its first line begins with ';', or when it is INPUT.\n"
    "  explain [--format F] [--byte-order O] [--rounding R] [--saturate] [--json] [--all] [TEXT]\n"
    "                          fields, class, exact and shortest decimals, neighbours and\n"
    "                          byte orders of a decimal or a pattern in any binary format:\n"
    "                          IEEE 754 up to binary256, x87, tf32 and the 8-, 6- and 4-bit\n"
    "                          formats of ML hardware; or in decimal32, decimal64, decimal128\n"
    "                          (BID) and decimal32dpd, decimal64dpd, decimal128dpd (DPD);\n"
    "                          quorvel-cli explain --help tells more\n"
    "\n"
    "TEXT is taken exactly as typed into a dialog field: not trimmed, possibly empty. A TEXT\n"
    "that begins with '-' is a value (-314.15926); \"--\" ends the options.\n"
    "Without TEXT, every line of standard input is one value and gives one row of the same\n"
    "fields, tab-separated, without names.\n"
    "\n"
    "Options:\n"
    "  --decimals N    decimals of the float field (single-to-float, double-to-float);\n"
    "                  read as the dialog reads it, default 9\n"
    "  --line-buffered hand each row of standard input's conversion to standard output\n"
    "                  at once (for a program that reads the rows through a pipe)\n"
    "  --quiet         batch: no \"read one line\" line per input line\n"
    "  --help          this text\n"
    "  --version       the version\n"
    "\n"
    "Exit status:\n"
    "  0  every text converted; for batch, INPUT read to its end\n"
    "  1  a text refused (the other rows are still printed); for batch, any stop before\n"
    "     the end of INPUT: a line beginning with ';', a double-precision pattern over\n"
    "     16 bytes, INPUT not opened or not readable, OUTPUT not created or not\n"
    "     writable, INPUT and OUTPUT the same file, fewer than five slots. Also a failed\n"
    "     write of standard output (\"quorvel-cli: write error: REASON\" on standard\n"
    "     error) or a failed read of standard input (the line number on standard error)\n"
    "  2  a wrong call: unknown command or option, a missing value, more than one TEXT\n";

int WrongCall(std::string_view why, std::string_view usage) {
  Err("quorvel-cli: ");
  Err(why);
  // `why` carries no line feed of its own: the first of these two ends its line and the second
  // leaves a blank line between the reason and the help text.
  Err("\n\n");
  Err(usage);
  // The same value as the "2  a wrong call" entry of kUsage's exit-status list.
  return 2;
}

}  // namespace quorvel::cli
