/*
 * Reads the installer's process id from a command line by cutting words off the front of one view.
 * Each step leaves the rest for the next, so their order is the grammar: program name, switch,
 * number, end. The first step that does not fit returns an error that says why.
 */
#include "uikit/CommandLine.h"

#include <cwctype>
#include <string>

namespace uikit {
namespace {

constexpr std::wstring_view kSwitch = L"/embeddedui";

Error Bad(const std::wstring& what) {
    return Error{Failure::BadCommandLine,
                 L"bad command line: " + what +
                     L" (expected: <program> /embeddedui <installer process id>; an installation's embedded UI "
                     L"starts this program, not a person)",
                 0};
}

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t'; }

void SkipSpaces(std::wstring_view& rest) {
    while (!rest.empty() && IsSpace(rest.front())) rest.remove_prefix(1);
}

// Empty only when nothing is left, provided SkipSpaces ran first; the callers report that as a
// missing word.
std::wstring_view NextWord(std::wstring_view& rest) {
    std::size_t end = 0;
    while (end < rest.size() && !IsSpace(rest[end])) ++end;
    const std::wstring_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    return word;
}

}  // namespace

Result<CommandLine> ParseCommandLine(std::wstring_view commandLine) {
    std::wstring_view rest = commandLine;
    SkipSpaces(rest);
    // The program's own name, quoted when it holds spaces.
    if (!rest.empty() && rest.front() == L'"') {
        const std::size_t close = rest.find(L'"', 1);
        if (close == std::wstring_view::npos) return Bad(L"the program name's quote is not closed");
        // Both quotes go with the name, and no space is required after the closing one.
        rest.remove_prefix(close + 1);
    } else {
        (void)NextWord(rest);
    }
    SkipSpaces(rest);
    const std::wstring_view flag = NextWord(rest);
    if (flag.empty()) return Bad(L"the switch /embeddedui is missing");
    // Only the input is lowered, so kSwitch itself has to stay in lower case. /EmbeddedUI matches.
    bool same = flag.size() == kSwitch.size();
    for (std::size_t i = 0; same && i < flag.size(); ++i)
        same = std::towlower(flag[i]) == static_cast<wint_t>(kSwitch[i]);
    if (!same) return Bad(L"unknown switch \"" + std::wstring(flag) + L"\"");
    SkipSpaces(rest);
    const std::wstring_view number = NextWord(rest);
    if (number.empty()) return Bad(L"the installer's process id is missing");
    unsigned long long value = 0;
    for (wchar_t c : number) {
        if (c < L'0' || c > L'9') return Bad(L"\"" + std::wstring(number) + L"\" is not a decimal process id");
        value = value * 10 + static_cast<unsigned>(c - L'0');
        // Tested after each digit, so the multiplication cannot overflow however long the word is:
        // 4294967295 passes, 4294967296 is refused at its last digit.
        if (value > 0xFFFFFFFFull) return Bad(L"\"" + std::wstring(number) + L"\" is too large for a process id");
    }
    if (value == 0) return Bad(L"0 is not a process id");
    SkipSpaces(rest);
    if (!rest.empty()) return Bad(L"unexpected words after the process id: \"" + std::wstring(rest) + L"\"");
    return CommandLine{static_cast<unsigned long>(value)};
}

}  // namespace uikit
