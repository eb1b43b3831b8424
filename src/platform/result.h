#pragma once

// How the seam reports failure. A member that can fail returns a Result: its answer, or
// the SystemError that says why there is none, with the system's own number and
// description of the cause, so that whoever reports the failure can say both. A member
// that answers a question with no failure of its own (is this a letter, is the input a
// console) returns the plain answer. Members whose failure ends every caller's work
// raise an EOSError, or a class derived from it, which carries the same two things.
//
//   Result<std::int64_t> size = Current().FileSize(u"C:\\a.txt");
//   if (!size) Trace(size.Failure().code, size.Failure().description);
//   std::int64_t bytes = size.value_or(-1);

#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/error.h"

namespace quorvel::platform {

// Why the system refused: its error code (GetLastError's on Windows) and its own text
// for that code.
struct SystemError {
  std::uint32_t code = 0;
  std::u16string description;

  friend bool operator==(const SystemError&, const SystemError&) = default;
};

// The answer of a member that can fail, or its failure. Reading the answer of a
// failed result is a programming error; value() raises the failure as an EOSError.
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

  const T& value() const& {
    if (!has_value()) Raise();
    return std::get<0>(state_);
  }
  T&& value() && {
    if (!has_value()) Raise();
    return std::get<0>(std::move(state_));
  }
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

  friend bool operator==(const Result& result, const T& answer) {
    return result.has_value() && *result == answer;
  }

  // Code written when the members answered std::optional, a number or a flag keeps
  // building: the answer turns into an optional, and a failure orders before every
  // answer, as an empty optional does.
  operator std::optional<T>() const { return Answer(); }  // NOLINT(google-explicit-constructor)
  friend std::partial_ordering operator<=>(const Result& result,
                                           const T& answer) requires std::three_way_comparable<T> {
    if (!result.has_value()) return std::partial_ordering::less;
    return *result <=> answer;
  }

 private:
  [[noreturn]] void Raise() const {
    const SystemError& failure = std::get<1>(state_);
    throw EOSError(failure.code, failure.description);
  }

  std::variant<T, SystemError> state_;
};

// The outcome of a member that does something and answers nothing.
template <>
class Result<void> {
 public:
  Result() = default;
  Result(SystemError failure) : failure_(std::move(failure)) {}  // NOLINT(google-explicit-constructor)

  bool has_value() const noexcept { return !failure_.has_value(); }
  // Not explicit, unlike an answer's: code written when actions answered a flag passes
  // the outcome on as one.
  operator bool() const noexcept { return has_value(); }  // NOLINT(google-explicit-constructor)

  // Raises the failure as an EOSError; nothing when it succeeded.
  void value() const {
    if (failure_) throw EOSError(failure_->code, failure_->description);
  }

  // The failure; only for a result that failed.
  const SystemError& Failure() const { return *failure_; }

 private:
  std::optional<SystemError> failure_;
};

using Status = Result<void>;

}  // namespace quorvel::platform
