#include "host/CommandLine.h"

#include "common/TextCase.h"

#include <algorithm>
#include <cwctype>
#include <string_view>

namespace host {
namespace {

using proxy::LowerAscii;
using proxy::WideText;
using proxy::WideTextView;
using proxy::Widen;

HostFailure Bad(const WideText& reason) { return HostFailure{ExitCode::BadCommandLine, reason}; }

// The four-iterator std::equal compares the lengths too, so "q" does not match "qn". Case counts
// here, so a name must already be in lower case.
bool Is(WideTextView text, std::string_view ascii) {
    return std::equal(text.begin(), text.end(), ascii.begin(), ascii.end());
}

// A lone "/" or "-" is too short to be a switch; it falls through to the property check and fails
// there for want of an '='. A path that begins with '/' does count as a switch.
bool IsSwitch(const WideText& word) { return word.size() >= 2 && (word[0] == u'/' || word[0] == u'-'); }

// The installer's property names: a letter or underscore, then letters,
// digits, underscores and dots. Letters as the C runtime classifies them
// (on Windows every Unicode letter, as the host has always accepted).
bool IsPropertyName(const WideText& name) {
    const auto code = [](proxy::WideChar c) { return static_cast<wint_t>(c); };
    // The empty test has to come before name[0] is read. A word such as "=x" has an empty name and
    // is refused here.
    if (name.empty() || !(std::iswalpha(code(name[0])) || name[0] == u'_')) return false;
    return std::all_of(name.begin(), name.end(),
                       [&](proxy::WideChar c) { return std::iswalnum(code(c)) || c == u'_' || c == u'.'; });
}

// The installer's /q switches: a level letter, then the modifiers its
// command line documents: "+" (a closing box) with none or basic, "-" (no
// modal box) and "!" (no Cancel button) with basic only; "+" and "-" exclude
// each other.
struct QuietLevel {
    UILevel level;
    std::uint32_t flags;
};

std::optional<QuietLevel> QuietLevelOf(WideTextView name) {
    if (name.empty() || name[0] != u'q') return std::nullopt;
    WideTextView letters = name.substr(1);
    QuietLevel quiet{UILevel::None, 0};
    if (!letters.empty() && letters[0] != u'+' && letters[0] != u'-' && letters[0] != u'!') {
        switch (letters[0]) {
            case u'f': quiet.level = UILevel::Full; break;
            case u'r': quiet.level = UILevel::Reduced; break;
            case u'b': quiet.level = UILevel::Basic; break;
            case u'n': quiet.level = UILevel::None; break;
            default: return std::nullopt;
        }
        letters.remove_prefix(1);
    } else if (!letters.empty()) {
        return std::nullopt;  // "/q+" and the like: a modifier needs its level letter
    }
    for (const proxy::WideChar modifier : letters) {
        const std::uint32_t flag = modifier == u'+'   ? kEndDialogFlag
                                   : modifier == u'-' ? kProgressOnlyFlag
                                   : modifier == u'!' ? kHideCancelFlag
                                                      : 0;
        if (flag == 0 || (quiet.flags & flag)) return std::nullopt;
        quiet.flags |= flag;
    }
    const bool basic = quiet.level == UILevel::Basic;
    const bool none = quiet.level == UILevel::None && name.size() > 1 && name[1] == u'n';
    if ((quiet.flags & (kHideCancelFlag | kProgressOnlyFlag)) && !basic) return std::nullopt;
    if ((quiet.flags & kEndDialogFlag) && !basic && !none) return std::nullopt;
    if ((quiet.flags & kEndDialogFlag) && (quiet.flags & kProgressOnlyFlag)) return std::nullopt;
    return quiet;
}

// What the rows of the table work on while the words are read.
struct Parse {
    HostOptions options;
    bool haveTarget = false;
    bool quietGiven = false;
};

// The letters of msiexec's /f.
constexpr std::string_view kReinstallLetters = "poedcaumsv";

// /i, /x and /f: one of them, once, on a package or a product code. A word
// in braces is meant as a product code and must be one.
Result<void> SetTarget(Parse& parse, HostAction action, const WideText& target) {
    if (parse.haveTarget) return Bad(Widen("more than one action (/i, /x, /f, /arp...) on the command line"));
    if (!target.empty() && target[0] == u'{' && !IsProductCode(target))
        return Bad(Widen("not a product code (a GUID in braces): ") + target);
    parse.options.action = action;
    parse.options.target = target;
    parse.options.byProductCode = IsProductCode(target);
    parse.haveTarget = true;
    return {};
}

// Add/Remove Programs' buttons on an installed product: Change is its
// maintenance at full UI, Repair and Remove run at basic UI, as users of
// Windows report these paths (not documented).
Result<void> SetAddRemovePrograms(Parse& parse, HostAction action, UILevel level, const WideText& target) {
    if (!IsProductCode(target)) return Bad(Widen("Add/Remove Programs' actions take a product code: ") + target);
    if (const Result<void> set = SetTarget(parse, action, target); !set) return set;
    parse.options.addRemovePrograms = true;
    parse.options.uiLevel = level;
    if (action == HostAction::Repair) parse.options.reinstallMode = Widen("omus");
    return {};
}

// One switch: whether a name (lower case, without its '/' or '-') is it; the
// message when its value is missing (null: it takes none); what it does.
struct Switch {
    bool (*matches)(WideTextView name);
    // Also decides how many words the switch takes: with a message the parser consumes the next
    // word as the value, with null it leaves that word alone.
    const char* missingValue;
    // The name is passed along because one row can cover several spellings; the /f and /q rows
    // read their letters from it.
    Result<void> (*apply)(Parse& parse, WideTextView name, const WideText& value);
};

const Switch kSwitches[] = {
    {[](WideTextView name) { return Is(name, "?") || Is(name, "h"); }, nullptr,
     [](Parse& parse, WideTextView, const WideText&) -> Result<void> {
         parse.options.action = HostAction::ShowUsage;
         return {};
     }},
    {[](WideTextView name) { return Is(name, "i"); }, "/i needs a package or a product code",
     [](Parse& parse, WideTextView, const WideText& target) { return SetTarget(parse, HostAction::Install, target); }},
    {[](WideTextView name) { return Is(name, "x"); }, "/x needs a package or a product code",
     [](Parse& parse, WideTextView, const WideText& target) { return SetTarget(parse, HostAction::Remove, target); }},
    // "/f" alone repairs as msiexec does by default ("omus").
    {[](WideTextView name) {
         return !name.empty() && name[0] == u'f' &&
                std::all_of(name.begin(), name.end(), [](proxy::WideChar c) { return c >= u'a' && c <= u'z'; });
     },
     "/f needs a package or a product code",
     [](Parse& parse, WideTextView name, const WideText& target) -> Result<void> {
         const WideText letters(name.substr(1));
         for (const proxy::WideChar letter : letters)
             if (letter > 0x7F || kReinstallLetters.find(static_cast<char>(letter)) == std::string_view::npos)
                 return Bad(Widen("unknown repair letter in /") + WideText(name) + Widen(" (known: ") +
                            Widen(kReinstallLetters) + Widen(")"));
         if (const Result<void> set = SetTarget(parse, HostAction::Repair, target); !set) return set;
         parse.options.reinstallMode = letters.empty() ? Widen("omus") : letters;
         return {};
     }},
    // "/l" may carry the installer's log-mode letters ("/l*v"); the host always logs everything.
    {[](WideTextView name) {
         return !name.empty() && name[0] == u'l' &&
                name.find_first_not_of(Widen("iwearucmopvx+!*"), 1) == WideTextView::npos;
     },
     "/l needs the path of a log file",
     [](Parse& parse, WideTextView, const WideText& path) -> Result<void> {
         parse.options.logPath = path;
         return {};
     }},
    {[](WideTextView name) { return Is(name, "arpchange"); }, "/arpchange needs a product code",
     [](Parse& parse, WideTextView, const WideText& target) {
         return SetAddRemovePrograms(parse, HostAction::Install, UILevel::Full, target);
     }},
    {[](WideTextView name) { return Is(name, "arprepair"); }, "/arprepair needs a product code",
     [](Parse& parse, WideTextView, const WideText& target) {
         return SetAddRemovePrograms(parse, HostAction::Repair, UILevel::Basic, target);
     }},
    {[](WideTextView name) { return Is(name, "arpremove"); }, "/arpremove needs a product code",
     [](Parse& parse, WideTextView, const WideText& target) {
         return SetAddRemovePrograms(parse, HostAction::Remove, UILevel::Basic, target);
     }},
    {[](WideTextView name) { return Is(name, "oneprocess"); }, nullptr,
     [](Parse& parse, WideTextView, const WideText&) -> Result<void> {
         parse.options.layout = ProcessLayout::OneProcess;
         return {};
     }},
    {[](WideTextView name) { return Is(name, "precost"); }, nullptr,
     [](Parse& parse, WideTextView, const WideText&) -> Result<void> {
         parse.options.preCost = true;
         return {};
     }},
    {[](WideTextView name) { return Is(name, "unprivileged"); }, nullptr,
     [](Parse& parse, WideTextView, const WideText&) -> Result<void> {
         parse.options.unprivileged = true;
         return {};
     }},
    {[](WideTextView name) { return QuietLevelOf(name).has_value(); }, nullptr,
     [](Parse& parse, WideTextView name, const WideText&) -> Result<void> {
         const QuietLevel quiet = *QuietLevelOf(name);
         parse.options.uiLevel = quiet.level;
         parse.options.uiFlags = quiet.flags;
         parse.quietGiven = true;
         return {};
     }},
};

// The row that takes word as its switch, or none. A name with a '/' in it
// names no switch: it is an absolute Unix path ("/tmp/a.msi").
const Switch* FindSwitch(const WideText& word) {
    if (!IsSwitch(word) || word.find(u'/', 1) != WideText::npos) return nullptr;
    const WideText name = LowerAscii(word.substr(1));
    const auto row = std::find_if(std::begin(kSwitches), std::end(kSwitches),
                                  [&](const Switch& candidate) { return candidate.matches(name); });
    return row == std::end(kSwitches) ? nullptr : &*row;
}

}  // namespace

Result<HostOptions> ParseCommandLine(const std::vector<WideText>& arguments) {
    if (arguments.empty()) return Bad(Widen("no package given"));
    Parse parse;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const WideText& word = arguments[i];
        if (IsSwitch(word)) {
            const WideText name = LowerAscii(word.substr(1));
            const Switch* row = FindSwitch(word);
            if (!row) {
                if (word[0] == u'/' && word.find(u'/', 1) != WideText::npos)
                    return Bad(Widen("unexpected argument ") + word +
                               Widen(" (a path goes after the switch that takes it: /i, /x, /f or /l)"));
                return Bad(Widen("unknown or unsupported switch ") + word);
            }
            WideText value;
            if (row->missingValue) {
                if (i + 1 == arguments.size() || FindSwitch(arguments[i + 1])) return Bad(Widen(row->missingValue));
                // Any other word is the value, one that starts with '/' too: an absolute Unix path under Wine.
                value = arguments[++i];
            }
            if (const Result<void> applied = row->apply(parse, name, value); !applied) return applied.error();
            // The usage ends the reading: what follows it does not matter.
            if (parse.options.action == HostAction::ShowUsage) return parse.options;
            continue;
        }
        const std::size_t equals = word.find(u'=');
        if (equals == WideText::npos) return Bad(Widen("unexpected argument ") + word);
        const WideText name = word.substr(0, equals);
        if (!IsPropertyName(name)) return Bad(Widen("not a property name: ") + word);
        parse.options.properties.emplace_back(name, word.substr(equals + 1));
    }
    if (!parse.haveTarget) return Bad(Widen("no package given (/i, /x or /f <package.msi | {ProductCode}>)"));
    if (parse.options.addRemovePrograms && parse.quietGiven)
        return Bad(Widen("Add/Remove Programs' actions (/arpchange, /arprepair, /arpremove) set their own UI level: "
                         "no /q switch with them"));
    return parse.options;
}

