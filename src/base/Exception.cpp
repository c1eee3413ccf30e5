/*
 * Gives any standard exception a class name and a message for display, raises an error again under
 * a longer message, and builds message texts. Errors derived from Exception answer for themselves;
 * for the others a chain of dynamic_cast tests picks the name.
 */
#include "Exception.h"

#include <cstdarg>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <system_error>
#include <typeinfo>

namespace talonex {
namespace {

// Any of our errors under another message: its class name is kept as text.
class ERelabeled : public Exception {
 public:
  ERelabeled(std::string className, std::string message)
      : Exception(std::move(message)), className_(std::move(className)) {}
  const char* ClassName() const noexcept override { return className_.c_str(); }

 private:
  // An own copy, since the name may come from another ERelabeled that is destroyed before this
  // one.
  std::string className_;
};

}  // namespace

// Only the name survives: a handler for EFOpenError no longer catches the result, one for
// Exception does.
void ThrowWithPrefix(const Exception& error, const std::string& prefix) {
  throw ERelabeled(error.ClassName(), prefix + error.Message());
}

std::string ExceptionClassName(const std::exception& e) {
  if (auto* own = dynamic_cast<const Exception*>(&e)) return own->ClassName();
  if (dynamic_cast<const std::bad_alloc*>(&e)) return "EOutOfMemory";
  if (dynamic_cast<const std::out_of_range*>(&e)) return "ERangeError";
  if (dynamic_cast<const std::system_error*>(&e)) return "EOSError";
  return "Exception";
}

std::string ExceptionMessage(const std::exception& e) {
  if (auto* own = dynamic_cast<const Exception*>(&e)) return own->Message();
  if (dynamic_cast<const std::bad_alloc*>(&e)) return "Out of memory";
  return e.what();
}

std::string FillPlaceholders(const std::string& text, const std::vector<std::string>& values) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // For %2, '2' - '1' gives index 1. A character below '1' wraps to a huge number, so %0 stays
    // as it is.
    size_t n = i + 1 < text.size() ? static_cast<size_t>(text[i + 1] - '1') : values.size();
    if (text[i] == '%' && n < values.size()) {
      out += values[n];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string Format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  // The first vsnprintf uses up ap, so the second pass needs a copy.
  va_copy(ap2, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  std::string out;
  if (n > 0) {
    out.resize(static_cast<size_t>(n));
    // n leaves out the closing null, which lands on the string's own.
    std::vsnprintf(out.data(), out.size() + 1, fmt, ap2);
  }
  va_end(ap2);
  return out;
}

}  // namespace talonex
