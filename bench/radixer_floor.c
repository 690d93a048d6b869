/* The floor for RADIXER: a static C program doing the same conversion, "#123" to "#123 = $7B"
   after an empty line, with the C library's own number conversion and printf. */
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc < 2) return 255;
  const char* value = argv[1];
  char* end = NULL;
  long number = strtol(value[0] == '#' ? value + 1 : value, &end, 10);
  if (*end != '\0') return 255;
  printf("\n%s = $%lX\n", value, (unsigned long)(unsigned int)number);
  return 0;
}
