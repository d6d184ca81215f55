// One benchmark run of a Windows program, started from the shell the way the
// music tests start drvcap.exe: a fresh folder, the program copied in as
// drvcap.exe, the tune placed beside it, its own paced capture. Any program
// can stand in, so the program and its yardsticks start the same way.
#pragma once
#include <string>

#include "music_run.h"

// A new working folder under the artefacts' bench folder (a Windows path).
std::string BenchFolder(const std::string& name);

// Starts `exe` (a Unix path) in the folder; fails fatally when the capture
// or the program will not start.
void LaunchBenchRun(MusicRun& run, const std::string& exe, const std::string& folder, Tune tune);

// Waits for the run's program to show a visible dialog; `seconds` gets the
// time from the process's start to that moment. Fails fatally when none shows.
void TimeToDialog(MusicRun& run, double& seconds);

// Posts a close request to the dialog and waits for the process to end;
// fails fatally when it does not.
void CloseBenchRun(MusicRun& run);
