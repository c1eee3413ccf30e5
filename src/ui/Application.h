// The application object of the windowed program and its error handler: every error that a window's
// command raises ends here and is shown in a message box captioned with the application title (stop
// icon, OK). Nothing is thrown across Qt's event loop: command slots go through Guarded(), and
// notify() catches whatever an event handler lets escape.
#pragma once

#include <QApplication>
#include <QIcon>
#include <exception>
#include <string>
#include <utility>

#include "WindowLogic.h"

namespace talonex {

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // The application title ("Talonex v1.0.5"): the main window's caption and every message box's.
  static void SetTitle(std::string title);
  static const std::string& Title();

  // The one place that shows a command's error: its message in a message box owned by the window
  // that is active (none while the main window goes away), captioned with the title.
  static void HandleException(const std::exception& e) noexcept;
  static void HandleUnknownException() noexcept;
  // The box shows the message as its first line and, under it, the hint (HintOf when none is given).
  static void ShowErrorMessage(const std::string& message) noexcept;
  static void ShowErrorMessage(const std::string& message, const QString& hint) noexcept;
};

// A text of the window logic in the user's language (context "TWindowLogic"), its values in place.
QString TranslateUserText(const TUserText& text);

// The program's icon in all its sizes (16 to 256 pixels), from the program's resources.
QIcon ApplicationIcon();

// Runs a command; its error goes to the application's error handler instead of further up.
template <class F>
void Guarded(F&& command) noexcept {
  try {
    std::forward<F>(command)();
  } catch (const std::exception& e) {
    TApplication::HandleException(e);
  } catch (...) {
    TApplication::HandleUnknownException();
  }
}

// The wait cursor for as long as it lives, also when the operation ends with an error (it is gone
// before the error's message box shows).
class TBusyCursor {
 public:
  TBusyCursor();
  ~TBusyCursor();
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

}  // namespace talonex
