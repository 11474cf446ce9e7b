#pragma once
// EmbeddedUIPackage's command line:
//   add <package.msi> --ui <program.exe> [--resource <file>]... [--proxy <dll>]
//       [--basic-ui | --no-basic-ui] [--message-filter <value>] [--keep-signature]
//   check <package.msi>
//   list <package.msi>
//   help (also -h, --help, /?)

#include "packager/PackagerExit.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace packager {

// Every message a UI program on the kit needs, without INFO (the log lines,
// half of all messages): bits 0-3 and 5-14, and 25-27 (docs/authoring.md).
inline constexpr std::uint32_t kDefaultMessageFilter = 0x0E007FEF;

enum class Command { Add, Check, List, Help };

struct PackagerOptions {
    Command command = Command::Help;
    std::wstring package;
    std::wstring uiProgram;
    std::vector<std::wstring> resources;
    std::optional<std::wstring> proxy;  // none: EmbeddedUIProxy.dll beside the tool
    bool basicUI = true;
    std::uint32_t messageFilter = kDefaultMessageFilter;
    bool keepSignature = false;  // a signed package's signature stays, stale (PackageSignature.h)
};

// arguments: the words after the program's name.
ToolResult<PackagerOptions> ParsePackagerCommandLine(const std::vector<std::wstring>& arguments);

std::wstring PackagerUsage();

}  // namespace packager
