// streamstat: what one sound file costs as the library plays it: the load
// (decoder open and the length known at once), the heap the playing stream
// holds beyond the file's own bytes at its peak, the CPU time of decoding
// it once through, as a share of one core at its own rate, and a loop's
// start over (back to the first frame and its first block).
//
//   streamstat FILE
//   prints: load_ms=L peak_over_file_kb=P seconds=S core_share=C restart_ms=R
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "audiolib/stream.h"
#include "tools/read_all.h"

namespace {

size_t HeapInUse() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + t.tv_nsec * 1e-9;
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<uint8_t> file;
  if (argc != 2 || !ReadAll(argv[1], file)) {
    fprintf(stderr, "usage: streamstat FILE (a sound file that can be read)\n");
    return 2;
  }
  const size_t before = HeapInUse();
  auto start = std::chrono::steady_clock::now();
  Stream *s = StreamLoad(file.data(), file.size(), 0);
  double loadMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (!s) {
    fprintf(stderr, "streamstat: %s: not a sound file that can be played\n", argv[1]);
    return 1;
  }
  // Blocks of the size the channel layer asks for.
  std::vector<float> out(2 * 1024);
  size_t peak = HeapInUse(), frames = 0;
  double cpu = CpuSeconds();
  for (size_t n; (n = StreamRender(s, out.data(), 1024)) > 0; frames += n) {
    size_t now = HeapInUse();
    if (now > peak) peak = now;
  }
  cpu = CpuSeconds() - cpu;
  double seconds = double(frames) / StreamRate(s);
  start = std::chrono::steady_clock::now();
  StreamRestart(s);
  StreamRender(s, out.data(), 1024);
  double restartMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  StreamFree(s);
  long over = (long(peak - before) - long(file.size())) / 1024;
  printf("load_ms=%.2f peak_over_file_kb=%ld seconds=%.2f core_share=%.4f restart_ms=%.2f\n",
         loadMs, over, seconds, seconds > 0 ? cpu / seconds : 0.0, restartMs);
  return 0;
}
