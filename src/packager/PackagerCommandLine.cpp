/*
 * Turns the words after the program's name into PackagerOptions, or into a BadCommandLine failure
 * at the first word that does not fit. The first word picks the command, which decides the
 * switches the loop accepts; the loop then takes one word at a time, or two for a switch with a
 * value. What must be present is checked after the loop, so package and switches may come in any
 * order. No file is touched here: paths are passed on as typed.
 */
#include "packager/PackagerCommandLine.h"

#include <cwchar>

namespace packager {
namespace {

ToolFailure Bad(const std::wstring& why) {
    return {PackagerExit::BadCommandLine, why + L" (EmbeddedUIPackage help shows the usage)"};
}

// Decimal or 0x-hexadecimal, up to 0x7FFFFFFF (the column is a signed 32-bit
// integer whose lowest value stands for null); nothing for anything else.
std::optional<std::uint32_t> Number(const std::wstring& text) {
    // The prefix counts only with a digit after it: a bare "0x" is read as decimal and refused at
    // its 'x'. "0x1F" gives 1 * 16 + 15 = 31.
    const bool hex = text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X');
    const std::wstring digits = hex ? text.substr(2) : text;
    // The length limit keeps value far from overflowing its 64 bits, and the range check below
    // does the rest: "2147483648" has ten digits and passes here, but is one above 0x7FFFFFFF.
    // Leading zeros count as digits, so nine hexadecimal digits are refused whatever their value.
    if (digits.empty() || digits.size() > (hex ? 8u : 10u)) return std::nullopt;
    unsigned long long value = 0;
    for (const wchar_t c : digits) {
        int digit = -1;
        if (c >= L'0' && c <= L'9') digit = c - L'0';
        else if (hex && c >= L'a' && c <= L'f') digit = c - L'a' + 10;
        else if (hex && c >= L'A' && c <= L'F') digit = c - L'A' + 10;
        if (digit < 0) return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<unsigned>(digit);
    }
    if (value > 0x7FFFFFFFull) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

}  // namespace

ToolResult<PackagerOptions> ParsePackagerCommandLine(const std::vector<std::wstring>& arguments) {
    PackagerOptions options;
    if (arguments.empty()) return Bad(L"no command given");
    const std::wstring& command = arguments[0];
    // Help is the default command of options, so they go back as they are; words after it are not
    // looked at.
    if (command == L"help" || command == L"-h" || command == L"--help" || command == L"/?") return options;
    if (command == L"add") options.command = Command::Add;
    else if (command == L"check") options.command = Command::Check;
    else if (command == L"list") options.command = Command::List;
    else return Bad(L"unknown command \"" + command + L"\"");
    bool basicSet = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::wstring& word = arguments[i];
        // A lone "-" is not a switch and is taken as the package, as is any word that does not
        // begin with a hyphen.
        const bool isSwitch = word.size() > 1 && word[0] == L'-';
        if (!isSwitch) {
            if (!options.package.empty()) return Bad(L"a second package \"" + word + L"\"");
            options.package = word;
            continue;
        }
        // The switches belong to add alone; with check or list all three tests stay false and any
        // switch is refused as unknown.
        const bool takesValue = options.command == Command::Add &&
                                (word == L"--ui" || word == L"--resource" || word == L"--proxy" ||
                                 word == L"--message-filter");
        const bool isFlag = options.command == Command::Add && (word == L"--basic-ui" || word == L"--no-basic-ui");
        const bool keepSignature = options.command == Command::Add && word == L"--keep-signature";
        if (!takesValue && !isFlag && !keepSignature) return Bad(L"unknown switch \"" + word + L"\" for " + command);
        if (keepSignature) {
            options.keepSignature = true;
            continue;
        }
        if (isFlag) {
            const bool basic = word == L"--basic-ui";
            // basicUI starts as true, so its value alone cannot tell a given --basic-ui from the
            // default; basicSet does. Repeating the same flag is accepted, only the opposite one
            // is refused.
            if (basicSet && basic != options.basicUI) return Bad(L"both --basic-ui and --no-basic-ui given");
            options.basicUI = basic;
            basicSet = true;
            continue;
        }
        if (i + 1 >= arguments.size()) return Bad(word + L" needs a value");
        // Moves i past the value, so the loop does not see it as a word of its own. The value is
        // taken even when it begins with a hyphen.
        const std::wstring& value = arguments[++i];
        if (value.empty()) return Bad(word + L" needs a value");
        if (word == L"--ui") {
            // Empty values were refused above, so a non-empty uiProgram means that --ui was
            // already given.
            if (!options.uiProgram.empty()) return Bad(L"--ui given twice");
            options.uiProgram = value;
        } else if (word == L"--resource") {
            options.resources.push_back(value);
        } else if (word == L"--proxy") {
            if (options.proxy) return Bad(L"--proxy given twice");
            options.proxy = value;
        } else {
            // Only --message-filter is left of the four switches with a value; a new one in
            // takesValue needs its own branch before this. Given twice, the last filter counts.
            const std::optional<std::uint32_t> filter = Number(value);
            if (!filter)
                return Bad(L"--message-filter \"" + value + L"\" is not a number from 0 to 0x7FFFFFFF (decimal or 0x hexadecimal)");
            options.messageFilter = *filter;
        }
    }
    if (options.package.empty()) return Bad(command + L" needs a package");
    if (options.command == Command::Add && options.uiProgram.empty()) return Bad(L"add needs --ui <program.exe>");
    return options;
}

std::wstring PackagerUsage() {
    // PROXY_VERSION must be a string literal, as it is joined to its neighbours at compile time.
    // The default filter and the exit codes are written out here, so a change of
    // kDefaultMessageFilter or PackagerExit has to be repeated in this text.
    return L"EmbeddedUIPackage " PROXY_VERSION L": puts the embedded UI into a package and checks it.\n"
           L"\n"
           L"  EmbeddedUIPackage add <package.msi> --ui <program.exe> [--resource <file>]... [--proxy <dll>]\n"
           L"                        [--basic-ui | --no-basic-ui] [--message-filter <value>] [--keep-signature]\n"
           L"  EmbeddedUIPackage check <package.msi>\n"
           L"  EmbeddedUIPackage list <package.msi>\n"
           L"\n"
           L"add writes the proxy row (default: EmbeddedUIProxy.dll beside this program, Attributes 3,\n"
           L"MessageFilter 0x0E007FEF), the UI program as CorvelUI.exe and each resource under its file name;\n"
           L"it replaces these rows when run again and keeps every other row. It gives the package a new package\n"
           L"code, and removes the data of the rows it replaced. A signed package's signature no longer matches\n"
           L"after add: add removes it (--keep-signature keeps it), and the package must be signed again.\n"
           L"Exit codes: 0 done or clean, 1 warnings (add: written, with warnings), 2 errors (the host's rules,\n"
           L"a null MessageFilter or an unusable DLL in the DLL row), 3 command line, 4 an input file, 5 the\n"
           L"package cannot be used, 6 not written (the package is unchanged).\n";
}

}  // namespace packager