bool IsProductCode(WideTextView text) {
    constexpr std::string_view shape = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    // Equal lengths (38 characters) also keep text[i] within bounds in the loop.
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const proxy::WideChar c = text[i];
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        // An 'X' in the shape stands for one hex digit of either case; the braces and hyphens must
        // match exactly.
        if (shape[i] == 'X' ? !hex : c != static_cast<proxy::WideChar>(shape[i])) return false;
    }
    return true;
}

std::vector<std::pair<WideText, WideText>> ActionProperties(const HostOptions& options) {
    switch (options.action) {
        case HostAction::Remove: return {{Widen("REMOVE"), Widen("ALL")}};
        // The /f row fills reinstallMode whenever it sets Repair, so options from ParseCommandLine
        // have letters here: "/fvomus" gives REINSTALLMODE=vomus.
        case HostAction::Repair: return {{Widen("REINSTALL"), Widen("ALL")}, {Widen("REINSTALLMODE"), options.reinstallMode}};
        default: return {};
    }
}

WideText UsageText() {
    return Widen(
        "EmbeddedUIHost " PROXY_VERSION "\n"
        "Installs a package through its embedded user interface.\n"
        "\n"
        "EmbeddedUIHost.exe /i | /x | /f[letters] <package.msi | {ProductCode}>\n"
        "                   | /arpchange | /arprepair | /arpremove {ProductCode}\n"
        "                   [/qn[+] | /qb[!][+|-] | /qr | /qf] [/l <logfile>] [/oneprocess] [/precost]\n"
        "                   [/unprivileged] [PROPERTY=VALUE ...]\n"
        "\n"
        "  /i <package.msi>  install the package, or run its maintenance when the product is installed\n"
        "  /i {ProductCode}  the maintenance of an installed product, from the installer's cached package\n"
        "  /x <...>          remove the product (REMOVE=ALL)\n"
        "  /f[letters] <...> repair the product (REINSTALL=ALL, REINSTALLMODE=letters, default omus;\n"
        "                    letters: p o e d c a u m s v)\n"
        "  /arpchange {ProductCode}  Add/Remove Programs' Change: the maintenance at full UI (level 5)\n"
        "  /arprepair {ProductCode}  its Repair: REINSTALL=ALL, REINSTALLMODE=omus at basic UI (level 3)\n"
        "  /arpremove {ProductCode}  its Remove: REMOVE=ALL at basic UI (level 3); these three take no /q\n"
        "  /qf               full UI (the default): the embedded UI is given UI level 5\n"
        "  /qr               reduced UI: level 4\n"
        "  /qb               basic UI: level 3; the embedded UI is used only when its row has Attributes bit 2\n"
        "  /qn               no UI: level 2; the embedded UI is not used\n"
        "  /qb! /qb+ /qb- /qn+ /qb+! /qb-!\n"
        "                    with the level, as msiexec: ! no Cancel button (0x20), - no modal box\n"
        "                    (0x40), + a closing box (0x80); the flags reach InitializeEmbeddedUI\n"
        "  A package's LIMITUI property makes the UI level basic.\n"
        "  /l <logfile>      write a UTF-8 log of the run (\"/l*v\" and the other log-mode letters are accepted)\n"
        "  /oneprocess       for comparison only: the installation runs in this process, CLIENTPROCESSID is\n"
        "                    its own id (by default it runs in a second process, apart from the client that\n"
        "                    CLIENTPROCESSID names, as on Windows)\n"
        "  /precost          for comparison only: FindRelatedProducts (for a product not installed) and costing\n"
        "                    run in the UI phase before the embedded UI starts (by default nothing of the UI\n"
        "                    sequence runs; a UI that shows costs asks for them itself)\n"
        "  /unprivileged     hand the installation over as for a user without administrator rights: a\n"
        "                    per-machine installation (ALLUSERS=1) then takes only restricted-public\n"
        "                    properties and those in SecureCustomProperties (under Wine every process\n"
        "                    holds an administrator's token)\n"
        "  PROPERTY=VALUE    set a property; quote a value with spaces: NAME=\"a value\"\n"
        "  A path (package, log) is a Windows path or, under Wine, an absolute Unix path (/tmp/a.msi),\n"
        "  read as the Windows path Wine gives it (Z:\\tmp\\a.msi).\n"
        "  /?                show this text\n"
        "\n"
        "Exit codes: 0 done, 1602 cancelled, 1603 failed, 1605 product not installed,\n"
        "1619 package not opened, 1620 invalid MsiEmbeddedUI table, 1622 log file not opened,\n"
        "1638 another version of the product is installed, 1639 bad command line,\n"
        "3010 done, restart required.\n");
}

}  // namespace host
