// The program's process-wide state and the operations each subsystem
// offers the others. Everything runs on the one thread of WinMain.
#pragma once
#include <windows.h>

// The zero-size window that carries the OpenGL context, owns the main
// dialog and has the audio output tied to it; lives as long as the process.
extern HWND g_probeWindow;

// app/
void RegisterProbeClass(HINSTANCE instance);
HWND CreateProbeWindow(HINSTANCE instance);

// probe/
void CreateProbeContext();
void OpenDxDiag();
int QueryVideoMemoryMB();

// report/
void DumpDriverReport(HWND dialog);

// ui/
INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// audio/
void LoadAudioLibrary();
void ReleaseAudioLibrary();
void StartMusic(HWND window);
void ShutDownAudio();
