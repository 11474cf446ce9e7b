#pragma once
// The host's exit codes: the installer's own numbers, so that scripts read
// the host as they read the installer.

#include <cstdint>

namespace host {

enum class ExitCode : std::uint32_t {
    Success = 0,
    UserExit = 1602,           // cancelled
    InstallFailure = 1603,     // the installation or its embedded UI failed
    UnknownProduct = 1605,     // /x, /f or a product code of a product that is not installed
    PackageOpenFailed = 1619,  // the package cannot be opened
    PackageInvalid = 1620,     // its MsiEmbeddedUI table is not a usable embedded UI
    LogFailure = 1622,         // the /l log cannot be written
    ProductVersion = 1638,     // another version of the product is installed
    BadCommandLine = 1639,
    RebootRequired = 3010,     // installed; the installer asks for a restart
};

}  // namespace host
