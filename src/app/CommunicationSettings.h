// The communication settings: the port a download opens and its line speed, the two lists the user
// picks them in (cbPort, cbSpeed), the network ports used, and the settings file they are kept in
// between two runs. The window and batch mode change them through this interface only; the
// workspace's download reads them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IniFile.h"
#include "PortList.h"
#include "SettingList.h"

namespace talonex {

// The communication settings: the port the download opens and its line speed.
struct TSettings {
  std::string PortName;
  int32_t Speed = 38400;
};

inline constexpr std::array<int32_t, 10> SpeedTable{1200,  2400,  4800,  9600,  14400,
                                                    19200, 28800, 38400, 57600, 115200};
inline constexpr int32_t kDefaultSpeed = 38400;
inline constexpr char kDefaultPortName[] = "COM1";

class TCommunicationSettings {
 public:
  // All borrowed: the two lists and where the serial ports come from.
  TCommunicationSettings(TSettingList& cbSpeed, TSettingList& cbPort, TPortListProvider& ports);
  TCommunicationSettings(const TCommunicationSettings&) = delete;
  TCommunicationSettings& operator=(const TCommunicationSettings&) = delete;

  const TSettings& Settings() const { return settings_; }
  // A port or speed set by batch mode, a test or the Port list's own entries.
  void SetPortName(std::string portName) { settings_.PortName = std::move(portName); }
  void SetSpeed(int32_t speed) { settings_.Speed = speed; }

  // The settings file: named (an empty name: none, the defaults serve and nothing is written) before
  // LoadSettings, released after SaveSettings.
  void OpenSettingsFile(const std::string& fileName);
  void CloseSettingsFile() { iniFile_.reset(); }
  // Nullptr while there is none.
  const TIniFile* IniFile() const { return iniFile_.get(); }

  // The network ports used (rfc2217:// and socket:// addresses), the latest first: the Port list shows
  // them after the serial ports. Kept in the settings file beside the serial port.
  const std::vector<std::string>& NetworkPorts() const { return networkPorts_; }
  static constexpr size_t kMaxNetworkPorts = 8;
  // The Port list's last entry, which asks for a network port's address (the window's text in its
  // language); empty: no such entry (batch mode).
  void SetNetworkPortEntry(std::string text) { networkPortEntry_ = std::move(text); }
  bool IsNetworkPortEntry(const std::string& text) const {
    return !networkPortEntry_.empty() && text == networkPortEntry_;
  }
  // Puts a network port's address first among those used and selects it as the port.
  void UseNetworkPort(const std::string& address);

  void FillSettingLists();
  void FillPortList();
  static int SpeedIndex(int32_t speed);
  void LoadSettings();
  void ShowSettings();
  // Writes what differs from the settings file as LoadSettings read it (a key it lacked, a value this
  // run changed or made valid); the file is rewritten only where that changes it.
  void SaveSettings();
  void cbPortChange();
  void cbSpeedChange();
  TSettingList& cbPort() { return cbPort_; }

 private:
  TSettingList& cbSpeed_;
  TSettingList& cbPort_;
  TPortListProvider& ports_;
  TSettings settings_;
  std::unique_ptr<TIniFile> iniFile_;
  std::vector<std::string> networkPorts_;
  std::string networkPortEntry_;
  // The settings file's values as LoadSettings read them (nullopt: not there).
  std::optional<std::string> loadedSpeed_, loadedPort_, loadedNetworkPorts_;
};

}  // namespace talonex
