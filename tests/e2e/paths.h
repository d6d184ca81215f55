// Where the driver finds what it runs, as handed over by the e2e script.
#pragma once
#include <string>

std::string ProgramExe();      // drvcap.exe under test
std::string GlDoubleDll();     // the OpenGL double
std::string ArtefactsDir();    // screenshots and per-test working folders
std::string CaptureDir();      // the paced audio capture's scripts and ALSA configurations
std::string CarriedLibrary();  // the audio library built into drvcap.exe
std::string ShippedTune();     // the tune the run command plays
std::string OggTune();         // a short OGG Vorbis tune made for the tests
std::string Mp3Tune();         // the same tune as an MP3 of LAME's
std::string ModRender();       // the native offline renderer
std::string DistDir();         // where scripts/package.sh leaves the download

// Wine maps drive Z: to the Unix root; the Unix tools get Unix paths.
std::string WindowsPath(const std::string& unixPath);
std::string UnixPath(const std::string& windowsPath);  // of a Z: path
