// The text of a question's button, named for what it does, as both windows show it.
#pragma once

#include "WindowLogic.h"

namespace talonex {

// The answer's button text in English with its access key ("&Save", "Do&n't Save"): the key of its
// translation (context "TWindowLogic"). Cancel has none: Esc is its key.
const char* AnswerCaption(TAnswer answer);

}  // namespace talonex
