#pragma once
// The generic result: a value, or the error that stands in its place, which
// must be looked at. The kit's Result, the host's and the packaging tool's
// are this type with an error of their own.

#include <optional>
#include <utility>
#include <variant>

namespace embeddedui {

// A value or the error of type E that stands in its place.
template <typename T, typename E>
class [[nodiscard]] Outcome {
public:
    Outcome(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Outcome(E error) : state_(std::in_place_index<1>, std::move(error)) {}

    explicit operator bool() const noexcept { return state_.index() == 0; }
    // The value; std::bad_variant_access when the result failed.
    T& operator*() & { return std::get<0>(state_); }
    const T& operator*() const& { return std::get<0>(state_); }
    T&& operator*() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &std::get<0>(state_); }
    const T* operator->() const { return &std::get<0>(state_); }
    // The error; std::bad_variant_access when the result holds a value.
    const E& error() const { return std::get<1>(state_); }

private:
    std::variant<T, E> state_;
};

// Success without a value, or the error.
template <typename E>
class [[nodiscard]] Outcome<void, E> {
public:
    Outcome() = default;
    Outcome(E error) : error_(std::move(error)) {}
    explicit operator bool() const noexcept { return !error_; }
    const E& error() const { return error_.value(); }

private:
    std::optional<E> error_;
};

}  // namespace embeddedui
