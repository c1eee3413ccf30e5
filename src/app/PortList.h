// The serial ports that the system reports: the names the download can open.
#pragma once

#include <string>
#include <vector>

namespace talonex {

// The name a port is kept under when it was given (on the command line, in the settings file) in
// another case than the system's list spells it: the list's spelling on POSIX systems, where device
// paths are case-sensitive; the given name on Windows, whose port names are not.
std::string KeptPortName(const std::string& given, const std::string& listed);

// Gives the serial ports of the system, in any order; the settings sort them.
class TPortListProvider {
 public:
  virtual ~TPortListProvider() = default;
  virtual std::vector<std::string> Ports() = 0;
  // What the port is, where the system knows it ("FT232R USB UART, FTDI"), for display beside its
  // name only; empty when unknown. The name stays what is stored and opened.
  virtual std::string Description(const std::string& port) {
    (void)port;
    return {};
  }
};

// The system's serial ports; one file per platform. Windows: the ports under
// HKEY_LOCAL_MACHINE\hardware\devicemap\serialcomm (their device names, e.g. COM3). Linux: every
// tty under sysClassTty that has a device link, as devRoot + "/" + its name (/dev/ttyS0,
// /dev/ttyUSB0). The built-in UART slots that the kernel registers without hardware behind them (a
// serial_core port whose type reads 0, "unknown") are left out, as other serial programs do, so a PC
// lists the ports it has and not thirty-two ttyS entries. The two folders serve tests; Windows has
// no use for them. Linux also lists the stable names under devRoot/serial/by-id that lead to a
// listed port (they stay the same whichever USB socket the adapter is in), and describes a USB
// adapter by the product and maker its USB device reports in sysfs.
class TSystemPortList : public TPortListProvider {
 public:
  explicit TSystemPortList(std::string sysClassTty = "/sys/class/tty", std::string devRoot = "/dev")
      : sysClassTty_(std::move(sysClassTty)), devRoot_(std::move(devRoot)) {}
  std::vector<std::string> Ports() override;
  std::string Description(const std::string& port) override;

 private:
  std::string sysClassTty_;
  std::string devRoot_;
};

// What a port that could not be opened is: not there, there but not the user's to read and write,
// or there and the user's (so busy, or failing). Windows ports are no files: always Present there.
enum class TPortAccess { Missing, NoPermission, Present };
TPortAccess PortAccess(const std::string& port);

// Sorts port names as text without regard to case (COM1, COM10, COM2).
void SortPortNames(std::vector<std::string>& names);

}  // namespace talonex
