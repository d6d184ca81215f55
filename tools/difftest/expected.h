// The list of differences judged to be the reference's and not the
// tracker's: one a line, "FORMAT TRACKER SEED reason (source)"; '#' starts a
// comment. The tester reports those as expected and fails when one agrees.
// A line may name a rule in place of a seed ("mod pt F00 reason"): then any
// module of that tracker whose difference goes once the rule's command is
// taken out of it differs as expected.
#pragma once
#include <map>
#include <string>

#include "modwrite.h"

// Adds the file's lines to `list`, key "xm ft2 123" to the rest of its line;
// nothing when the file is missing.
void ReadExpected(const char *path, std::map<std::string, std::string> &list);
std::string ExpectedKey(const std::string &format, const std::string &tracker, uint64_t seed);
std::string ExpectedKey(const std::string &format, const std::string &tracker,
                        const std::string &rule);

// The rules a line may name, and each one's way of taking its command (or
// sample setting) out of a module; false when the module has none of it.
struct ExpectedRule {
  const char *name;
  bool (*takeOut)(MwModule &m);
};
extern const ExpectedRule kExpectedRules[4];
