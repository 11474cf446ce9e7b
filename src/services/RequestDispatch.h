#pragma once
// Generic serving of one request: the argument shapes and the result shape are
// deduced from the service's signature, so one routine exists per shape and a
// table row is one line. Each row is checked against the request contract:
// a service whose shapes differ from its request's does not compile.
//
// Parameter types and their wire shapes:
//   4-byte integers and enums (handles, states, numbers)  Int32
//   std::uint8_t                                          Byte
//   const WideText&                                   WideString, as a text
//   const WideChar*                                        WideString, as its zero-terminated text
//   const WideChar* const*                                 List of WideString, as a null-terminated pointer array

#include "base/WideText.h"
#include "protocol/ByteStream.h"
#include "protocol/Codec.h"
#include "protocol/RequestContract.h"

#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace proxy {

template <typename Parameter>
struct Argument;

template <wire::Scalar T>
struct Argument<T> {
    T value{};
    bool Read(wire::ByteStream& stream) noexcept { return wire::Read(stream, value); }
    T Pass() noexcept { return value; }
};

template <>
struct Argument<const WideText&> {
    WideText value;
    bool Read(wire::ByteStream& stream) noexcept { return wire::Read(stream, value); }
    const WideText& Pass() noexcept { return value; }
};

template <>
struct Argument<const WideChar*> {
    WideText value;
    bool Read(wire::ByteStream& stream) noexcept { return wire::Read(stream, value); }
    const WideChar* Pass() noexcept { return value.c_str(); }
};

template <>
struct Argument<const WideChar* const*> {
    std::vector<WideText> values;
    std::vector<const WideChar*> pointers;
    bool Read(wire::ByteStream& stream) noexcept { return wire::Read(stream, values); }
    // Points into the decoded strings; valid until the reply has been written.
    const WideChar* const* Pass() {
        pointers.reserve(values.size() + 1);
        for (const WideText& value : values) pointers.push_back(value.c_str());
        pointers.push_back(nullptr);
        return pointers.data();
    }
};

// The wire type a parameter or result of a service travels as. The server
// cannot tell handle kinds apart (all are MSIHANDLE numbers), so the contract's
// handles compare as Int32 here.
template <typename T>
struct WireTypeOf;
template <wire::Scalar T>
    requires(sizeof(T) == 4)
struct WireTypeOf<T> {
    using type = wire::contract::Int32;
};
template <wire::Scalar T>
    requires(sizeof(T) == 8)
struct WireTypeOf<T> {
    using type = wire::contract::Int64;
};
template <wire::Scalar T>
    requires(sizeof(T) == 1)
struct WireTypeOf<T> {
    using type = wire::contract::Byte;
};
template <>
struct WireTypeOf<WideText> {
    using type = wire::contract::Text;
};
template <>
struct WireTypeOf<const WideText&> {
    using type = wire::contract::Text;
};
template <>
struct WireTypeOf<const WideChar*> {
    using type = wire::contract::Text;
};
template <>
struct WireTypeOf<const WideChar* const*> {
    using type = wire::contract::List<wire::contract::Text>;
};
template <typename T>
struct WireTypeOf<std::vector<T>> {
    using type = wire::contract::List<typename WireTypeOf<T>::type>;
};
template <typename... T>
struct WireTypeOf<std::tuple<T...>> {
    using type = wire::contract::Group<typename WireTypeOf<std::remove_cvref_t<T>>::type...>;
};
template <wire::MemberGroup T>
struct WireTypeOf<T> {
    using type = typename WireTypeOf<decltype(T::Members(std::declval<T&>()))>::type;
};

// The contract's types with handles as the Int32 they are on the wire.
template <typename T>
struct Unnamed {
    using type = T;
};
template <typename Kind>
    requires std::is_base_of_v<wire::contract::Handle, Kind>
struct Unnamed<Kind> {
    using type = wire::contract::Int32;
};
template <typename T>
struct Unnamed<wire::contract::List<T>> {
    using type = wire::contract::List<typename Unnamed<T>::type>;
};
template <typename... T>
struct Unnamed<wire::contract::Group<T...>> {
    using type = wire::contract::Group<typename Unnamed<T>::type...>;
};
template <typename... T>
struct Unnamed<std::tuple<T...>> {
    using type = std::tuple<typename Unnamed<T>::type...>;
};

template <typename Function>
struct ServiceSignature;
template <typename Result, typename... Parameters>
struct ServiceSignature<Result (*)(Parameters...)> {
    using ResultType = Result;
    using Arguments = std::tuple<Argument<Parameters>...>;
    using WireArguments = std::tuple<typename WireTypeOf<Parameters>::type...>;
};
#if defined(_WIN32) && !defined(_WIN64)
// The installer functions served as they are take the stdcall convention,
// which is a type of its own in 32-bit code.
template <typename Result, typename... Parameters>
struct ServiceSignature<Result(__stdcall*)(Parameters...)> {
    using ResultType = Result;
    using Arguments = std::tuple<Argument<Parameters>...>;
    using WireArguments = std::tuple<typename WireTypeOf<Parameters>::type...>;
};
#endif

// Decodes the arguments, calls the service, writes its result and flushes.
// A request whose arguments broke off is not carried out: no reply can follow,
// and a cut-off text must not reach the installation. A service that raises
// answers its empty result, so the program keeps in step with the replies; a
// failure while decoding or encoding fails the stream, which ends serving.
template <int Id, auto Service>
void ServeRequest(wire::ByteStream& stream) noexcept {
    using Signature = ServiceSignature<decltype(Service)>;
    using Result = typename Signature::ResultType;
    using Request = wire::contract::RequestAt<static_cast<std::size_t>(Id)>;
    static_assert(std::is_same_v<typename Signature::WireArguments, typename Unnamed<typename Request::Parameters>::type>,
                  "the service's parameters differ from its request's arguments in the contract");
    static_assert(std::is_same_v<typename WireTypeOf<Result>::type, typename Unnamed<typename Request::Reply>::type>,
                  "the service's result differs from its request's reply in the contract");
    try {
        typename Signature::Arguments arguments;
        const bool complete = std::apply([&](auto&... argument) { return (argument.Read(stream) && ...); }, arguments);
        if (!complete) return;
        Result result{};
        try {
            result = std::apply([](auto&... argument) { return Service(argument.Pass()...); }, arguments);
        } catch (...) {
            result = Result{};
        }
        if (wire::Write(stream, result)) (void)stream.Flush();
    } catch (...) {
        stream.Fail();
    }
}

}  // namespace proxy
