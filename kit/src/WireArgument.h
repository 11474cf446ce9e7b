#pragma once
// The typed client's arguments as the contract's wire types: each argument
// must be of the kind its request takes there (a handle of the right kind,
// a number of the right width, a text, a list of texts), or the call does not
// compile.

#include "WireBounds.h"
#include "protocol/RequestContract.h"
#include "uikit/Handles.h"

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace uikit {

namespace contract = wire::contract;

// A number or enum of exactly Width bytes.
template <typename T, std::size_t Width>
concept NumberOfWidth = (std::is_integral_v<T> || std::is_enum_v<T>) && !std::same_as<T, bool> && sizeof(T) == Width;

template <typename Wire, typename T>
struct WireArgument {
    static_assert(sizeof(T) == 0, "this argument is not of the kind the request takes");
};
template <NumberOfWidth<4> T>
struct WireArgument<contract::Int32, T> {
    static std::int32_t From(T value) { return static_cast<std::int32_t>(value); }
};
template <NumberOfWidth<8> T>
struct WireArgument<contract::Int64, T> {
    static std::int64_t From(T value) { return static_cast<std::int64_t>(value); }
};
template <NumberOfWidth<1> T>
struct WireArgument<contract::Byte, T> {
    static std::uint8_t From(T value) { return static_cast<std::uint8_t>(value); }
};
template <>
struct WireArgument<contract::Text, std::wstring> {
    static const std::wstring& From(const std::wstring& text) { return text; }
};
template <>
struct WireArgument<contract::List<contract::Text>, std::vector<std::wstring>> {
    static const std::vector<std::wstring>& From(const std::vector<std::wstring>& texts) { return texts; }
};
template <>
struct WireArgument<contract::Install, InstallHandle> {
    static std::uint32_t From(InstallHandle handle) { return handle.value; }
};
template <>
struct WireArgument<contract::Database, DatabaseHandle> {
    static std::uint32_t From(DatabaseHandle handle) { return handle.value; }
};
template <>
struct WireArgument<contract::Record, RecordHandle> {
    static std::uint32_t From(RecordHandle handle) { return handle.value; }
};

template <typename Wire, typename T>
decltype(auto) ToWire(const T& value) {
    using Carried = decltype(WireArgument<Wire, T>::From(value));
    static_assert(std::is_same_v<std::remove_cvref_t<Carried>, contract::CarrierOf<Wire, std::wstring>>);
    return WireArgument<Wire, T>::From(value);
}

// The arguments in the carriers the codec writes, in wire order. Texts and
// lists are written from the caller's own objects, not copies.
template <typename WireArguments, typename... Arguments>
auto PackArguments(const Arguments&... arguments) {
    static_assert(std::tuple_size_v<WireArguments> == sizeof...(Arguments),
                  "the request takes another number of arguments");
    const auto given = std::forward_as_tuple(arguments...);
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return std::tuple<decltype(ToWire<std::tuple_element_t<I, WireArguments>>(std::get<I>(given)))...>(
            ToWire<std::tuple_element_t<I, WireArguments>>(std::get<I>(given))...);
    }(std::index_sequence_for<Arguments...>{});
}

// Why one of the packed arguments cannot cross the wire (a text or a list
// longer than the peer's reader takes), or nothing when every one fits.
template <typename Packed>
std::optional<std::wstring> ArgumentOverBounds(const Packed& packed) {
    std::optional<std::wstring> why;
    const auto check = [&](const auto& argument) {
        using Argument = std::remove_cvref_t<decltype(argument)>;
        if (why) return;
        if constexpr (std::is_same_v<Argument, std::wstring>) {
            if (auto over = TextOverBounds(argument.size())) why = L"a text argument " + *over;
        } else if constexpr (std::is_same_v<Argument, std::vector<std::wstring>>) {
            if (auto over = ListOverBounds(argument.size())) {
                why = L"a list argument " + *over;
                return;
            }
            for (const std::wstring& text : argument)
                if (auto over = TextOverBounds(text.size())) {
                    why = L"a text of a list argument " + *over;
                    return;
                }
        }
    };
    std::apply([&](const auto&... argument) { (check(argument), ...); }, packed);
    return why;
}

}  // namespace uikit
