#include "paths.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::string ProgramExe() { return Variable("DRVCAP_EXE"); }
std::string GlDoubleDll() { return Variable("DRVCAP_GLDOUBLE"); }
std::string ArtefactsDir() { return Variable("DRVCAP_ARTEFACTS"); }
std::string CaptureDir() { return Variable("DRVCAP_CAPTURE_DIR"); }
std::string CarriedLibrary() { return Variable("DRVCAP_CARRIED"); }
std::string ShippedTune() { return Variable("DRVCAP_TUNE"); }
std::string OggTune() { return Variable("DRVCAP_OGG_TUNE"); }
std::string Mp3Tune() { return Variable("DRVCAP_MP3_TUNE"); }
std::string ModRender() { return Variable("DRVCAP_MODRENDER"); }
std::string DistDir() { return Variable("DRVCAP_DIST"); }

std::string WindowsPath(const std::string& unixPath) {
  std::string path = "Z:" + unixPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

std::string UnixPath(const std::string& windowsPath) {
  std::string path = windowsPath.substr(2);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}
