// The main window. For now it holds the journal view; its panel with the read button and the two
// drop-down lists, the menu and the dialogs come with the window's own work. Its logic (workspace,
// settings, batch job) is TMainLogic, which runs without any window.
#pragma once

#include <QMainWindow>
#include <memory>
#include <string>

#include "Main.h"
#include "PortList.h"
#include "PrmProc.h"
#include "QtRichView.h"
#include "SettingList.h"

namespace talonex {

class TfmMain : public QMainWindow, public TMainHost {
 public:
  // Creating the window runs the start-up sequence (FormCreate), with the batch job of params;
  // destroying it runs the shut-down sequence (FormDestroy). ports defaults to the system's.
  explicit TfmMain(const TParamList& params = ParamList, TPortListProvider* ports = nullptr,
                   QWidget* parent = nullptr);
  ~TfmMain() override;

  TMainLogic& Logic() { return *logic_; }
  // Set once the application was asked to end (after a batch job): the window is not to be shown.
  bool Terminated() const { return terminated_; }

  TQtRichView* RichEdit = nullptr;

  // TMainHost
  void SetTitle(const std::string& title) override;
  void Terminate() override;
  void ShowError(const std::string& message) override;

 private:
  TSystemPortList systemPorts_;
  // The lists stay in memory until the window shows its drop-down lists.
  TMemorySettingList cbSpeed_;
  TMemorySettingList cbPort_;
  std::unique_ptr<TMainLogic> logic_;
  std::string title_;
  bool terminated_ = false;
};

}  // namespace talonex
