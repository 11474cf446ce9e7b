#pragma once
// Generic serving of one request: the argument shapes and the result shape are
// deduced from the service's signature, so one routine exists per shape and a
// table row is one line.
//
// Parameter types and their wire shapes:
//   4-byte integers and enums (handles, states, numbers)  Int32
//   std::uint8_t                                          Byte
//   const WideText&                                   WideString, as a text
//   const WideChar*                                        WideString, as its zero-terminated text
//   const WideChar* const*                                 List of WideString, as a null-terminated pointer array

#include "common/WideText.h"
#include "protocol/ByteStream.h"
#include "protocol/Codec.h"

#include <string>
#include <tuple>
#include <vector>

namespace proxy {

template <typename Parameter>
struct Argument;

template <wire::Scalar T>
struct Argument<T> {
    T value{};
    bool Read(ByteStream& stream) noexcept { return wire::Read(stream, value); }
    T Pass() noexcept { return value; }
};

template <>
struct Argument<const WideText&> {
    WideText value;
    bool Read(ByteStream& stream) noexcept { return wire::Read(stream, value); }
    const WideText& Pass() noexcept { return value; }
};

template <>
struct Argument<const WideChar*> {
    WideText value;
    bool Read(ByteStream& stream) noexcept { return wire::Read(stream, value); }
    const WideChar* Pass() noexcept { return value.c_str(); }
};

template <>
struct Argument<const WideChar* const*> {
    std::vector<WideText> values;
    std::vector<const WideChar*> pointers;
    bool Read(ByteStream& stream) noexcept { return wire::Read(stream, values); }
    // Points into the decoded strings; valid until the reply has been written.
    const WideChar* const* Pass() {
        pointers.reserve(values.size() + 1);
        for (const WideText& value : values) pointers.push_back(value.c_str());
        pointers.push_back(nullptr);
        return pointers.data();
    }
};

template <typename Function>
struct ServiceSignature;
template <typename Result, typename... Parameters>
struct ServiceSignature<Result (*)(Parameters...)> {
    using ResultType = Result;
    using Arguments = std::tuple<Argument<Parameters>...>;
};
#if defined(_WIN32) && !defined(_WIN64)
// The installer functions served as they are take the stdcall convention,
// which is a type of its own in 32-bit code.
template <typename Result, typename... Parameters>
struct ServiceSignature<Result(__stdcall*)(Parameters...)> {
    using ResultType = Result;
    using Arguments = std::tuple<Argument<Parameters>...>;
};
#endif

// Decodes the arguments, calls the service, writes its result and flushes.
// A request whose arguments broke off is not carried out: no reply can follow,
// and a cut-off text must not reach the installation. A service that raises
// answers its empty result, so the program keeps in step with the replies; a
// failure while decoding or encoding fails the stream, which ends serving.
template <auto Service>
void ServeRequest(ByteStream& stream) noexcept {
    using Signature = ServiceSignature<decltype(Service)>;
    using Result = typename Signature::ResultType;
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
