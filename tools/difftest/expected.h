// The list of differences judged to be the reference's and not the
// tracker's: one a line, "FORMAT TRACKER SEED reason (source)"; '#' starts a
// comment. The tester reports those as expected and fails when one agrees.
#pragma once
#include <map>
#include <string>

// Key "xm ft2 123" to the rest of its line; empty when the file is missing.
std::map<std::string, std::string> ReadExpected(const char *path);
std::string ExpectedKey(const std::string &format, const std::string &tracker, uint64_t seed);
