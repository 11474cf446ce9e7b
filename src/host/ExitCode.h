#pragma once
// The host's exit codes: the installer's own numbers, so that scripts read
// the host as they read the installer.

#include <cstdint>
#include <initializer_list>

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

// Whether a process's exit code is one the host ends with: an installation's
// process that ended with another was ended from outside or crashed, and told
// no summary of its own.
constexpr bool IsHostExitCode(std::uint32_t code) {
    for (const ExitCode known : {ExitCode::Success, ExitCode::UserExit, ExitCode::InstallFailure,
                                 ExitCode::UnknownProduct, ExitCode::PackageOpenFailed, ExitCode::PackageInvalid,
                                 ExitCode::LogFailure, ExitCode::ProductVersion, ExitCode::BadCommandLine,
                                 ExitCode::RebootRequired})
        if (static_cast<std::uint32_t>(known) == code) return true;
    return false;
}

}  // namespace host
