#pragma once
// The requests, each once (and a few twice, where a second case matters: a
// failure answer, a change read back), with the answers the package they run
// on was built with: RequestCasePackage() (RequestPackage() and two large
// items), a record filled by FillRequestRecord, and a folder of the test's.
// The expectations come from that data and from what the installer's
// documentation says of it, never from asking the installation. The same
// table runs through the wire bytes, the kit's C++ client and its C
// interface, each of which turns its answer back into the reply's wire form.
//
// The cases run in order on one installation: the reading ones first, then
// each change followed by a case that reads it back.

#include "support/PackageBuilder.h"
#include "support/WireBytes.h"

#include <msiquery.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The installer's handles the cases name, and the folder they write into
// (without a trailing backslash).
struct RequestContext {
    std::uint32_t install = 0;
    std::uint32_t database = 0;  // a handle of the installation's database
    std::uint32_t record = 0;    // filled by FillRequestRecord
    std::wstring folder;
};

struct RequestCase {
    std::string name;  // the request's name in the contract, then the case
    std::function<Bytes(const RequestContext&)> request;
    // What is wrong with the reply's bytes; nothing when it is the expected one.
    std::function<std::optional<std::string>(const Bytes& reply, const RequestContext&)> check;
};

const std::vector<RequestCase>& RequestCases();

PackageBuilder RequestCasePackage();
void FillRequestRecord(MSIHANDLE record);

// What is wrong with the installation after every case ran: the changes the
// changing requests made, read from the installation itself.
std::optional<std::string> ChangesMissing(MSIHANDLE install, const RequestContext& context);

}  // namespace testsupport
