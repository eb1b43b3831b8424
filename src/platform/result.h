#pragma once

// How the seam reports failure: one way for every member. A member that can fail
// returns a Result (an answer) or a Status (an action): its answer, or the SystemError
// that says why there is none, with the system's own number and description of the
// cause, so that whoever reports the failure can say both. A member that answers a
// question with no failure of its own (is this a letter, is the input a console)
// returns the plain answer. No member of the seam raises an error: the library raises
// the errors that its callers meet, in its own layer, from these results (OrRaise).
//
//   Result<std::int64_t> size = Use<Files>().FileSize(u"C:\\a.txt");
//   if (!size) Trace(size.Failure().code, size.Failure().description);
//   std::int64_t bytes = size.value_or(-1);
//   std::string text = Use<Files>().ReadFileContent(path).OrRaise<EInOutError>();

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/error.h"

namespace quorvel::platform {

// Why the system refused: its error code (GetLastError's on Windows) and its own text
// for that code. `context` says what was asked when it refused, in the words that the
// error raised from it begins with ("Cannot open file \"C:\\a.txt\". "), where the
// member's header says it gives one; it is empty otherwise.
struct SystemError {
  SystemError() = default;
  SystemError(std::uint32_t code_value, std::u16string description_text, std::u16string context_text = {})
      : code(code_value), description(std::move(description_text)), context(std::move(context_text)) {}

  std::uint32_t code = 0;
  std::u16string description;
  std::u16string context;

  // The text of an error raised from this failure: the context, then the description.
  std::u16string Message() const { return context + description; }

  friend bool operator==(const SystemError&, const SystemError&) = default;
};

// Raises `failure` as the error class `ErrorClass` (EOSError, or a class derived from it
// that takes a code and a message), with the failure's code and Message().
template <typename ErrorClass = EOSError>
[[noreturn]] void Raise(const SystemError& failure) {
  throw ErrorClass(failure.code, failure.Message());
}

// The answer of a member that can fail, or its failure. Reading the answer of a
// failed result is a programming error; OrRaise() gives the answer or raises the
// failure, as an EOSError or the class it names.
template <typename T>
class Result {
 public:
  // Not explicit: a member returns its answer, or its failure, as it is.
  Result(T answer)  // NOLINT(google-explicit-constructor)
      : state_(std::in_place_index<0>, std::move(answer)) {}
  Result(SystemError failure)  // NOLINT(google-explicit-constructor)
      : state_(std::in_place_index<1>, std::move(failure)) {}

  bool has_value() const noexcept { return state_.index() == 0; }
  explicit operator bool() const noexcept { return has_value(); }

  const T& operator*() const& { return std::get<0>(state_); }
  T& operator*() & { return std::get<0>(state_); }
  T&& operator*() && { return std::get<0>(std::move(state_)); }
  const T* operator->() const { return &std::get<0>(state_); }
  T* operator->() { return &std::get<0>(state_); }

  // The answer, or the failure raised as `ErrorClass`.
  template <typename ErrorClass = EOSError>
  const T& OrRaise() const& {
    if (!has_value()) Raise<ErrorClass>(std::get<1>(state_));
    return std::get<0>(state_);
  }
  // Of a result about to go, the answer itself (moved out), so that nothing refers into
  // the result once it has gone: `for (char c : Read().OrRaise())` is safe.
  template <typename ErrorClass = EOSError>
  T OrRaise() && {
    if (!has_value()) Raise<ErrorClass>(std::get<1>(state_));
    return std::get<0>(std::move(state_));
  }
  // OrRaise() under its earlier name, for programs written against earlier headers.
  [[deprecated("use OrRaise()")]] const T& value() const& { return OrRaise(); }
  [[deprecated("use OrRaise()")]] T value() && { return std::move(*this).OrRaise(); }
  template <typename U>
  T value_or(U&& fallback) const& {
    return has_value() ? std::get<0>(state_) : static_cast<T>(std::forward<U>(fallback));
  }

  // The failure; only for a result that failed.
  const SystemError& Failure() const { return std::get<1>(state_); }

  // The answer, when there is one, as an optional.
  std::optional<T> Answer() const {
    return has_value() ? std::optional<T>(std::get<0>(state_)) : std::nullopt;
  }

  // Equal to an answer only when it holds that answer: a failure equals none.
  friend bool operator==(const Result& result, const T& answer) {
    return result.has_value() && *result == answer;
  }

 private:
  std::variant<T, SystemError> state_;
};

// The outcome of a member that does something and answers nothing.
template <>
class Result<void> {
 public:
  Result() = default;
  Result(SystemError failure) : failure_(std::move(failure)) {}  // NOLINT(google-explicit-constructor)

  bool has_value() const noexcept { return !failure_.has_value(); }
  explicit operator bool() const noexcept { return has_value(); }

  // Raises the failure as `ErrorClass`; nothing when it succeeded.
  template <typename ErrorClass = EOSError>
  void OrRaise() const {
    if (failure_) Raise<ErrorClass>(*failure_);
  }
  // OrRaise() under its earlier name, for programs written against earlier headers.
  [[deprecated("use OrRaise()")]] void value() const { OrRaise(); }

  // The failure; only for a result that failed.
  const SystemError& Failure() const { return *failure_; }

 private:
  std::optional<SystemError> failure_;
};

using Status = Result<void>;

}  // namespace quorvel::platform
