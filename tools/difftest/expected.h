// The list of differences judged to be the reference's and not the
// tracker's: one a line, "FORMAT TRACKER SEED reason (source)"; '#' starts a
// comment. The tester reports those as expected and fails when one agrees.
#pragma once
#include <map>
#include <string>

// Adds the file's lines to `list`, key "xm ft2 123" to the rest of its line;
// nothing when the file is missing.
void ReadExpected(const char *path, std::map<std::string, std::string> &list);
std::string ExpectedKey(const std::string &format, const std::string &tracker, uint64_t seed);
