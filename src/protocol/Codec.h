#pragma once
// Encoders and decoders of the wire types: Int32, Int64, Byte (little-endian,
// no alignment), WideString (count of UTF-16 code units, then the units),
// List of T (count, then the elements) and Group (members in declared order).
//
// A C++ type picks its wire type: 4-byte integers and enums are Int32, 8-byte
// integers Int64, 1-byte integers and bool Byte, WideText a WideString,
// std::vector<T> a List, and a Group is a std::tuple or any struct whose
// Members() returns a std::tie of its members.

#include "common/WideText.h"
#include "protocol/ByteStream.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <tuple>
#include <type_traits>
#include <vector>

namespace proxy::wire {

// Counts beyond these bounds are refused as a failed read before anything is
// allocated: 16 Mi code units (32 MiB) for a string, 1 Mi elements for a list,
// far above any real reply (a table of 100,000 rows is a List of 100,000).
inline constexpr std::uint32_t kMaxStringUnits = 16u * 1024 * 1024;
inline constexpr std::uint32_t kMaxListCount = 1024u * 1024;

template <typename T>
concept Scalar = (std::is_integral_v<T> || std::is_enum_v<T>) &&
                 (sizeof(T) == 1 || sizeof(T) == 4 || sizeof(T) == 8);

template <typename T>
concept MemberGroup = requires(T& value) { value.Members(); };

template <typename T>
struct IsTuple : std::false_type {};
template <typename... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};

// ---- encoders -------------------------------------------------------------

template <Scalar T>
bool Write(ByteStream& stream, T value) noexcept {
    // Little-endian byte order whatever the host: shift the bytes out.
    using U = std::make_unsigned_t<std::conditional_t<std::is_enum_v<T>, std::underlying_type_t<T>,
                                                     std::conditional_t<std::is_same_v<T, bool>, std::uint8_t, T>>>;
    U bits = static_cast<U>(value);
    unsigned char bytes[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    return stream.Write(bytes, sizeof(T));
}

inline bool Write(ByteStream& stream, WideTextView text) noexcept {
    if (!Write(stream, static_cast<std::uint32_t>(text.size()))) return false;
    // Code units in one operation; the byte order of both supported hosts is little-endian.
    return stream.Write(text.data(), text.size() * sizeof(WideChar));
}

inline bool Write(ByteStream& stream, const WideText& text) noexcept {
    return Write(stream, WideTextView(text));
}

template <typename T>
bool Write(ByteStream& stream, const std::vector<T>& list) noexcept;
template <MemberGroup T>
bool Write(ByteStream& stream, const T& group) noexcept;
template <typename... T>
bool Write(ByteStream& stream, const std::tuple<T...>& group) noexcept;

template <typename T>
bool Write(ByteStream& stream, const std::vector<T>& list) noexcept {
    if (!Write(stream, static_cast<std::uint32_t>(list.size()))) return false;
    for (const T& element : list)
        if (!Write(stream, element)) return false;
    return true;
}

template <typename... T>
bool Write(ByteStream& stream, const std::tuple<T...>& group) noexcept {
    return std::apply([&](const auto&... member) { return (Write(stream, member) && ...); }, group);
}

template <MemberGroup T>
bool Write(ByteStream& stream, const T& group) noexcept {
    return std::apply([&](const auto&... member) { return (Write(stream, member) && ...); },
                      const_cast<T&>(group).Members());
}

// ---- decoders -------------------------------------------------------------
// A decoder reads into a freshly made target and returns whether the stream is
// still good; after a failure the target holds what had arrived.

template <Scalar T>
bool Read(ByteStream& stream, T& value) noexcept {
    unsigned char bytes[sizeof(T)] = {};
    if (!stream.Read(bytes, sizeof(T))) return false;
    using U = std::make_unsigned_t<std::conditional_t<std::is_enum_v<T>, std::underlying_type_t<T>,
                                                     std::conditional_t<std::is_same_v<T, bool>, std::uint8_t, T>>>;
    U bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) bits = static_cast<U>(bits | (U(bytes[i]) << (8 * i)));
    value = static_cast<T>(bits);
    return true;
}

inline bool Read(ByteStream& stream, WideText& text) noexcept {
    std::uint32_t count = 0;
    if (!Read(stream, count)) return false;
    if (count == 0) return true;
    if (count > kMaxStringUnits) {
        stream.Fail();
        return false;
    }
    try {
        text.assign(count, WideChar{0});
    } catch (...) {
        stream.Fail();
        return false;
    }
    return stream.Read(text.data(), std::size_t{count} * sizeof(WideChar));
}

template <typename T>
bool Read(ByteStream& stream, std::vector<T>& list) noexcept;
template <MemberGroup T>
bool Read(ByteStream& stream, T& group) noexcept;
template <typename... T>
bool Read(ByteStream& stream, std::tuple<T...>& group) noexcept;

template <typename T>
bool Read(ByteStream& stream, std::vector<T>& list) noexcept {
    std::uint32_t count = 0;
    if (!Read(stream, count)) return false;
    if (count > kMaxListCount) {
        stream.Fail();
        return false;
    }
    try {
        list.resize(count);
    } catch (...) {
        stream.Fail();
        return false;
    }
    for (T& element : list)
        if (!Read(stream, element)) return false;
    return true;
}

template <typename... T>
bool Read(ByteStream& stream, std::tuple<T...>& group) noexcept {
    return std::apply([&](auto&... member) { return (Read(stream, member) && ...); }, group);
}

template <MemberGroup T>
bool Read(ByteStream& stream, T& group) noexcept {
    return std::apply([&](auto&... member) { return (Read(stream, member) && ...); }, group.Members());
}

}  // namespace proxy::wire
