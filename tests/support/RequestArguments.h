#pragma once
// A request's bytes read back into its arguments, typed by the contract: for
// a client of the requests that is handed the bytes to send and calls its own
// method for them instead.

#include "protocol/Codec.h"
#include "protocol/MemoryStream.h"
#include "protocol/RequestContract.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

template <wire::contract::Name RequestName>
using ArgumentsOf = typename wire::contract::ArgumentCarriers<
    typename wire::contract::RequestNamed<RequestName>::Parameters, std::wstring>::type;

// The id a request's bytes begin with.
inline std::int32_t RequestIdIn(const std::vector<std::uint8_t>& request) {
    MemoryStream stream(request);
    std::int32_t id = -1;
    if (!wire::Read(stream, id)) throw std::invalid_argument("a request without an id");
    return id;
}

// The arguments of the request named, read whole from its bytes.
template <wire::contract::Name RequestName>
ArgumentsOf<RequestName> ArgumentsIn(const std::vector<std::uint8_t>& request) {
    MemoryStream stream(request);
    std::int32_t id = -1;
    ArgumentsOf<RequestName> arguments;
    if (!wire::Read(stream, id) || id != wire::contract::IdOf<RequestName>() || !wire::Read(stream, arguments) ||
        stream.Remaining() != 0)
        throw std::invalid_argument("bytes that are not this request");
    return arguments;
}

}  // namespace testsupport
