// Compiled once per case by ContractChecks.cmake: case 0 is the contract used
// rightly and must compile; every other case is one mistake against the
// request contract, on the server's side or the kit's, and must not.

#include "WireArgument.h"
#include "services/RequestDispatch.h"

#include <cstdint>
#include <string>

namespace {

using proxy::WideText;
using wire::contract::IdOf;
using Parameters = wire::contract::RequestNamed<"GetProperty">::Parameters;

WideText RightProperty(std::uint32_t, const WideText&) { return {}; }
[[maybe_unused]] WideText PropertyByNumber(std::uint32_t, std::int32_t) { return {}; }
[[maybe_unused]] std::int32_t PropertyAsNumber(std::uint32_t, const WideText&) { return 0; }

}  // namespace

void Use() {
#if CASE == 0
    (void)&proxy::ServeRequest<IdOf<"GetProperty">(), &RightProperty>;
    (void)uikit::PackArguments<Parameters>(uikit::InstallHandle{1}, std::wstring(L"P"));
#elif CASE == 1  // a service whose parameter is not the request's argument
    (void)&proxy::ServeRequest<IdOf<"GetProperty">(), &PropertyByNumber>;
#elif CASE == 2  // a service whose result is not the request's reply
    (void)&proxy::ServeRequest<IdOf<"GetProperty">(), &PropertyAsNumber>;
#elif CASE == 3  // a request the contract does not have
    (void)IdOf<"GetPropertyNow">();
#elif CASE == 4  // the client passes a record where the installation is meant
    (void)uikit::PackArguments<Parameters>(uikit::RecordHandle{1}, std::wstring(L"P"));
#elif CASE == 5  // the client passes the arguments in another order
    (void)uikit::PackArguments<Parameters>(std::wstring(L"P"), uikit::InstallHandle{1});
#elif CASE == 6  // the client leaves an argument out
    (void)uikit::PackArguments<Parameters>(uikit::InstallHandle{1});
#endif
    (void)&RightProperty;
}
