#pragma once
// How the host fails: every step that can fail answers a Result, which holds
// either its value or a Failure: the exit code the host ends with and why,
// for the person who ran it. The exit reports the failure once.

#include "common/WideText.h"
#include "host/ExitCode.h"

#include <optional>
#include <utility>
#include <variant>

namespace host {

struct Failure {
    ExitCode code = ExitCode::InstallFailure;
    proxy::WideText reason;  // a sentence without the program's name

    // The same failure, its reason told after what was being done: "loading X: " + reason.
    Failure After(const proxy::WideText& doing) const { return {code, doing + reason}; }
};

// A value or the Failure that stands in its place.
template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    explicit operator bool() const noexcept { return state_.index() == 0; }
    // The value; std::bad_variant_access when the result failed.
    T& operator*() & { return std::get<0>(state_); }
    const T& operator*() const& { return std::get<0>(state_); }
    T&& operator*() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &std::get<0>(state_); }
    const T* operator->() const { return &std::get<0>(state_); }
    // The failure; std::bad_variant_access when the result holds a value.
    const Failure& failure() const { return std::get<1>(state_); }

private:
    std::variant<T, Failure> state_;
};

// Success without a value, or a Failure.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : failure_(std::move(failure)) {}
    explicit operator bool() const noexcept { return !failure_; }
    const Failure& failure() const { return failure_.value(); }

private:
    std::optional<Failure> failure_;
};

}  // namespace host
