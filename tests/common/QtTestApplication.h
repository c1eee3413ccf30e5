// The application object of a test program that drives real widgets offscreen. Qt keeps the
// command line it is given, so the program name and its argument vector live as long as the process.
#pragma once

#include <QApplication>
#include <string>

namespace talonex::testing {

// A new application object of class TApp (QApplication or the program's own) named `programName`.
template <class TApp = QApplication>
TApp* NewTestApplication(const char* programName) {
  static int argc = 1;
  static std::string name;
  static char* argv[] = {nullptr, nullptr};
  name = programName;
  argv[0] = name.data();
  return new TApp(argc, argv);
}

// The application object, made on first use and kept until the process ends.
template <class TApp = QApplication>
void EnsureTestApplication(const char* programName) {
  if (!QApplication::instance()) NewTestApplication<TApp>(programName);
}

}  // namespace talonex::testing
