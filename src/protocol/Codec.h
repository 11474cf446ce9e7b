#pragma once
// Encoders and decoders of the wire types: Int32, Int64, Byte (little-endian,
// no alignment), WideString (count of UTF-16 code units, then the units),
// List of T (count, then the elements) and Group (members in declared order).
//
// A C++ type picks its wire type: 4-byte integers and enums are Int32, 8-byte
// integers Int64, 1-byte integers and bool Byte, WideText a WideString,
// std::vector<T> a List, and a Group is a std::tuple or any struct with
// `static auto Members(auto& self) { return std::tie(self.a, self.b); }`,
// which serves the const value an encoder sees and the one a decoder fills. An enum that is decoded needs
// a fixed underlying type, so that every value on the wire is one of its values.

#include "base/WideText.h"
#include "protocol/ByteStream.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <vector>

namespace wire {

// Counts beyond these bounds are refused as a failed read before anything is
// allocated: 16 Mi code units (32 MiB) for a string, 1 Mi elements for a list,
// far above any real reply (a table of 100,000 rows is a List of 100,000).
#ifndef PROXY_WIRE_SMALL_BOUNDS
inline constexpr std::uint32_t kMaxStringUnits = 16u * 1024 * 1024;
inline constexpr std::uint32_t kMaxListCount = 1024u * 1024;
#else
// The fuzzing build: counts at the real bounds cost a large zero-filled block
// per run, and the fuzzer finds them at once.
inline constexpr std::uint32_t kMaxStringUnits = 4096;
inline constexpr std::uint32_t kMaxListCount = 1024;
#endif

// Code units cross in one block copy, which is only the wire order on a little-endian host.
static_assert(std::endian::native == std::endian::little, "code units are copied as they lie in memory");
// The bounds keep count * element size inside a 32-bit size_t.
static_assert(kMaxStringUnits <= SIZE_MAX / sizeof(proxy::WideChar));

template <typename T>
concept Scalar = (std::is_integral_v<T> || std::is_enum_v<T>) &&
                 (sizeof(T) == 1 || sizeof(T) == 4 || sizeof(T) == 8);

template <typename T>
concept MemberGroup = requires(T& value) { T::Members(value); };

// The unsigned type whose bits carry a scalar on the wire.
template <typename T>
struct WireBits {
    using type = std::make_unsigned_t<T>;
};
template <typename T>
    requires std::is_enum_v<T>
struct WireBits<T> {
    using type = std::make_unsigned_t<std::underlying_type_t<T>>;
};
template <>
struct WireBits<bool> {
    using type = std::uint8_t;
};

// ---- encoders -------------------------------------------------------------

template <Scalar T>
bool Write(ByteStream& stream, T value) noexcept {
    // Little-endian byte order whatever the host: shift the bytes out.
    using U = typename WireBits<T>::type;
    U bits = static_cast<U>(value);
    unsigned char bytes[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    return stream.Write(bytes, sizeof(T));
}

// A length beyond the 32-bit count cannot be announced; a cut count would
// make the peer read the following bytes as values, so nothing is sent.
inline bool WriteCount(ByteStream& stream, std::size_t count) noexcept {
    if constexpr (sizeof(std::size_t) > sizeof(std::uint32_t)) {
        if (count > UINT32_MAX) {
            stream.Fail();
            return false;
        }
    }
    return Write(stream, static_cast<std::uint32_t>(count));
}

inline bool Write(ByteStream& stream, proxy::WideTextView text) noexcept {
    if (!WriteCount(stream, text.size())) return false;
    // Code units in one operation.
    return stream.Write(text.data(), text.size() * sizeof(proxy::WideChar));
}

inline bool Write(ByteStream& stream, const proxy::WideText& text) noexcept {
    return Write(stream, proxy::WideTextView(text));
}

template <typename T>
bool Write(ByteStream& stream, const std::vector<T>& list) noexcept;
template <MemberGroup T>
bool Write(ByteStream& stream, const T& group) noexcept;
template <typename... T>
bool Write(ByteStream& stream, const std::tuple<T...>& group) noexcept;

template <typename T>
bool Write(ByteStream& stream, const std::vector<T>& list) noexcept {
    if (!WriteCount(stream, list.size())) return false;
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
                      T::Members(group));
}

// ---- decoders -------------------------------------------------------------
// A decoder reads into a freshly made target and returns whether the stream is
// still good; after a failure the target holds what had arrived. Texts and
// lists grow as their contents arrive, never ahead of them by more than one
// piece: a count alone, however large, costs no memory.

// Code units a text grows by at a time: 64 KiB.
inline constexpr std::uint32_t kTextPieceUnits = 32u * 1024;
// Elements a list reserves before any has arrived.
inline constexpr std::uint32_t kListFirstReserve = 64;

template <Scalar T>
bool Read(ByteStream& stream, T& value) noexcept {
    unsigned char bytes[sizeof(T)] = {};
    if (!stream.Read(bytes, sizeof(T))) return false;
    using U = typename WireBits<T>::type;
    U bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) bits = static_cast<U>(bits | (U(bytes[i]) << (8 * i)));
    value = static_cast<T>(bits);
    return true;
}

