// The main window's logic, without the window: the start-up and shut-down sequences around its three
// jobs, each a class of its own that TMainLogic composes: the journal workspace (TJournalWorkspace:
// the archive, the view it is shown in and the commands on them), the communication settings with
// their file (TCommunicationSettings) and the batch job of the command line (TBatchJob). The Qt
// window TfmMain and the Windows window own one and give it the journal view, the two setting lists
// and themselves as host; batch mode without a display gives it a view and lists held in memory.
#pragma once

#include <string>

#include "BatchJob.h"
#include "CommunicationSettings.h"
#include "PortList.h"
#include "PrmProc.h"
#include "RichView.h"
#include "SettingList.h"
#include "Workspace.h"

namespace talonex {

// What the logic asks of the application around it.
class TMainHost {
 public:
  virtual ~TMainHost() = default;
  // The application title, which is also the main window's caption.
  virtual void SetTitle(const std::string& title) = 0;
  // Asks the application to end; the main window is then never shown.
  virtual void Terminate() = 0;
  // An error that no command's caller takes (the settings file at the end): a message box captioned
  // with the title where a window can be shown, standard error otherwise.
  virtual void ShowError(const std::string& message) = 0;
};

// The message given once when the program cannot tell its own path: settings and log are both off.
std::string NoProgramPathMessage();

class TMainLogic {
 public:
  // All borrowed; params is the program's ParamList unless a test gives its own.
  TMainLogic(TRichView& view, TSettingList& cbSpeed, TSettingList& cbPort, TPortListProvider& ports,
             TMainHost& host, const TParamList& params = ParamList);
  ~TMainLogic();
  TMainLogic(const TMainLogic&) = delete;
  TMainLogic& operator=(const TMainLogic&) = delete;

  // Start-up: title, setting lists, settings file, an empty journal, settings, batch job.
  void FormCreate();
  // Shut-down: streams released, settings written back (an error goes to the host, or to the log as
  // the batch job's failure), settings file released. Runs once; the destructor runs it if nobody did.
  void FormDestroy();

  TJournalWorkspace& Workspace() { return workspace_; }
  TCommunicationSettings& Communication() { return communication_; }
  TBatchJob& Batch() { return batch_; }
  // The program's exit status: the batch job's (TBatchJob::ExitCode).
  int ExitCode() const { return batch_.ExitCode(); }

  const std::string& Title() const { return title_; }

 private:
  TMainHost& host_;
  TCommunicationSettings communication_;
  TJournalWorkspace workspace_;
  TBatchJob batch_;
  std::string title_;
  bool created_ = false;
};

}  // namespace talonex
