#pragma once
// The host's command line, in the installer's conventions:
//   /i <package.msi> [/qn | /qb | /qr | /qf] [/l <logfile>] [PROPERTY=VALUE ...]
// Switches are case-insensitive and start with '/' or '-'. Each switch is
// one row of the parser's table (CommandLine.cpp): a new one is a new row.

#include "common/WideText.h"
#include "host/Result.h"
#include "host/UILevel.h"

#include <optional>
#include <utility>
#include <vector>

namespace host {

enum class HostAction {
    Install,
    ShowUsage,  // "/?" or "/h": show the usage text and succeed
};

struct HostOptions {
    HostAction action = HostAction::Install;
    proxy::WideText packagePath;
    UILevel uiLevel = UILevel::Full;  // unless a /q switch says otherwise
    std::optional<proxy::WideText> logPath;
    std::vector<std::pair<proxy::WideText, proxy::WideText>> properties;  // in command-line order
};

// arguments: the words after the program name, quotes already removed.
// A failure has the exit code 1639 and says what is wrong.
Result<HostOptions> ParseCommandLine(const std::vector<proxy::WideText>& arguments);

proxy::WideText UsageText();

}  // namespace host
