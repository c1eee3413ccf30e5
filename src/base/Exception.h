// Errors of the program: every error carries a class name and a message. The class name reaches the
// user in composed messages ("Exception: ECommError\r\n...") and in the error log.
#pragma once

#include <exception>
#include <string>
#include <vector>

namespace talonex {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const noexcept { return message_; }
  virtual const char* ClassName() const noexcept { return "Exception"; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// Declares an error class that differs from its base only in its name.
#define TALONEX_DECLARE_EXCEPTION(Name, Base)                         \
  class Name : public Base {                                          \
   public:                                                            \
    using Base::Base;                                                 \
    const char* ClassName() const noexcept override { return #Name; } \
  }

// Raised by the packed-BCD readers for a field size they do not support.
TALONEX_DECLARE_EXCEPTION(EWrongBCDSize, Exception);
// File layer: a file that cannot be opened for reading, or created/written.
TALONEX_DECLARE_EXCEPTION(EFOpenError, Exception);
TALONEX_DECLARE_EXCEPTION(EFCreateError, Exception);

// The error raised again with `prefix` before its message, told by the same class name: a failure in
// one of several files names the file ("File \"day2.bin\": Invalid header sign!").
[[noreturn]] void ThrowWithPrefix(const Exception& error, const std::string& prefix);

// The class name and message of any error that reaches a catch-all: ours carry both; the standard
// library's get a name in our style.
std::string ExceptionClassName(const std::exception& e);
std::string ExceptionMessage(const std::exception& e);

// The compiler checks the arguments of Format against its format. mingw-w64 formats with its own
// C99 printf (so %zu and %lld work there too), which the checker knows as gnu_printf; plain printf
// would be the Microsoft runtime's, which lacks them.
#if defined(__MINGW32__)
#define TALONEX_PRINTF_FORMAT(fmt, args) __attribute__((format(gnu_printf, fmt, args)))
#else
#define TALONEX_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#endif

// The text with the values in place of %1, %2, ... %9 (in one pass, so a value is never looked into):
// the form of translated texts, whose translation may reorder the values.
std::string FillPlaceholders(const std::string& text, const std::vector<std::string>& values);

// printf-style formatting into a std::string (messages of the string table use it).
std::string Format(const char* fmt, ...) TALONEX_PRINTF_FORMAT(1, 2);

}  // namespace talonex
