// A download from the simulated register through a pseudo-terminal, as the tests drive it: the
// register writes into the master side on a thread of its own, the worker opens the slave side by
// name through the ordinary port code, and RunWithStatusWindow runs it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ByteStream.h"
#include "EcrSim.h"
#include "ReadBytes.h"
#include "RunWithStatusWindow.h"
#include "SerialPort.h"

namespace talonex::testing {

using namespace std::chrono_literals;

inline std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

inline std::vector<uint8_t> Pattern(size_t size, uint32_t seed = 1) {
  std::vector<uint8_t> out(size);
  for (size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    out[i] = static_cast<uint8_t>(seed >> 16);
  }
  return out;
}

// Whether the port can be opened (and is closed again): the worker has let go of it.
inline bool PortIsFree(const std::string& name) {
  TSerialPort probe;
  bool opened = probe.Open(name);
  probe.Close();
  return opened;
}

// Sends in chunks of `size` bytes with `pause` between them.
inline ecrsim::TSendOptions Chunks(size_t size, std::chrono::milliseconds pause) {
  ecrsim::TSendOptions options;
  options.ChunkSize = size;
  options.ChunkPause = pause;
  return options;
}

// The register's side: sends once a receiver has opened the line, on a thread of its own.
class TRegister {
 public:
  TRegister(ecrsim::TPseudoTerminal& pty, std::vector<uint8_t> bytes, ecrsim::TSendOptions options = {})
      : thread_([this, &pty, bytes = std::move(bytes), options] {
          if (pty.WaitForReceiver(10s)) sent_ = ecrsim::Send(pty.MasterFd(), bytes, options, &cancel_);
        }) {}
  ~TRegister() { Join(); }
  // Waits until the register has finished sending; the number of bytes that went out.
  size_t Join() {
    if (thread_.joinable()) thread_.join();
    return sent_;
  }
  void Cancel() { cancel_ = true; }

 private:
  std::atomic<bool> cancel_{false};
  size_t sent_ = 0;
  std::thread thread_;
};

// Collects the status texts on the calling thread instead of showing them.
// Sets `worker` up to read from `portName` at `speed` into `stream`.
inline void SetUpDownload(TReadBytes& worker, TByteStream& stream, const std::string& portName,
                          int32_t speed = 38400, int32_t checkSumSize = 4) {
  worker.SetStream(stream);
  worker.SetPortName(portName);
  worker.SetSpeed(speed);
  worker.SetCheckSumSize(checkSumSize);
}

inline thread_local std::vector<std::string>* tStatusLog = nullptr;

inline void CollectingRunner(TSmProgressThread& worker, const std::string&) {
  std::vector<std::string>* log = tStatusLog;
  worker.SetOnStatus([log](TSmProgressThread&, const std::string& text) {
    if (log) log->push_back(text);
  });
  worker.Start();
  worker.WaitFor();
}

// The status window's user, who presses Cancel once the status says tStopAt: the worker is stopped,
// and the failure of the stopped work is not reported (as the status window does not).
inline std::string tStopAt;

inline void StoppingRunner(TSmProgressThread& worker, const std::string&) {
  worker.SetOnStatus([](TSmProgressThread& w, const std::string& text) {
    if (text == tStopAt) w.Stop();
  });
  worker.Start();
  worker.WaitFor();
  worker.ClearCapturedError();
}

struct TDownloadResult {
  std::string error;  // the composed message RunWithStatusWindow raised; empty on success
  std::vector<uint8_t> stream;
  size_t position = 0;
  std::vector<std::string> statuses;
  size_t sent = 0;        // bytes the register got out
  bool portFree = false;  // the worker has closed the port: it can be opened again
  std::chrono::steady_clock::duration elapsed{};
};

struct TDownloadSetup {
  std::vector<uint8_t> transmission;
  bool send = true;  // false: the register stays silent
  ecrsim::TSendOptions options;
  int32_t checkSumSize = 4;
  int32_t speed = 38400;
  // The protocol's end silence; a shorter first-byte wait, as only one test needs the real one.
  TReadBytesTimings timings{3000ms, 1000ms};
  std::vector<uint8_t> streamBefore;
};

inline TDownloadResult RunSimulatedDownload(const TDownloadSetup& setup) {
  TDownloadResult result;
  ecrsim::TPseudoTerminal pty;
  TByteStream stream(setup.streamBefore);
  {
    TReadBytes worker(setup.timings);
    SetUpDownload(worker, stream, pty.SlaveName(), setup.speed, setup.checkSumSize);
    std::optional<TRegister> ecr;
    if (setup.send) ecr.emplace(pty, setup.transmission, setup.options);
    TStatusWindowRunner previous = SetStatusWindowRunner(&CollectingRunner);
    tStatusLog = &result.statuses;
    auto start = std::chrono::steady_clock::now();
    try {
      RunWithStatusWindow(worker, "Read receipt archive");
    } catch (const Exception& e) {
      result.error = e.Message();
    }
    result.elapsed = std::chrono::steady_clock::now() - start;
    tStatusLog = nullptr;
    SetStatusWindowRunner(previous);
    result.portFree = PortIsFree(pty.SlaveName());
    if (ecr) {
      ecr->Cancel();
      result.sent = ecr->Join();
    }
  }
  result.stream.assign(stream.Bytes().begin(), stream.Bytes().end());
  result.position = stream.Position();
  return result;
}

inline std::string CommError(const std::string& message) {
  return "Exception: ECommError\r\n" + message;
}

}  // namespace talonex::testing
