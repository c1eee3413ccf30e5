// Batch mode: the job of the command line (LOADFROM, SAVETO, FORMAT, SPEED, COMPORTNAME) run on the
// workspace without a window, its failures written to the log and to standard error, and the exit
// status it leaves.
#pragma once

#include <exception>

#include "CommunicationSettings.h"
#include "PrmProc.h"
#include "Workspace.h"

namespace talonex {

class TMainHost;

class TBatchJob {
 public:
  // All borrowed.
  TBatchJob(TJournalWorkspace& workspace, TCommunicationSettings& communication, TMainHost& host,
            const TParamList& params);
  TBatchJob(const TBatchJob&) = delete;
  TBatchJob& operator=(const TBatchJob&) = delete;

  // Runs the job of the command line, if there is one, and asks the application to end.
  void ProcessParams();
  // Interrupted: Ctrl-C, SIGTERM or Cancel stopped the job's download; nothing was exported.
  // UsageError: the command line lacked SAVETO or named an unknown FORMAT; nothing was loaded.
  enum class TBatchResult { None, Succeeded, Failed, UsageError, Interrupted };
  TBatchResult BatchResult() const { return batchResult_; }
  // The program's exit status (CommandLine.h): 1 after a failed batch job, 2 when its command line
  // lacked SAVETO or named an unknown FORMAT; after an interrupted one 128 plus the signal (130 for
  // SIGINT and for Cancel in the status window, 143 for SIGTERM); 0 otherwise.
  int ExitCode() const;
  // A failure after the job (its SPEED and COMPORTNAME could not be kept in the settings file): logged
  // as the job's, which then failed. False where no job ran: the failure is not the job's to report.
  bool ReportFailureAtEnd(const char* context, const std::exception& error);

 private:
  TJournalWorkspace& workspace_;
  TCommunicationSettings& communication_;
  TMainHost& host_;
  const TParamList& params_;
  TBatchResult batchResult_ = TBatchResult::None;
  int interruptSignal_ = 0;
};

}  // namespace talonex
