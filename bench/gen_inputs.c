/* Writes the input files of the batch throughput benchmark, reproducibly (a fixed seed).
 * Usage: gen_inputs MODE LINES OUTPUT
 *   decimal - half random doubles of everyday magnitude printed with 17 significant digits, half short
 *             typed forms such as 3.14, -0.5, 1e10
 *   single  - half patterns of random floats of everyday magnitude, half uniformly random words,
 *             8 upper-case hex digits
 *   double  - the same for doubles, 16 upper-case hex digits
 * "Everyday magnitude" is 2^-40 to 2^40 with a random sign and random fraction bits. */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static uint64_t state = 0x51ED2701F00DCAFEull;

/* splitmix64: fast and good enough to scatter digits and exponents. */
static uint64_t Next(void) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

static int Below(int n) { return (int)(Next() % (uint64_t)n); }

static int EverydayExponent(void) { return Below(81) - 40; }

static void WriteHex(FILE* out, uint64_t value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  char text[17];
  for (int i = digits - 1; i >= 0; --i, value >>= 4) text[i] = kDigits[value & 0xF];
  text[digits] = '\n';
  fwrite(text, 1, (size_t)digits + 1, out);
}

static void WriteDecimal(FILE* out) {
  if (Next() & 1) {
    const uint64_t bits = Next();
    const double fraction = (double)(bits >> 12) / 4503599627370496.0; /* 52 bits / 2^52 */
    const double magnitude = ldexp(1.0 + fraction, EverydayExponent());
    fprintf(out, "%.17g\n", (bits & 1) ? -magnitude : magnitude);
    return;
  }
  /* A short form: [-]digits[.digits][e[-]digits] */
  static const int kLimit[] = {10, 100, 1000};
  const char* sign = Below(4) == 0 ? "-" : "";
  const int integer = Below(kLimit[Below(3)]);
  char fraction[8] = "";
  if (Below(10) < 7) {
    const int digits = 1 + Below(3);
    fraction[0] = '.';
    for (int i = 1; i <= digits; ++i) fraction[i] = (char)('0' + Below(10));
    fraction[digits + 1] = '\0';
  }
  if (Below(4) == 0) {
    fprintf(out, "%s%d%se%d\n", sign, integer, fraction, Below(25) - 12);
  } else {
    fprintf(out, "%s%d%s\n", sign, integer, fraction);
  }
}

static void WriteSingle(FILE* out) {
  uint32_t word;
  if (Next() & 1) {
    const uint64_t bits = Next();
    word = (uint32_t)(bits >> 63) << 31 | (uint32_t)(127 + EverydayExponent()) << 23 | (uint32_t)(bits & 0x7FFFFF);
  } else {
    word = (uint32_t)Next();
  }
  WriteHex(out, word, 8);
}

static void WriteDouble(FILE* out) {
  uint64_t pattern;
  if (Next() & 1) {
    const uint64_t bits = Next();
    pattern = (bits >> 63) << 63 | (uint64_t)(1023 + EverydayExponent()) << 52 | (bits & 0xFFFFFFFFFFFFFull);
  } else {
    pattern = Next();
  }
  WriteHex(out, pattern, 16);
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fputs("usage: gen_inputs decimal|single|double LINES OUTPUT\n", stderr);
    return 2;
  }
  /* Each mode starts from a seed of its own, so the files are not copies of each other's bits. */
  void (*write_line)(FILE*) = NULL;
  if (strcmp(argv[1], "decimal") == 0) write_line = WriteDecimal, state += 1;
  if (strcmp(argv[1], "single") == 0) write_line = WriteSingle, state += 2;
  if (strcmp(argv[1], "double") == 0) write_line = WriteDouble, state += 3;
  const long lines = strtol(argv[2], NULL, 10);
  if (write_line == NULL || lines < 0) {
    fputs("usage: gen_inputs decimal|single|double LINES OUTPUT\n", stderr);
    return 2;
  }
  FILE* out = fopen(argv[3], "w");
  if (out == NULL) {
    perror(argv[3]);
    return 1;
  }
  static char buffer[1 << 16];
  setvbuf(out, buffer, _IOFBF, sizeof buffer);
  for (long i = 0; i < lines; ++i) write_line(out);
  return fclose(out) == 0 ? 0 : 1;
}
