#include "CommunicationSettings.h"

#include <algorithm>

#include "NetworkAddress.h"
#include "Platform.h"

namespace talonex {

namespace {

constexpr char kSection[] = "CONFIG";
constexpr char kSpeedKey[] = "Speed";
constexpr char kPortKey[] = "ComPortName";
// The network ports used, the latest first, separated by blanks (no address holds one). Versions that
// know no network port leave the key alone.
constexpr char kNetworkPortsKey[] = "NetworkPorts";

}  // namespace

TCommunicationSettings::TCommunicationSettings(TSettingList& cbSpeed, TSettingList& cbPort,
                                               TPortListProvider& ports)
    : cbSpeed_(cbSpeed), cbPort_(cbPort), ports_(ports) {}

void TCommunicationSettings::OpenSettingsFile(const std::string& fileName) {
  if (fileName.empty())
    iniFile_.reset();
  else
    iniFile_ = std::make_unique<TIniFile>(fileName);
}

void TCommunicationSettings::FillSettingLists() {
  cbSpeed_.SetDropDownCount(static_cast<int>(SpeedTable.size()));
  cbSpeed_.Clear();
  for (int32_t speed : SpeedTable) cbSpeed_.Add(std::to_string(speed));
  FillPortList();
}

void TCommunicationSettings::FillPortList() {
  // The serial ports in text order, then the network ports as used, then the entry that asks for
  // another.
  std::vector<std::string> serial = ports_.Ports();
  SortPortNames(serial);
  cbPort_.SetSorted(false);
  cbPort_.Clear();
  for (const std::string& port : serial) cbPort_.Add(port);
  for (const std::string& port : networkPorts_) cbPort_.Add(port);
  if (!networkPortEntry_.empty()) cbPort_.Add(networkPortEntry_);
}

void TCommunicationSettings::UseNetworkPort(const std::string& address) {
  std::erase_if(networkPorts_,
                [&](const std::string& used) { return UpperCaseAscii(used) == UpperCaseAscii(address); });
  networkPorts_.insert(networkPorts_.begin(), address);
  if (networkPorts_.size() > kMaxNetworkPorts) networkPorts_.resize(kMaxNetworkPorts);
  settings_.PortName = address;
}

int TCommunicationSettings::SpeedIndex(int32_t speed) {
  for (size_t i = 0; i < SpeedTable.size(); ++i) {
    if (SpeedTable[i] == speed) return static_cast<int>(i);
  }
  return -1;
}

void TCommunicationSettings::LoadSettings() {
  std::vector<std::optional<std::string>> loaded(3);
  if (iniFile_) loaded = iniFile_->ReadValues(kSection, {kSpeedKey, kPortKey, kNetworkPortsKey});
  loadedSpeed_ = loaded[0];
  loadedPort_ = loaded[1];
  loadedNetworkPorts_ = loaded[2];
  int32_t speed = 0;
  settings_.Speed = loadedSpeed_ && TryStrToInt(*loadedSpeed_, speed) ? speed : kDefaultSpeed;
  settings_.PortName = loadedPort_.value_or(kDefaultPortName);
  networkPorts_.clear();
  const std::string used = loadedNetworkPorts_.value_or("");
  size_t at = 0;
  while (at < used.size()) {
    size_t end = used.find(' ', at);
    if (end == std::string::npos) end = used.size();
    std::string name = used.substr(at, end - at);
    // What no version of ours wrote is left out.
    if (std::optional<TNetworkAddress> address = ParseNetworkAddress(name);
        address && networkPorts_.size() < kMaxNetworkPorts &&
        std::find(networkPorts_.begin(), networkPorts_.end(), address->Text()) == networkPorts_.end())
      networkPorts_.push_back(address->Text());
    at = end + 1;
  }
  // A network port given by a batch job (or written by hand) is one of those used.
  if (std::optional<TNetworkAddress> address = ParseNetworkAddress(settings_.PortName)) {
    settings_.PortName = address->Text();
    if (std::find(networkPorts_.begin(), networkPorts_.end(), settings_.PortName) == networkPorts_.end())
      UseNetworkPort(settings_.PortName);
  }
  FillPortList();
  ShowSettings();
}

void TCommunicationSettings::ShowSettings() {
  int speedIndex = SpeedIndex(settings_.Speed);
  if (speedIndex < 0) {
    cbSpeed_.SetItemIndex(SpeedIndex(kDefaultSpeed));
    settings_.Speed = kDefaultSpeed;
  } else {
    cbSpeed_.SetItemIndex(speedIndex);
  }
  int portIndex = IsNetworkPortEntry(settings_.PortName) ? -1 : cbPort_.IndexOfText(settings_.PortName);
  if (portIndex < 0) {
    // The first port listed; the entry that asks for an address is none.
    cbPort_.SetItemIndex(cbPort_.Count() > 0 && !IsNetworkPortEntry(cbPort_.Item(0)) ? 0 : -1);
    settings_.PortName = cbPort_.Text();
  } else {
    cbPort_.SetItemIndex(portIndex);
    settings_.PortName = KeptPortName(settings_.PortName, cbPort_.Item(static_cast<size_t>(portIndex)));
  }
}

void TCommunicationSettings::SaveSettings() {
  if (!iniFile_) return;
  // What this run changed, or the file lacks: a value another program wrote meanwhile (a batch job
  // while the window was open, a job beside this one) stays where this run kept what it read.
  std::vector<std::pair<std::string, std::string>> changed;
  std::string speed = std::to_string(settings_.Speed);
  if (loadedSpeed_ != speed) changed.emplace_back(kSpeedKey, speed);
  if (loadedPort_ != settings_.PortName) changed.emplace_back(kPortKey, settings_.PortName);
  std::string used;
  for (const std::string& port : networkPorts_) used += (used.empty() ? "" : " ") + port;
  // A file that never had a network port gets no key for them.
  if (used != loadedNetworkPorts_.value_or("")) changed.emplace_back(kNetworkPortsKey, used);
  if (!changed.empty()) iniFile_->WriteValues(kSection, changed);
  iniFile_->UpdateFile();
}

void TCommunicationSettings::cbPortChange() {
  if (IsNetworkPortEntry(cbPort_.Text())) return;
  settings_.PortName = cbPort_.Text();
}

void TCommunicationSettings::cbSpeedChange() {
  int32_t speed = 0;
  if (TryStrToInt(cbSpeed_.Text(), speed)) settings_.Speed = speed;
}

}  // namespace talonex
