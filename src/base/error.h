#pragma once

// Failures are values: an Error carries the message text the user sees; an empty Error is
// success. Result<T> holds either a value or an Error.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace hv::base {

class [[nodiscard]] Error {
 public:
  Error() = default;  // success
  explicit Error(std::string message) : message_(std::move(message)), set_(true) {}

  static Error Ok() { return Error(); }

  bool ok() const { return !set_; }
  // True when this is a failure, so `if (Error err = f()) return err;` reads naturally.
  explicit operator bool() const { return set_; }
  const std::string& message() const { return message_; }
  // The message text; "<nil>" for success, as the system prints a missing error.
  std::string String() const { return set_ ? message_ : std::string("<nil>"); }

  // "context: detail"
  Error Wrap(std::string_view context) const {
    if (!set_) return *this;
    std::string m(context);
    m += ": ";
    m += message_;
    return Error(std::move(m));
  }

  // Explicitly drops an error that the caller has decided not to look at.
  void Ignore() const {}

  friend bool operator==(const Error& a, const Error& b) {
    return a.set_ == b.set_ && a.message_ == b.message_;
  }

 private:
  std::string message_;
  bool set_ = false;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
  Result(Error err) : v_(std::in_place_index<1>, std::move(err)) {}  // NOLINT: implicit

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // REQUIRES: ok()
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // The failure; success when ok().
  Error error() const { return ok() ? Error() : std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

}  // namespace hv::base

#include <stdexcept>

namespace hv::base {

// A task fault: an unexpected failure that unwinds a task body. Only the robust runner, the
// signal handling and the task wrapper catch it. Its value is the message text.
class TaskFault : public std::runtime_error {
 public:
  explicit TaskFault(const std::string& value) : std::runtime_error(value) {}
};

}  // namespace hv::base
