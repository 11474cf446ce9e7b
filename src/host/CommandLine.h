#pragma once
// The host's command line, in the installer's conventions:
//   /i | /x | /f[letters] <package.msi | {ProductCode}> [/qn[+] | /qb[!][+|-] | /qr | /qf] [/l <logfile>] [/oneprocess]
//   /arpchange | /arprepair | /arpremove {ProductCode} [/l <logfile>] ...
//   [/precost] [/unprivileged] [PROPERTY=VALUE ...]
// Switches are case-insensitive and start with '/' or '-'. Each switch is
// one row of the parser's table (CommandLine.cpp): a new one is a new row.

#include "base/WideText.h"
#include "host/Result.h"
#include "host/UILevel.h"

#include <optional>
#include <utility>
#include <vector>

namespace host {

enum class HostAction {
    Install,    // /i: a first installation, or maintenance when the product is there
    Remove,     // /x: REMOVE=ALL
    Repair,     // /f: REINSTALL=ALL with the letters as REINSTALLMODE
    ShowUsage,  // "/?" or "/h": show the usage text and succeed
};

// Where the installation runs. Windows Installer hosts the embedded UI in a
// process apart from the client that CLIENTPROCESSID names; so does the host.
enum class ProcessLayout {
    TwoProcesses,  // the default: the client starts the installation's process and waits for it
    OneProcess,    // /oneprocess: the client's own process, CLIENTPROCESSID its own id; for comparison only
};

struct HostOptions {
    HostAction action = HostAction::Install;
    proxy::WideText target;      // the package's path, or the product code when byProductCode
    bool byProductCode = false;  // the target was a {GUID}
    // /arpchange, /arprepair, /arpremove: Add/Remove Programs' buttons, each at its own UI level.
    bool addRemovePrograms = false;
    proxy::WideText reinstallMode;  // /f's letters, lower case ("omus" when none)
    UILevel uiLevel = UILevel::Full;  // unless a /q switch says otherwise
    std::uint32_t uiFlags = 0;        // the /q switch's modifiers: kHideCancelFlag, kProgressOnlyFlag, kEndDialogFlag
    std::optional<proxy::WideText> logPath;
    ProcessLayout layout = ProcessLayout::TwoProcesses;
    bool preCost = false;       // /precost: cost the package before the UI phase's UI, for comparison only
    bool unprivileged = false;  // /unprivileged: the client counts as a user without administrator rights
    std::vector<std::pair<proxy::WideText, proxy::WideText>> properties;  // in command-line order
};

// Whether text is a product code: a GUID in braces, {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
bool IsProductCode(proxy::WideTextView text);

// The properties the action sets before the command line's own: REMOVE=ALL
// for /x, REINSTALL=ALL and REINSTALLMODE for /f, none for /i.
std::vector<std::pair<proxy::WideText, proxy::WideText>> ActionProperties(const HostOptions& options);

// arguments: the words after the program name, quotes already removed.
// A failure has the exit code 1639 and says what is wrong.
Result<HostOptions> ParseCommandLine(const std::vector<proxy::WideText>& arguments);

proxy::WideText UsageText();

}  // namespace host
