// The entry: the probe window, then the fixed start-up order, then the main
// dialog, whose modal loop is the only message loop the program has.
#include <windows.h>

#include "app/shell.h"
#include "res/resource.h"

HWND g_probeWindow;

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  RegisterProbeClass(instance);
  g_probeWindow = CreateProbeWindow(instance);
  CreateProbeContext();
  LoadAudioLibrary();  // ends the process when the library cannot be loaded
  OpenDxDiag();
  StartMusic(g_probeWindow);  // ends the process when there is no audio output
  DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_MAIN), g_probeWindow, MainDialogProc, 0);
  return 1;
}
