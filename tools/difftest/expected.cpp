// See expected.h.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "expected.h"

std::string ExpectedKey(const std::string &format, const std::string &tracker, uint64_t seed) {
  return format + " " + tracker + " " + std::to_string(seed);
}

void ReadExpected(const char *path, std::map<std::string, std::string> &list) {
  FILE *f = path ? fopen(path, "r") : nullptr;
  if (!f) return;
  char line[1024], format[16], tracker[32];
  unsigned long long seed;
  int used;
  while (fgets(line, sizeof line, f)) {
    line[strcspn(line, "\r\n")] = 0;
    const char *p = line + strspn(line, " \t");
    if (!*p || *p == '#') continue;
    if (sscanf(p, "%15s %31s %llu %n", format, tracker, &seed, &used) != 3) continue;
    list[ExpectedKey(format, tracker, seed)] = p + used;
  }
  fclose(f);
}
