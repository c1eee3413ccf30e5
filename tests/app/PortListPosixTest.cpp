// The serial ports of a Linux system, from a fake /sys/class/tty.
#include <gtest/gtest.h>

#include <filesystem>

#include "PortList.h"
#include "TempDir.h"

namespace talonex {
namespace {

using testing::TTempDir;
using testing::WriteFile;

// A fake /sys/class/tty: name, whether it has a device link, its "type" attribute (empty: none).
class PortListTest : public ::testing::Test {
 protected:
  void AddTty(const std::string& name, bool device, const std::string& type = "") {
    std::string dir = sys_ / name;
    std::filesystem::create_directories(dir);
    if (device) {
      std::filesystem::create_directories(sys_ / ("devices-" + name));
      std::filesystem::create_directory_symlink(sys_ / ("devices-" + name), dir + "/device");
    }
    if (!type.empty()) WriteFile(dir + "/type", type + "\n");
  }
  TTempDir sys_;
};

TEST_F(PortListTest, ListsTheTtysWithHardwareAsDevicePaths) {
  AddTty("ttyS0", true, "4");
  AddTty("ttyS1", true, "0");  // a UART slot without a UART: left out
  AddTty("ttyS2", true, "4");
  AddTty("ttyUSB0", true);  // USB adapters have no type attribute
  AddTty("ttyACM0", true);
  AddTty("tty0", false);  // virtual terminal
  AddTty("console", false);
  AddTty("ptmx", false);
  TSystemPortList list(sys_.Path(), "/dev");
  std::vector<std::string> ports = list.Ports();
  SortPortNames(ports);
  EXPECT_EQ(ports, (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS2", "/dev/ttyUSB0"}));
}

TEST_F(PortListTest, AUsbAdapterIsDescribedByItsProductAndMakerAndItsStableNameIsListed) {
  // sysfs: the tty's device is the adapter's port below the USB interface below the USB device.
  std::string usb = sys_ / "usb1/1-1";
  std::filesystem::create_directories(usb + "/1-1:1.0/ttyUSB0");
  WriteFile(usb + "/product", "FT232R USB UART\n");
  WriteFile(usb + "/manufacturer", "FTDI\n");
  std::filesystem::create_directories(sys_ / "class/ttyUSB0");
  std::filesystem::create_directory_symlink(usb + "/1-1:1.0/ttyUSB0", sys_ / "class/ttyUSB0/device");
  std::string acm = sys_ / "usb1/1-2";
  std::filesystem::create_directories(acm + "/1-2:1.0");
  WriteFile(acm + "/product", "Fiscal Printer Port\n");
  std::filesystem::create_directories(sys_ / "class/ttyACM0");
  std::filesystem::create_directory_symlink(acm + "/1-2:1.0", sys_ / "class/ttyACM0/device");
  std::filesystem::create_directories(sys_ / "uart");
  std::filesystem::create_directories(sys_ / "class/ttyS0");
  std::filesystem::create_directory_symlink(sys_ / "uart", sys_ / "class/ttyS0/device");
  WriteFile(sys_ / "class/ttyS0/type", "4\n");
  // dev: the device nodes and the stable name of the FTDI adapter.
  std::string dev = sys_ / "dev";
  std::filesystem::create_directories(dev + "/serial/by-id");
  for (const char* node : {"ttyUSB0", "ttyACM0", "ttyS0", "ttyUSB9"}) WriteFile(dev + "/" + node, "");
  std::string stable = dev + "/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0";
  std::filesystem::create_symlink("../../ttyUSB0", stable);
  std::filesystem::create_symlink("../../ttyUSB9", dev + "/serial/by-id/usb-gone-if00-port0");

  TSystemPortList list(sys_ / "class", dev);
  std::vector<std::string> ports = list.Ports();
  SortPortNames(ports);
  EXPECT_EQ(ports, (std::vector<std::string>{stable, dev + "/ttyACM0", dev + "/ttyS0", dev + "/ttyUSB0"}));
  struct TCase {
    std::string port;
    std::string description;
  } cases[] = {
      {dev + "/ttyUSB0", "FT232R USB UART, FTDI"},
      {stable, "FT232R USB UART, FTDI"},
      {dev + "/ttyACM0", "Fiscal Printer Port"},
      {dev + "/ttyS0", ""},
      {dev + "/ttyUSB7", ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(list.Description(c.port), c.description) << c.port;
}

TEST_F(PortListTest, MissingTreeGivesNoPorts) {
  TSystemPortList list(sys_ / "missing", "/dev");
  EXPECT_TRUE(list.Ports().empty());
}

}  // namespace
}  // namespace talonex
