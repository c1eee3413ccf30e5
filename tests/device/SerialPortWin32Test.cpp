// The serial line on Windows: names that are no serial port are refused at open, as on Linux, and a
// speed of 0 or less is never handed to the driver.
#include <gtest/gtest.h>
#include <windows.h>

#include "ReadBytes.h"
#include "SerialPort.h"
#include "TestFiles.h"

namespace talonex {
namespace {

TEST(SerialPort, WhatIsNoSerialPortIsRefusedAtOpen) {
  testing::TTempDir dir;
  testing::WriteFile(dir / "journal.bin", "not a port");
  for (std::string name : {dir / "journal.bin", std::string("NUL"), std::string("COM199"), std::string("")}) {
    TSerialPort port;
    EXPECT_FALSE(port.Open(name)) << name;
    EXPECT_FALSE(port.IsOpen()) << name;
    EXPECT_NE(port.LastError(), 0) << name;
  }
}

TEST(SerialPort, SpeedOfZeroOrLessIsRefused) {
  TSerialPort port;
  for (int32_t speed : {0, -9600}) {
    EXPECT_FALSE(port.Configure(speed)) << speed;
    EXPECT_EQ(port.LastError(), ERROR_INVALID_PARAMETER) << speed;
  }
}

// The download names the port in the message that Linux gives too.
TEST(ReadBytes, FileAsPortIsUnableToOpen) {
  testing::TTempDir dir;
  std::string name = dir / "journal.bin";
  testing::WriteFile(name, "not a port");
  TByteStream stream;
  TReadBytes worker;
  worker.SetStream(stream);
  worker.SetPortName(name);
  worker.SetSpeed(38400);
  worker.SetCheckSumSize(4);
  worker.Start();
  worker.WaitFor();
  ASSERT_NE(worker.CapturedError(), nullptr);
  EXPECT_EQ(worker.CapturedError()->Message(), "Exception: ECommError\r\nUnable to open port " + name + "!");
}

}  // namespace
}  // namespace talonex
