#pragma once
// The host's command line, in the installer's conventions:
//   /i <package.msi> [/qn | /qb | /qr | /qf] [/l <logfile>] [PROPERTY=VALUE ...]
// Switches are case-insensitive and start with '/' or '-'.

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace host {

struct HostOptions {
    std::wstring packagePath;
    DWORD uiLevel = 5;  // INSTALLUILEVEL_FULL unless a /q switch says otherwise
    std::optional<std::wstring> logPath;
    std::vector<std::pair<std::wstring, std::wstring>> properties;  // in command-line order
};

// "/?" or "/h": show the usage text and succeed.
struct UsageRequest {};

struct CommandLineError {
    std::wstring message;
};

using ParsedCommandLine = std::variant<HostOptions, UsageRequest, CommandLineError>;

// arguments: the words after the program name, quotes already removed.
ParsedCommandLine ParseCommandLine(const std::vector<std::wstring>& arguments);

std::wstring UsageText();

}  // namespace host
