#include "host/CommandLine.h"

#include <msi.h>

#include <algorithm>
#include <cwctype>

namespace host {
namespace {

std::wstring Lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

bool IsSwitch(const std::wstring& word) { return word.size() >= 2 && (word[0] == L'/' || word[0] == L'-'); }

// The installer's property names: a letter or underscore, then letters, digits, underscores and dots.
bool IsPropertyName(const std::wstring& name) {
    if (name.empty() || !(std::iswalpha(name[0]) || name[0] == L'_')) return false;
    return std::all_of(name.begin(), name.end(),
                       [](wchar_t c) { return std::iswalnum(c) || c == L'_' || c == L'.'; });
}

// "/l" may carry the installer's log-mode letters ("/l*v"); the host always logs everything.
bool IsLogSwitch(const std::wstring& name) {
    return name.size() >= 1 && name[0] == L'l' &&
           name.find_first_not_of(L"iwearucmopvx+!*", 1) == std::wstring::npos;
}

std::optional<DWORD> UILevelOf(const std::wstring& name) {
    if (name == L"qf") return INSTALLUILEVEL_FULL;
    if (name == L"qr") return INSTALLUILEVEL_REDUCED;
    if (name == L"qb") return INSTALLUILEVEL_BASIC;
    if (name == L"qn" || name == L"q") return INSTALLUILEVEL_NONE;
    return std::nullopt;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::wstring>& arguments) {
    if (arguments.empty()) return CommandLineError{L"no package given"};
    HostOptions options;
    bool havePackage = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring& word = arguments[i];
        if (IsSwitch(word)) {
            const std::wstring name = Lower(word.substr(1));
            const bool hasValue = i + 1 < arguments.size() && !IsSwitch(arguments[i + 1]);
            if (name == L"?" || name == L"h") return UsageRequest{};
            if (name == L"i") {
                if (havePackage) return CommandLineError{L"more than one /i"};
                if (!hasValue) return CommandLineError{L"/i needs the path of a package"};
                options.packagePath = arguments[++i];
                havePackage = true;
            } else if (IsLogSwitch(name)) {
                if (!hasValue) return CommandLineError{L"/l needs the path of a log file"};
                options.logPath = arguments[++i];
            } else if (const auto level = UILevelOf(name)) {
                options.uiLevel = *level;
            } else {
                return CommandLineError{L"unknown or unsupported switch " + word};
            }
            continue;
        }
        const std::size_t equals = word.find(L'=');
        if (equals == std::wstring::npos) return CommandLineError{L"unexpected argument " + word};
        const std::wstring name = word.substr(0, equals);
        if (!IsPropertyName(name)) return CommandLineError{L"not a property name: " + word};
        options.properties.emplace_back(name, word.substr(equals + 1));
    }
    if (!havePackage) return CommandLineError{L"no package given (/i <package.msi>)"};
    return options;
}

std::wstring UsageText() {
    return L"EmbeddedUIHost " PROXY_VERSION L"\n"
           L"Installs a package through its embedded user interface.\n"
           L"\n"
           L"EmbeddedUIHost.exe /i <package.msi> [/qn | /qb | /qr | /qf] [/l <logfile>] [PROPERTY=VALUE ...]\n"
           L"\n"
           L"  /i <package.msi>  the package to install\n"
           L"  /qf               full UI (the default): the embedded UI is given UI level 5\n"
           L"  /qr               reduced UI: level 4\n"
           L"  /qb               basic UI: level 3; the embedded UI is used only when its row has Attributes bit 2\n"
           L"  /qn               no UI: level 2; the embedded UI is not used\n"
           L"  /l <logfile>      write a UTF-8 log of the run (\"/l*v\" and the other log-mode letters are accepted)\n"
           L"  PROPERTY=VALUE    set a property; quote a value with spaces: NAME=\"a value\"\n"
           L"  /?                show this text\n"
           L"\n"
           L"Exit codes: 0 installed, 1602 cancelled, 1603 failed, 1619 package not opened,\n"
           L"1620 invalid MsiEmbeddedUI table, 1622 log file not opened, 1639 bad command line.\n";
}

}  // namespace host
