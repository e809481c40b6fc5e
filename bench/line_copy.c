/* The I/O floor of the batch benchmark: reads a text file line by line and writes every line out
 * again, converting nothing, through the same kind of 1024-byte line buffer the batch routine reads
 * into. Usage: line_copy INPUT OUTPUT */
#include <stdio.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fputs("usage: line_copy INPUT OUTPUT\n", stderr);
    return 2;
  }
  FILE* in = fopen(argv[1], "r");
  if (in == NULL) {
    perror(argv[1]);
    return 1;
  }
  FILE* out = fopen(argv[2], "w");
  if (out == NULL) {
    perror(argv[2]);
    fclose(in);
    return 1;
  }
  char line[1024];
  while (fgets(line, sizeof line, in) != NULL) fputs(line, out);
  fclose(in);
  return fclose(out) == 0 ? 0 : 1;
}
