// ecr-sim: a cash register on the command line. Sends a receipt archive (.bin) as the register does
// -- the archive, then its additive check sum, most significant byte first -- into a serial device
// or into a fresh pseudo-terminal whose name it prints, so that a download can be tried without a
// register.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "EcrSim.h"
#include "Exception.h"
#include "ReadFile.h"

namespace {

using namespace talonex;

// Turns the command line into a TArgs, builds the whole transmission in memory and sends it
// through a fresh pseudo-terminal or, with --device, a serial device. Parsing runs before the try
// block in main and ends the process itself on a usage error, with exit code 2. An exception from
// Run gives 1; a receiver that never came or a short send gives 3. When sending, standard output
// carries only the pseudo-terminal's name, so a script can read it; progress goes to standard
// error.
const char kUsage[] =
    "Usage: ecr-sim [options] ARCHIVE.bin\n"
    "Sends a receipt archive the way the cash register does: the archive, then its additive check\n"
    "sum, most significant byte first. Without --device it makes a pseudo-terminal, prints its name\n"
    "(/dev/pts/N) on standard output, waits until a receiver has opened it, and sends.\n"
    "\n"
    "  --device PATH        send through this serial device (null-modem cable to the receiving port)\n"
    "  --speed BPS          line speed of --device (default 38400)\n"
    "  --checksum 2|4       check-sum size (default 4)\n"
    "  --chunk BYTES        bytes per write (default: all at once)\n"
    "  --chunk-pause MS     pause after each chunk (default 0)\n"
    "  --pace BPS           pace the bytes at this line speed, 10 bits a byte (default: as fast as it goes)\n"
    "  --pause-after BYTES  make one long pause after this many bytes\n"
    "  --pause MS           length of that pause (default 1500; more than 1000 ends the transmission)\n"
    "  --wrong-checksum     send a check sum that does not match\n"
    "  --wait SECONDS       how long to wait for the receiver on a pseudo-terminal (default 300)\n"
    "  -h, --help           this text\n";

// The defaults repeat those promised in kUsage, so change both together. speed matters only with a
// device, waitSeconds only without one.
struct TArgs {
  std::string archive;
  std::string device;
  int32_t speed = 38400;
  int checkSumSize = 4;
  ecrsim::TSendOptions send;
  bool wrongCheckSum = false;
  long waitSeconds = 300;
};

// Being noreturn lets callers go on without a return or else after it, as Number and the value
// lambda do.
[[noreturn]] void UsageError(const std::string& message) {
  std::fprintf(stderr, "ecr-sim: %s\n\n%s", message.c_str(), kUsage);
  std::exit(2);
}

// strtol sets errno on overflow but never clears it, hence the reset before the call. "12x" is
// refused because end stops at the x, and an empty text because end stays at its start. The upper
// limit lies below 2147483647, so the callers' casts to int32_t and int keep the value.
long Number(const std::string& option, const char* text) {
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < 0 || value > 2000000000L)
    UsageError(option + " wants a whole number, not \"" + text + "\"");
  return value;
}

TArgs ParseArgs(int argc, char** argv) {
  TArgs args;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Moves the loop's own index, so the argument taken is not parsed again: in "--chunk -5" the
    // -5 reaches Number, which refuses it, and is not reported as an unknown option.
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) UsageError(arg + " wants a value");
      return argv[++i];
    };
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      std::exit(0);
    } else if (arg == "--device") {
      args.device = value();
    } else if (arg == "--speed") {
      args.speed = static_cast<int32_t>(Number(arg, value()));
    } else if (arg == "--checksum") {
      args.checkSumSize = static_cast<int>(Number(arg, value()));
      if (args.checkSumSize != 2 && args.checkSumSize != 4) UsageError("--checksum is 2 or 4");
    } else if (arg == "--chunk") {
      args.send.ChunkSize = static_cast<size_t>(Number(arg, value()));
    } else if (arg == "--chunk-pause") {
      args.send.ChunkPause = std::chrono::milliseconds(Number(arg, value()));
    } else if (arg == "--pace") {
      args.send.PaceSpeed = static_cast<int32_t>(Number(arg, value()));
    } else if (arg == "--pause-after") {
      args.send.PauseAfter = static_cast<size_t>(Number(arg, value()));
      // Zero means no --pause has been seen yet. "--pause 3000 --pause-after 100" keeps 3000, and
      // a --pause that comes later overwrites the 1500 set here.
      if (args.send.LongPause.count() == 0) args.send.LongPause = std::chrono::milliseconds(1500);
    } else if (arg == "--pause") {
      args.send.LongPause = std::chrono::milliseconds(Number(arg, value()));
    } else if (arg == "--wrong-checksum") {
      args.wrongCheckSum = true;
    } else if (arg == "--wait") {
      args.waitSeconds = Number(arg, value());
    } else if (!arg.empty() && arg[0] == '-') {
      // An archive whose name starts with a dash has to be given with a path, such as ./-x.bin.
      UsageError("unknown option " + arg);
    } else if (args.archive.empty()) {
      args.archive = arg;
    } else {
      UsageError("one archive file only");
    }
  }
  // Checked only after the loop, since options may also follow the archive.
  if (args.archive.empty()) UsageError("no archive file given");
  return args;
}

int Run(const TArgs& args) {
  std::vector<uint8_t> archive = ReadWholeFile(args.archive);
  // A 1000-byte archive with a 4-byte sum makes 1004 bytes, the total that the final comparison
  // expects.
  std::vector<uint8_t> transmission =
      ecrsim::MakeTransmission(archive, args.checkSumSize, args.wrongCheckSum);
  size_t sent = 0;
  if (args.device.empty()) {
    ecrsim::TPseudoTerminal pty;
    std::printf("%s\n", pty.SlaveName().c_str());
    // Standard output is buffered when it goes to a pipe; without the flush, a script waiting for
    // the name and this wait for a receiver would hold each other up.
    std::fflush(stdout);
    std::fprintf(stderr, "ecr-sim: waiting for a receiver on %s\n", pty.SlaveName().c_str());
    if (!pty.WaitForReceiver(std::chrono::seconds(args.waitSeconds))) {
      std::fprintf(stderr, "ecr-sim: no receiver opened %s\n", pty.SlaveName().c_str());
      return 3;
    }
    sent = ecrsim::Send(pty.MasterFd(), transmission, args.send);
    std::fprintf(stderr, "ecr-sim: sent %zu of %zu bytes (archive %zu, check sum %d)\n", sent,
                 transmission.size(), archive.size(), args.checkSumSize);
    // The line stays up until the receiver has heard the silence that ends the transmission and
    // closed the port.
    pty.WaitForHangUp(std::chrono::seconds(30));
  } else {
    int fd = ecrsim::OpenSerialDevice(args.device, args.speed);
    // The writes may only fill the driver's queue, so tcdrain waits for the last bytes to leave
    // before the port is closed.
    sent = ecrsim::Send(fd, transmission, args.send);
    ::tcdrain(fd);
    ::close(fd);
    std::fprintf(stderr, "ecr-sim: sent %zu of %zu bytes (archive %zu, check sum %d) through %s\n", sent,
                 transmission.size(), archive.size(), args.checkSumSize, args.device.c_str());
  }
  return sent == transmission.size() ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
  TArgs args = ParseArgs(argc, argv);
  try {
    return Run(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ecr-sim: %s\n", talonex::ExceptionMessage(e).c_str());
    return 1;
  }
}