inline bool Read(ByteStream& stream, proxy::WideText& text) noexcept {
    std::uint32_t count = 0;
    if (!Read(stream, count)) return false;
    // Refused before anything is allocated or multiplied.
    if (count > kMaxStringUnits) {
        stream.Fail();
        return false;
    }
    try {
        proxy::WideText fresh;
        bool good = true;
        while (good && fresh.size() < count) {
            const std::size_t at = fresh.size();
            const std::size_t take = std::min<std::size_t>(kTextPieceUnits, count - at);
            // Zero-filled first, so that a short read leaves zeros after what arrived.
            fresh.resize(at + take);
            good = stream.Read(fresh.data() + at, take * sizeof(proxy::WideChar));
        }
        text.swap(fresh);
        return good;
    } catch (...) {
        stream.Fail();
        return false;
    }
}

template <typename T>
bool Read(ByteStream& stream, std::vector<T>& list, std::size_t& complete) noexcept;
template <typename T>
bool Read(ByteStream& stream, std::vector<T>& list) noexcept;
template <MemberGroup T>
bool Read(ByteStream& stream, T& group) noexcept;
template <typename... T>
bool Read(ByteStream& stream, std::tuple<T...>& group) noexcept;

// Also tells how many elements arrived whole: after a failure the list holds
// them and, last, the element that broke off (as far as it came).
template <typename T>
bool Read(ByteStream& stream, std::vector<T>& list, std::size_t& complete) noexcept {
    static_assert(sizeof(T) <= SIZE_MAX / kMaxListCount, "list bound would overflow the byte size");
    complete = 0;
    std::uint32_t count = 0;
    if (!Read(stream, count)) return false;
    if (count > kMaxListCount) {
        stream.Fail();
        return false;
    }
    try {
        std::vector<T> fresh;
        fresh.reserve(std::min(count, kListFirstReserve));
        bool good = true;
        while (good && fresh.size() < count) {
            good = Read(stream, fresh.emplace_back());
            if (good) ++complete;
        }
        list.swap(fresh);
        return good;
    } catch (...) {
        stream.Fail();
        return false;
    }
}

template <typename T>
bool Read(ByteStream& stream, std::vector<T>& list) noexcept {
    std::size_t complete = 0;
    return Read(stream, list, complete);
}

template <typename... T>
bool Read(ByteStream& stream, std::tuple<T...>& group) noexcept {
    return std::apply([&](auto&... member) { return (Read(stream, member) && ...); }, group);
}

template <MemberGroup T>
bool Read(ByteStream& stream, T& group) noexcept {
    return std::apply([&](auto&... member) { return (Read(stream, member) && ...); }, T::Members(group));
}

}  // namespace wire
