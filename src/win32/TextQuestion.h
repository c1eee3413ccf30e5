// The Windows window's question for a line of text (a network port's address): a small modal window
// with the prompt, a text box holding the text offered (selected), a line under it, OK and Cancel.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "CommandIds.h"
#include "WindowLogic.h"

namespace talonex::win32 {

// Asks modally over `owner`; the text given with OK or Enter, nothing with Cancel, Esc or the close button.
std::optional<std::string> AskTextQuestion(HWND owner, const TTextQuestion& question);

}  // namespace talonex::win32
