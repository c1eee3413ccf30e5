// 1 MiB from the simulated register through a pseudo-terminal as fast as it goes: the download must
// arrive complete and byte for byte. Reports the throughput (first byte sent to last byte stored)
// and the receiver's CPU time per MiB: the worker thread, and the thread that serves its status
// hand-overs (one per chunk).
#include <benchmark/benchmark.h>
#include <time.h>

#include <atomic>
#include <thread>

#include "ByteStream.h"
#include "EcrSim.h"
#include "ReadBytes.h"

namespace talonex {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The download, with the CPU time its own thread spent.
class TMeasuredDownload : public TReadBytes {
 public:
  using TReadBytes::TReadBytes;
  ~TMeasuredDownload() override { EndWorker(); }
  double cpuSeconds = 0;

 protected:
  void DoWork() override {
    double start = ThreadCpuSeconds();
    struct Measure {
      TMeasuredDownload& self;
      double start;
      ~Measure() { self.cpuSeconds = ThreadCpuSeconds() - start; }
    } measure{*this, start};
    TReadBytes::DoWork();
  }
};

void BM_DownloadOneMiBThroughAPseudoTerminal(benchmark::State& state) {
  constexpr size_t kMiB = 1 << 20;
  std::vector<uint8_t> archive(kMiB);
  uint32_t seed = 12345;
  for (auto& b : archive) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 16);
  }
  const std::vector<uint8_t> line = ecrsim::MakeTransmission(archive, 4);
  double workerCpu = 0, uiCpu = 0, seconds = 0;
  size_t handovers = 0;

  for (auto _ : state) {
    ecrsim::TPseudoTerminal pty;
    TByteStream stream;
    // The end silence only adds a fixed wait after the last byte; it is outside the measured span.
    TMeasuredDownload worker(TReadBytesTimings{5000ms, 200ms});
    worker.SetStream(stream);
    worker.SetPortName(pty.SlaveName());
    worker.SetSpeed(115200);
    worker.SetCheckSumSize(4);
    std::atomic<Clock::rep> sendStart{0};
    std::thread ecr([&] {
      if (!pty.WaitForReceiver(10s)) return;
      sendStart = Clock::now().time_since_epoch().count();
      ecrsim::Send(pty.MasterFd(), line, {});
    });
    Clock::time_point lastByte{};
    size_t shown = 0;
    const std::string last = "Read bytes " + std::to_string(line.size());
    worker.SetOnStatus([&](TSmProgressThread&, const std::string& text) {
      ++shown;
      if (text == last) lastByte = Clock::now();
    });
    double uiStart = ThreadCpuSeconds();
    worker.Start();
    worker.WaitFor();
    double uiSpent = ThreadCpuSeconds() - uiStart;
    ecr.join();

    if (worker.CapturedError()) {
      state.SkipWithError(worker.CapturedError()->Message().c_str());
      break;
    }
    if (stream.Size() != archive.size() || !std::equal(archive.begin(), archive.end(), stream.Data())) {
      state.SkipWithError("the archive did not arrive byte for byte");
      break;
    }
    double span =
        std::chrono::duration<double>(lastByte - Clock::time_point(Clock::duration(sendStart.load())))
            .count();
    state.SetIterationTime(span);
    seconds += span;
    workerCpu += worker.cpuSeconds;
    uiCpu += uiSpent;
    handovers += shown;
  }
  double runs = static_cast<double>(state.iterations());
  if (runs > 0 && seconds > 0) {
    state.counters["MiB_per_s"] = runs / seconds;
    state.counters["worker_cpu_ms_per_MiB"] = workerCpu / runs * 1e3;
    state.counters["ui_cpu_ms_per_MiB"] = uiCpu / runs * 1e3;
    state.counters["status_handovers_per_MiB"] = static_cast<double>(handovers) / runs;
  }
}

BENCHMARK(BM_DownloadOneMiBThroughAPseudoTerminal)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
}  // namespace talonex

BENCHMARK_MAIN();
