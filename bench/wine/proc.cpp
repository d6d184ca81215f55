#include "proc.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "paths.h"

bool ReadProcTimes(int pid, ProcTimes& times) {
  std::ifstream file(WindowsPath("/proc/" + std::to_string(pid) + "/stat"));
  std::string line;
  if (!std::getline(file, line)) return false;
  // The command name is in parentheses and may hold spaces: fields are
  // counted from the last ')', which ends field 2.
  size_t end = line.rfind(')');
  if (end == std::string::npos) return false;
  std::istringstream fields(line.substr(end + 1));
  std::string field;
  double utime = 0, stime = 0, start = 0;
  for (int number = 3; number <= 22 && fields >> field; ++number) {
    if (number == 14) utime = std::atof(field.c_str());
    if (number == 15) stime = std::atof(field.c_str());
    if (number == 22) start = std::atof(field.c_str());
  }
  if (!fields) return false;
  times.cpuSeconds = (utime + stime) / TicksPerSecond();
  times.startSeconds = start / TicksPerSecond();
  return true;
}

double SecondsSinceBoot() {
  std::ifstream file(WindowsPath("/proc/uptime"));
  double seconds = 0;
  file >> seconds;
  return seconds;
}

double TicksPerSecond() {
  const char* ticks = std::getenv("DRVCAP_CLK_TCK");
  return ticks && std::atof(ticks) > 0 ? std::atof(ticks) : 100;
}
