// What Linux records about a process, read from inside Wine through drive Z:
// (the Unix root): its start and its CPU time, on the kernel's tick clock.
#pragma once

struct ProcTimes {
  double startSeconds = 0;  // since boot
  double cpuSeconds = 0;    // user + system, all threads
};

// False when the process is gone or its record cannot be read.
bool ReadProcTimes(int pid, ProcTimes& times);

// Seconds since boot, on the clock process start times are given in.
double SecondsSinceBoot();

// The kernel's ticks per second for those figures (getconf CLK_TCK, handed
// over by the bench script as DRVCAP_CLK_TCK).
double TicksPerSecond();
