#pragma once

// Every error class the library raises, each named as the top-level report shows it.

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace quorvel {

// The one base class of every error the program raises on purpose. The top-level
// report prints ClassName(), ": " and Message(), so each derived class names itself.
class Error : public std::exception {
 public:
  Error(std::u16string class_name, std::u16string message);

  const std::u16string& ClassName() const noexcept { return class_name_; }
  const std::u16string& Message() const noexcept { return message_; }

  // A narrow rendering for generic handlers; non-ASCII characters become '?'.
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  std::u16string class_name_;
  std::u16string message_;
  std::string what_;
};

// Memory ran out; raised in place of std::bad_alloc where the report needs a class name.
class EOutOfMemory : public Error {
 public:
  EOutOfMemory() : Error(u"EOutOfMemory", u"Out of memory") {}
};

// A Base64 text whose length is 0 or not a multiple of 4 (Base64Decode).
class Base64FormatError : public Error {
 public:
  Base64FormatError() : Error(u"Base64FormatError", u"Base64: Incorrect string format") {}
};

}  // namespace quorvel

namespace quorvel::platform {

// The system refused an operation; the message is its own description of why, and the
// code its number for it, so whoever reports the failure can say both.
class EOSError : public Error {
 public:
  EOSError(std::uint32_t code, std::u16string description)
      : Error(u"EOSError", std::move(description)), code_(code) {}
  std::uint32_t Code() const noexcept { return code_; }

 protected:
  // For the named failures of one concern (EInOutError...), which report under their
  // own class name and still carry the system's code.
  EOSError(std::u16string class_name, std::uint32_t code, std::u16string message)
      : Error(std::move(class_name), std::move(message)), code_(code) {}

 private:
  std::uint32_t code_;
};

// Reading or writing a file or a standard stream failed. The code is the system's number
// for the cause, 0 when the system refused nothing (a write that stored less).
class EInOutError : public EOSError {
 public:
  EInOutError(std::uint32_t code, std::u16string message)
      : EOSError(u"EInOutError", code, std::move(message)) {}
  explicit EInOutError(std::u16string message) : EInOutError(0, std::move(message)) {}
};

// Text could not be converted to or from a code page: the system has no such code page.
class EEncodingError : public EOSError {
 public:
  EEncodingError(std::uint32_t code, std::u16string message)
      : EOSError(u"EEncodingError", code, std::move(message)) {}
};

// The clipboard could not be opened; the message holds the system's description.
class EClipboardException : public EOSError {
 public:
  EClipboardException(std::uint32_t code, std::u16string message)
      : EOSError(u"EClipboardException", code, std::move(message)) {}
  explicit EClipboardException(std::u16string message) : EClipboardException(0, std::move(message)) {}
};

// The system refused memory or a handle for a resource such as clipboard data.
class EOutOfResources : public EOSError {
 public:
  explicit EOutOfResources(std::uint32_t code = 0)
      : EOSError(u"EOutOfResources", code, u"Out of system resources") {}
};

// The local host's address could not be found; the code and message are the sockets'.
class ESocketError : public EOSError {
 public:
  ESocketError(std::uint32_t code, std::u16string message)
      : EOSError(u"ESocketError", code, std::move(message)) {}
};

// The system's data protection refused to seal, or is missing.
class EProtectionError : public EOSError {
 public:
  EProtectionError(std::uint32_t code, std::u16string message)
      : EOSError(u"EProtectionError", code, std::move(message)) {}
};

// The program was started, but waiting for it or reading its status failed: the run
// went wrong after the start, so it is not reported as a program that could not start.
class EWaitError : public EOSError {
 public:
  EWaitError(std::uint32_t code, std::u16string message)
      : EOSError(u"EWaitError", code, std::move(message)) {}
};

}  // namespace quorvel::platform
