#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "launch.h"
#include "proc.h"
#include "sections.h"
#include "unix_launch.h"

namespace {

void PrintShare(const char* who, double cpuSeconds, double wallSeconds) {
  printf("  %-24s %6.2f s CPU, %5.1f %% of one core\n", who, cpuSeconds, cpuSeconds / wallSeconds * 100);
}

}  // namespace

void MeasurePlayback(const BenchPrograms& programs, int seconds) {
  const char* server = std::getenv("DRVCAP_WINESERVER_PID");
  int serverPid = server ? std::atoi(server) : 0;
  MusicRun run;
  ASSERT_NO_FATAL_FAILURE(LaunchBenchRun(run, programs.program, BenchFolder("playback"), Tune::Shipped));
  double startUp = 0;
  ASSERT_NO_FATAL_FAILURE(TimeToDialog(run, startUp));
  Sleep(2000);  // past the start-up's own work
  int pid = UnixProcessId(run.program);
  ProcTimes program0, program1, server0{}, server1{};
  ASSERT_TRUE(ReadProcTimes(pid, program0)) << "no record of the program in /proc";
  ASSERT_TRUE(!serverPid || ReadProcTimes(serverPid, server0)) << "no record of the wineserver in /proc";
  size_t frames0 = CapturedFrames(run.capture);
  double wall0 = Now();
  Sleep(seconds * 1000);
  ASSERT_TRUE(ReadProcTimes(pid, program1)) << "the program ended while it played";
  ASSERT_TRUE(!serverPid || ReadProcTimes(serverPid, server1)) << "the wineserver ended while it played";
  double wall = Now() - wall0;
  double played = double(CapturedFrames(run.capture) - frames0) / kRate;
  ASSERT_NO_FATAL_FAILURE(CloseBenchRun(run));

  printf("playback of the shipped tune into the paced capture, %.1f s (%.1f s of audio played):\n", wall, played);
  PrintShare("drvcap.exe (all threads)", program1.cpuSeconds - program0.cpuSeconds, wall);
  if (serverPid)
    PrintShare("wineserver", server1.cpuSeconds - server0.cpuSeconds, wall);
  else
    printf("  wineserver               not measured (DRVCAP_WINESERVER_PID not set)\n");
}
