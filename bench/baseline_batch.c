/* The baseline of the batch benchmark: the obvious converter written with strtod/strtoul and
 * snprintf. It takes the same argument slots as `quorvel-cli batch` and writes the same three
 * layouts, the same progress lines on standard output included, so that both do the same work; its
 * digits follow the C library's rounding and special texts, not Quorvel's.
 * Usage: baseline_batch DIRECTION INPUT OUTPUT DECIMALS PRECISION */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static uint64_t BitsOfDouble(double value) {
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  return bits;
}

static uint32_t BitsOfFloat(float value) {
  uint32_t bits;
  memcpy(&bits, &value, sizeof bits);
  return bits;
}

int main(int argc, char** argv) {
  printf("Welcome to use this tool,support by Tavrenko!\n");
  if (argc < 6) {
    printf("err input\n");
    return 1;
  }
  const int hex_to_float = strcmp(argv[1], "1") == 0;
  const int decimals = atoi(argv[4]);
  const int double_precision = strcmp(argv[5], "1") == 0;

  FILE* out = fopen(argv[3], "w");
  if (out == NULL) {
    printf("create output file failed\n");
    return 1;
  }
  FILE* in = fopen(argv[2], "r");
  if (in == NULL) {
    printf("open input file failed\n");
    fclose(out);
    return 1;
  }

  static char line[2048];
  static char text[2048];
  int counter = 0;
  int n = 0;
  while (fgets(line, 1024, in) != NULL) {
    if (line[0] == ';') break;
    printf("read one line :%d...\n", ++counter);
    const size_t length = strcspn(line, "\r\n");
    if (!hex_to_float) {
      const double value = strtod(line, NULL);
      const uint64_t bits = BitsOfDouble(value);
      n = snprintf(text, sizeof text, ";\t\t%.*f;\t\t%08x%08x;\t\t%08x;", decimals, value, (unsigned)(bits >> 32),
                   (unsigned)bits, (unsigned)BitsOfFloat((float)value));
    } else if (!double_precision) {
      const uint32_t word = (uint32_t)strtoul(line, NULL, 16);
      float single;
      memcpy(&single, &word, sizeof single);
      line[length] = '\0';
      n = snprintf(text, sizeof text, "%s;\t\t%.*f", line, decimals, (double)single);
    } else {
      if (length > 16) {
        printf("Error double float Hex In:%s\n", line);
        fclose(in);
        fclose(out);
        return 1;
      }
      uint32_t high = 0;
      uint32_t low;
      if (length <= 8) {
        low = (uint32_t)strtoul(line, NULL, 16);
      } else {
        char high_text[9];
        memcpy(high_text, line, length - 8);
        high_text[length - 8] = '\0';
        high = (uint32_t)strtoul(high_text, NULL, 16);
        low = (uint32_t)strtoul(line + length - 8, NULL, 16);
      }
      line[length] = '\0';
      const uint64_t bits = (uint64_t)high << 32 | low;
      double value;
      memcpy(&value, &bits, sizeof value);
      n = snprintf(text, sizeof text, "%s;\t\t%.*f;\t\t%08x;\t\t%.*f", line, decimals, value,
                   (unsigned)BitsOfFloat((float)value), decimals, value);
    }
    if (n < 0) n = 0;
    if ((size_t)n >= sizeof text) n = (int)sizeof text - 1; /* a huge count: keep what fits */
    fwrite(text, 1, (size_t)n, out);
    fputs("\r\n", out);
  }
  fclose(in);
  fclose(out);
  printf("input a char to exit\n");
  return 0;
}
