/*
 * Gives each listed answer a fixed English caption; a value outside the list gets an empty string,
 * not null.
 */
#include "AnswerCaption.h"

namespace talonex {

const char* AnswerCaption(TAnswer answer) {
  switch (answer) {
    case TAnswer::Save:
      return "&Save";
    case TAnswer::Discard:
      return "Do&n't Save";
    case TAnswer::Cancel:
      return "Cancel";
    case TAnswer::Yes:
      return "&Yes";
    case TAnswer::No:
      return "&No";
  }
  return "";
}

}  // namespace talonex
