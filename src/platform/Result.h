#pragma once

#include <string>
#include <utility>
#include <variant>

namespace qv {

// The reason an operation failed, in words a user can read.
struct Error {
    std::string reason;
};

// Either a value or the reason there is none; errors travel as values, never as exceptions.
template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : v_(std::move(value)) {}
    Result(Error error) : v_(std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const std::string& error() const { return std::get<1>(v_).reason; }

  private:
    std::variant<T, Error> v_;
};

// The result of an operation that yields nothing but may fail.
using Status = Result<std::monostate>;
inline Status success() {
    return Status(std::monostate{});
}

}  // namespace qv
