#include "BatchJob.h"

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "Exception.h"
#include "FilePattern.h"
#include "Interrupt.h"
#include "Main.h"
#include "NetworkAddress.h"
#include "Platform.h"

namespace talonex {

TBatchJob::TBatchJob(TJournalWorkspace& workspace, TCommunicationSettings& communication, TMainHost& host,
                     const TParamList& params)
    : workspace_(workspace), communication_(communication), host_(host), params_(params) {}

void TBatchJob::ProcessParams() {
  if (params_.Count() == 0) return;
  batchResult_ = TBatchResult::Failed;
  std::string error;
  std::string loadFrom, saveTo;
  params_.FindParam("LOADFROM", loadFrom);
  if (!params_.FindParam("SAVETO", saveTo)) {
    error += "\r\n" + Format("\"%s\" parameter not found!", "SAVETO");
  }
  // The format is the FORMAT value's alone, whatever SAVETO's extension.
  TExportFormat format = TExportFormat::Rcp;
  std::string formatName;
  if (params_.FindParam("FORMAT", formatName)) {
    if (std::optional<TExportFormat> named = ExportFormatOfParam(formatName))
      format = *named;
    else
      error += "\r\n" + UnknownFormatMessage(formatName);
  }
  // A network port is taken as given, once it is a well-formed address; any other port must be one
  // the system lists.
  std::string portValue;
  std::optional<TNetworkAddress> networkPort;
  if (params_.FindParam("COMPORTNAME", portValue) && HasNetworkScheme(portValue)) {
    networkPort = ParseNetworkAddress(portValue);
    if (!networkPort) error += "\r\n" + InvalidNetworkAddressMessage(portValue);
  }
  if (!error.empty()) {
    batchResult_ = TBatchResult::UsageError;
    ReportBatchFailure(error);
    host_.Terminate();
    return;
  }
  std::string value;
  if (params_.FindParam("SPEED", value)) {
    int32_t speed = 0;
    if (!TryStrToInt(value, speed)) speed = 0;
    if (TCommunicationSettings::SpeedIndex(speed) >= 0) communication_.SetSpeed(speed);
  }
  if (networkPort) {
    communication_.UseNetworkPort(networkPort->Text());
  } else if (params_.FindParam("COMPORTNAME", value)) {
    std::string port = UpperCaseText(value);
    const TSettingList& listed = communication_.cbPort();
    int index = listed.IndexOfText(port);
    if (index >= 0 && !communication_.IsNetworkPortEntry(listed.Item(static_cast<size_t>(index))))
      communication_.SetPortName(KeptPortName(port, listed.Item(static_cast<size_t>(index))));
  }
  // Ctrl-C or SIGTERM during the load stops it, and so does Cancel in the status window. An
  // interrupted job exports nothing: what arrived of a download is cut inside a receipt and
  // unverified.
  int stopSignal = 0;
  const char* by = "in the status window";
  auto stopped = [&](std::optional<TInterruptGuard>& guard) {
    stopSignal = InterruptSignal();
    if (stopSignal == SIGINT) by = "by SIGINT (Ctrl-C)";
    if (stopSignal == SIGTERM) by = "by SIGTERM";
    guard.reset();
    return stopSignal != 0;
  };
  std::optional<TInterruptGuard> interrupt(std::in_place);
  try {
    // A name that exists is read as it is (a file, a FIFO, standard input); a folder or a pattern
    // stands for the archives it names, read as one journal.
    std::vector<std::string> sources;
    if (!loadFrom.empty()) sources = ExpandFileNames(loadFrom, ".bin");
    if (sources.empty() || (sources.size() == 1 && sources.front() == loadFrom)) {
      workspace_.LoadJournal(loadFrom, TJournalWorkspace::TLoadFor::Batch);
    } else {
      // Refused once it is opened, before the export is written: it would be one of the archives of the
      // next job.
      std::optional<TFileId> target = FileIdOf(saveTo);
      workspace_.LoadJournalFiles(sources, TJournalWorkspace::TLoadFor::Batch, [&](const TFileId& source) {
        if (source == target)
          throw EFCreateError(Format("Cannot create file \"%s\". It is one of the files the journal is "
                                     "loaded from (%s); choose another name.",
                                     EscapeControlCharacters(saveTo).c_str(),
                                     EscapeControlCharacters("LOADFROM:" + loadFrom).c_str()));
      });
    }
    // Cancel counts as Ctrl-C, also before the first byte.
    if (!stopped(interrupt) && loadFrom.empty() && workspace_.LastDownload().Cancelled) stopSignal = SIGINT;
    if (stopSignal == 0) {
      workspace_.ExportJournal(saveTo, format);
      batchResult_ = TBatchResult::Succeeded;
    }
  } catch (const std::exception& e) {
    if (!interrupt || !stopped(interrupt)) ReportBatchException("ProcessParams", e);
  }
  if (stopSignal != 0) {
    batchResult_ = TBatchResult::Interrupted;
    interruptSignal_ = stopSignal;
    ReportBatchFailure(Format("Cancelled %s: nothing exported.", by));
  }
  host_.Terminate();
}

int TBatchJob::ExitCode() const {
  switch (batchResult_) {
    case TBatchResult::Failed:
      return kExitJobFailed;
    case TBatchResult::UsageError:
      return kExitUsageError;
    case TBatchResult::Interrupted:
      return 128 + interruptSignal_;
    default:
      return kExitSucceeded;
  }
}

bool TBatchJob::ReportFailureAtEnd(const char* context, const std::exception& error) {
  if (batchResult_ == TBatchResult::None) return false;
  ReportBatchException(context, error);
  if (batchResult_ == TBatchResult::Succeeded) batchResult_ = TBatchResult::Failed;
  return true;
}

}  // namespace talonex
