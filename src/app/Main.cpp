#include "Main.h"

#include "Exception.h"
#include "Platform.h"
#include "ProgramFiles.h"
#include "uFileVersion.h"

namespace talonex {

std::string NoProgramPathMessage() {
  return "The program cannot find its own file (is /proc mounted?): its settings are not saved and "
         "no error log is written.";
}

TMainLogic::TMainLogic(TRichView& view, TSettingList& cbSpeed, TSettingList& cbPort, TPortListProvider& ports,
                       TMainHost& host, const TParamList& params)
    : host_(host),
      communication_(cbSpeed, cbPort, ports),
      workspace_(view, communication_),
      batch_(workspace_, communication_, host, params) {}

TMainLogic::~TMainLogic() {
  FormDestroy();
}

void TMainLogic::FormCreate() {
  std::string program = ProgramFileName();
  title_ = ApplicationTitle(program);
  host_.SetTitle(title_);
  communication_.FillSettingLists();
  // Without the program's own path there is no settings file (as there is no log): the defaults serve.
  communication_.OpenSettingsFile(program.empty() ? std::string() : SettingsFileName());
  workspace_.Release();
  created_ = true;
  communication_.LoadSettings();
  batch_.ProcessParams();
}

void TMainLogic::FormDestroy() {
  if (!created_) return;
  created_ = false;
  workspace_.Release();
  try {
    if (!communication_.IniFile()) throw Exception(NoProgramPathMessage());
    communication_.SaveSettings();
  } catch (const std::exception& e) {
    // A batch job's SPEED and COMPORTNAME are kept for the runs after it: a settings file that cannot
    // be written fails the job like any of its failures (the export, written before, stays).
    if (!communication_.IniFile() || !batch_.ReportFailureAtEnd("FormDestroy", e))
      host_.ShowError(ExceptionMessage(e));
  }
  communication_.CloseSettingsFile();
}

}  // namespace talonex
