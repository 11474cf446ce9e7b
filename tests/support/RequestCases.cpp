#include "support/RequestCases.h"

#include "protocol/RequestContract.h"
#include "support/RequestPackage.h"

#include <msidefs.h>

#include <tuple>

namespace testsupport {
namespace {

using Texts = std::vector<std::wstring>;
using wire::contract::IdOf;
using wire::contract::Name;

// RequestPackage()'s property Greeting.
const std::wstring kGreeting = L"hello";
// Beside what RequestPackage() holds: a property longer than a short buffer,
// and a Binary row over the size limit of the extraction below.
const std::wstring kLongValue = SampleText(300);
constexpr std::size_t kLargeBinary = 5000;
constexpr std::uint32_t kExtractLimit = 4096;
// The record: a template over two fields, the first longer than a short buffer.
const std::wstring kRecordTemplate = L"[1] and [2]";
const std::wstring kRecordText = SampleText(120);
constexpr int kRecordNumber = 42;
const std::wstring kRecordFormatted = kRecordText + L" and " + std::to_wstring(kRecordNumber);
// The 1 MiB file of MainComponent, in the installer's 512-byte units.
constexpr std::int32_t kCostedUnits = 1024 * 1024 / 512;

template <Name RequestName, typename... Arguments>
Bytes Ask(const Arguments&... arguments) {
    return Request(IdOf<RequestName>(), arguments...);
}

template <typename... Values>
std::optional<std::string> Is(const Bytes& reply, const Values&... values) {
    const Bytes expected = Encode(values...);
    if (reply == expected) return std::nullopt;
    return "reply " + Hex(reply, " ") + "\nexpected " + Hex(expected, " ");
}

// A reply read back as the values given, whole.
template <typename... Values>
bool Decode(const Bytes& reply, Values&... values) {
    MemoryStream stream(reply);
    return (wire::Read(stream, values) && ...) && stream.Remaining() == 0;
}

std::optional<std::string> Shape(bool holds, const std::string& what, const Bytes& reply) {
    if (holds) return std::nullopt;
    return what + ": reply " + Hex(reply, " ");
}

// One case: the request made from the context, and its check.
template <typename Make, typename Check>
RequestCase Case(std::string name, Make make, Check check) {
    return RequestCase{std::move(name), make, check};
}

std::vector<RequestCase> MakeCases() {
    using C = const RequestContext&;
    using R = const Bytes&;
    return {
        Case("EchoFirst", [](C) { return Ask<"EchoFirst">(Texts{L"p", L"q"}); },
             [](R r, C) { return Is(r, std::wstring(L"p")); }),
        Case("EchoWithNumber", [](C) { return Ask<"EchoWithNumber">(std::wstring(L"x"), std::int32_t{-3}); },
             [](R r, C) { return Is(r, std::wstring(L"x-3")); }),
        // A character beyond the basic plane, as a pair, travels whole.
        Case("EchoWithNumber_SurrogatePair",
             [](C) { return Ask<"EchoWithNumber">(std::wstring(L"\xD83D\xDE00"), std::int32_t{5}); },
             [](R r, C) { return Is(r, std::wstring(L"\xD83D\xDE00" L"5")); }),
        Case("EchoPairWithNumber",
             [](C) { return Ask<"EchoPairWithNumber">(std::int32_t{7}, std::wstring(L"a"), std::wstring(L"b")); },
             [](R r, C) { return Is(r, std::wstring(L"a7"), std::wstring(L"b7")); }),
        Case("GetProperty", [](C c) { return Ask<"GetProperty">(c.install, std::wstring(L"Greeting")); },
             [](R r, C) { return Is(r, kGreeting); }),
        Case("GetProperty_Long", [](C c) { return Ask<"GetProperty">(c.install, std::wstring(L"Long")); },
             [](R r, C) { return Is(r, kLongValue); }),
        Case("GetProperty_Unset", [](C c) { return Ask<"GetProperty">(c.install, std::wstring(L"NOT_SET")); },
             [](R r, C) { return Is(r, std::wstring()); }),
        Case("GetProperty_NotAnInstallation",
             [](C) { return Ask<"GetProperty">(std::uint32_t{0}, std::wstring(L"Greeting")); },
             [](R r, C) { return Is(r, std::wstring()); }),
        Case("FormatText", [](C c) { return Ask<"FormatText">(c.install, std::wstring(L"<[Greeting]>")); },
             [](R r, C) { return Is(r, L"<" + kGreeting + L">"); }),
        // Not installed on this machine, and after costing to be installed
        // locally: Main has level 1 and its component no attributes (local only).
        Case("GetComponentState", [](C c) { return Ask<"GetComponentState">(c.install, std::wstring(L"MainComponent")); },
             [](R r, C) { return Is(r, std::int32_t{INSTALLSTATE_ABSENT}, std::int32_t{INSTALLSTATE_LOCAL}); }),
        Case("GetFeatureState", [](C c) { return Ask<"GetFeatureState">(c.install, std::wstring(L"Main")); },
             [](R r, C) {
                 return Is(r, std::int32_t{0}, std::int32_t{INSTALLSTATE_ABSENT}, std::int32_t{INSTALLSTATE_LOCAL});
             }),
        // The installer's error, and the states left at 0.
        Case("GetFeatureState_Unknown", [](C c) { return Ask<"GetFeatureState">(c.install, std::wstring(L"Nope")); },
             [](R r, C) { return Is(r, std::int32_t{ERROR_UNKNOWN_FEATURE}, std::int32_t{0}, std::int32_t{0}); }),
        // The drive is the volume the installer picked for TARGETDIR, which
        // the package leaves to it: only its form is certain. The 1 MiB file is
        // the cost; an uncompressed file needs no temporary space.
        Case("EnumComponentCosts",
             [](C c) {
                 return Ask<"EnumComponentCosts">(c.install, std::wstring(L"MainComponent"), std::int32_t{0},
                                                  std::int32_t{INSTALLSTATE_LOCAL});
             },
             [](R r, C) {
                 std::int32_t status = -1, cost = -1, temporary = -1;
                 std::wstring drive;
                 const bool read = Decode(r, status, drive, cost, temporary);
                 return Shape(read && status == 0 && drive.size() >= 2 && drive[1] == L':' && cost == kCostedUnits &&
                                  temporary == 0,
                              "status 0, a drive \"X:...\", cost " + std::to_string(kCostedUnits) + ", temporary 0", r);
             }),
        // The package installs onto one volume: index 1 is past the last drive.
        Case("EnumComponentCosts_PastTheLastDrive",
             [](C c) {
                 return Ask<"EnumComponentCosts">(c.install, std::wstring(L"MainComponent"), std::int32_t{1},
                                                  std::int32_t{INSTALLSTATE_LOCAL});
             },
             [](R r, C) {
                 return Is(r, std::int32_t{ERROR_NO_MORE_ITEMS}, std::wstring(), std::int32_t{0}, std::int32_t{0});
             }),
        Case("GetErrorMessage", [](C c) { return Ask<"GetErrorMessage">(c.database, std::int32_t{1603}); },
             [](R r, C) { return Is(r, std::wstring(L"Failed [1]")); }),
        Case("FormatRecord", [](C c) { return Ask<"FormatRecord">(c.install, c.record); },
             [](R r, C) { return Is(r, kRecordFormatted); }),
        Case("SelectRows",
             [](C c) {
                 return Ask<"SelectRows">(c.database, std::wstring(L"Pairs"), Texts{L"B", L"A"}, Texts{L"A"},
                                          std::wstring());
             },
             [](R r, C) { return Is(r, std::vector<Texts>{{L"5", L"x"}, {L"", L"y"}, {L"-7", L"z'q"}}); }),
        Case("SelectRows_Where",
             [](C c) {
                 return Ask<"SelectRows">(c.database, std::wstring(L"Pairs"), Texts{L"B"}, Texts{L"A"},
                                          std::wstring(L"`A` <> 'x'"));
             },
             [](R r, C) { return Is(r, std::vector<Texts>{{L""}, {L"-7"}}); }),
        Case("GetRecordString", [](C c) { return Ask<"GetRecordString">(c.record, std::int32_t{1}); },
             [](R r, C) { return Is(r, std::int32_t{0}, kRecordText); }),
        // Windows documents ERROR_INVALID_HANDLE, Wine answers E_INVALIDARG:
        // a failure with no text.
        Case("GetRecordString_NotARecord", [](C) { return Ask<"GetRecordString">(std::uint32_t{0}, std::int32_t{1}); },
             [](R r, C) {
                 std::int32_t status = 0;
                 std::wstring text = L"?";
                 return Shape(Decode(r, status, text) && status != 0 && text.empty(), "a failure, no text", r);
             }),
        Case("LookupValue",
             [](C c) {
                 return Ask<"LookupValue">(c.database, std::wstring(L"A"), std::wstring(L"Pairs"), std::wstring(L"B"),
                                           std::wstring(L"z'q"));
             },
             [](R r, C) { return Is(r, std::wstring(L"-7")); }),
        Case("LookupValue_NoRow",
             [](C c) {
                 return Ask<"LookupValue">(c.database, std::wstring(L"A"), std::wstring(L"Pairs"), std::wstring(L"B"),
                                           std::wstring(L"w"));
             },
             [](R r, C) { return Is(r, std::wstring()); }),
        // Windows lets Main be local, absent or advertised; Wine answers local
        // only. Both hold local, and neither source: the component is local only.
        Case("GetFeatureValidStates", [](C c) { return Ask<"GetFeatureValidStates">(c.install, std::wstring(L"Main")); },
             [](R r, C) {
                 std::int32_t status = -1, mask = 0;
                 const bool read = Decode(r, status, mask);
                 constexpr std::int32_t allowed = (1 << INSTALLSTATE_ADVERTISED) | (1 << INSTALLSTATE_ABSENT) |
                                                  (1 << INSTALLSTATE_LOCAL);
                 return Shape(read && status == 0 && (mask & (1 << INSTALLSTATE_LOCAL)) && (mask & ~allowed) == 0,
                              "status 0, local valid, source not", r);
             }),
        Case("CountRows", [](C c) { return Ask<"CountRows">(c.database, std::wstring(L"Pairs")); },
             [](R r, C) { return Is(r, std::int64_t{3}); }),
        Case("CountRows_UnknownTable", [](C c) { return Ask<"CountRows">(c.database, std::wstring(L"Nope")); },
             [](R r, C) { return Is(r, std::int64_t{0}); }),
        // Main itself, to be installed locally: its component's file, in kilobytes.
        Case("GetFeatureCost",
             [](C c) {
                 return Ask<"GetFeatureCost">(c.install, std::wstring(L"Main"), std::uint8_t{MSICOSTTREE_SELFONLY});
             },
             [](R r, C) { return Is(r, std::int32_t{kCostedUnits / 2}); }),
        Case("EvaluateCondition",
             [](C c) { return Ask<"EvaluateCondition">(c.install, L"Greeting = \"" + kGreeting + L"\""); },
             [](R r, C) { return Is(r, std::int32_t{MSICONDITION_TRUE}); }),
        Case("EvaluateCondition_False",
             [](C c) { return Ask<"EvaluateCondition">(c.install, L"Greeting = \"" + kGreeting + L"!\""); },
             [](R r, C) { return Is(r, std::int32_t{MSICONDITION_FALSE}); }),
        Case("GetInstallHandle", [](C) { return Ask<"GetInstallHandle">(); },
             [](R r, C c) { return Is(r, c.install); }),
        Case("FormatRecordText", [](C c) { return Ask<"FormatRecordText">(c.record, c.install); },
             [](R r, C) { return Is(r, kRecordFormatted); }),
        Case("GetRecordFields", [](C c) { return Ask<"GetRecordFields">(c.record); },
             [](R r, C) { return Is(r, Texts{kRecordTemplate, kRecordText, std::to_wstring(kRecordNumber)}); }),
        Case("GetRecordFields_NotARecord", [](C c) { return Ask<"GetRecordFields">(c.install); },
             [](R r, C) { return Is(r, Texts{}); }),
        Case("GetRecordFieldCount", [](C c) { return Ask<"GetRecordFieldCount">(c.record); },
             [](R r, C) { return Is(r, std::int32_t{2}); }),
        Case("GetRecordFieldCount_NotARecord", [](C c) { return Ask<"GetRecordFieldCount">(c.install); },
             [](R r, C) { return Is(r, std::int32_t{-1}); }),
        // A new handle each time: another than the one the test holds.
        Case("GetActiveDatabase", [](C c) { return Ask<"GetActiveDatabase">(c.install); },
             [](R r, C c) {
                 std::uint32_t database = 0;
                 return Shape(Decode(r, database) && database != 0 && database != c.database, "a new handle", r);
             }),
        // The changes, each read back.
        Case("SetProperty",
             [](C c) { return Ask<"SetProperty">(c.install, std::wstring(L"SETME"), std::wstring(L"value")); },
             [](R r, C) { return Is(r, std::int32_t{0}); }),
        Case("GetProperty_AfterSetProperty", [](C c) { return Ask<"GetProperty">(c.install, std::wstring(L"SETME")); },
             [](R r, C) { return Is(r, std::wstring(L"value")); }),
        Case("SetTargetPath",
             [](C c) { return Ask<"SetTargetPath">(c.install, std::wstring(L"TARGETDIR"), c.folder); },
             [](R r, C) { return Is(r, std::int32_t{0}); }),
        // The installer ends a folder's path with a backslash.
        Case("GetProperty_AfterSetTargetPath",
             [](C c) { return Ask<"GetProperty">(c.install, std::wstring(L"TARGETDIR")); },
             [](R r, C c) { return Is(r, c.folder + L"\\"); }),
        Case("SetFeatureState",
             [](C c) {
                 return Ask<"SetFeatureState">(c.install, std::wstring(L"Main"), std::int32_t{INSTALLSTATE_ABSENT});
             },
             [](R r, C) { return Is(r, std::int32_t{0}); }),
        Case("GetFeatureState_AfterSetFeatureState",
             [](C c) { return Ask<"GetFeatureState">(c.install, std::wstring(L"Main")); },
             [](R r, C) {
                 return Is(r, std::int32_t{0}, std::int32_t{INSTALLSTATE_ABSENT}, std::int32_t{INSTALLSTATE_ABSENT});
             }),
        // SetIt sets SET_BY_ACTION to "[Greeting]!".
        Case("RunCustomAction", [](C c) { return Ask<"RunCustomAction">(std::wstring(L"SetIt"), c.install); },
             [](R r, C) { return Is(r, std::int32_t{0}); }),
        Case("GetProperty_AfterRunCustomAction",
             [](C c) { return Ask<"GetProperty">(c.install, std::wstring(L"SET_BY_ACTION")); },
             [](R r, C) { return Is(r, kGreeting + L"!"); }),
        // Action names are exact: no action of the package has this one, and none runs.
        Case("RunCustomAction_NoSuchAction",
             [](C c) { return Ask<"RunCustomAction">(std::wstring(L"setit"), c.install); },
             [](R r, C) { return Is(r, std::int32_t{0}); }),
        // Small (10 bytes) whole; Large over the limit left out.
        Case("ExtractBinaries",
             [](C c) {
                 return Ask<"ExtractBinaries">(c.database, c.folder, kExtractLimit,
                                               std::wstring(L"`Name` = 'Small' OR `Name` = 'Large'"));
             },
             [](R r, C c) {
                 using File = std::tuple<std::wstring, std::wstring, std::uint8_t>;
                 if (auto wrong = Is(r, std::vector<File>{{L"Small", c.folder + L"\\Small", 1}})) return wrong;
                 return Shape(ReadFileBytes(c.folder + L"\\Small") == PatternBytes(10), "Small's bytes in the file", r);
             }),
    };
}

}  // namespace

const std::vector<RequestCase>& RequestCases() {
    static const std::vector<RequestCase> cases = MakeCases();
    return cases;
}

PackageBuilder RequestCasePackage() {
    PackageBuilder builder = RequestPackage();
    builder.Property(L"Long", kLongValue).Binary(L"Large", PatternBytes(kLargeBinary));
    return builder;
}

void FillRequestRecord(MSIHANDLE record) {
    MsiRecordSetStringW(record, 0, kRecordTemplate.c_str());
    MsiRecordSetStringW(record, 1, kRecordText.c_str());
    MsiRecordSetInteger(record, 2, kRecordNumber);
}

std::optional<std::string> ChangesMissing(MSIHANDLE install, const RequestContext& context) {
    std::string missing;
    if (PropertyOf(install, L"SETME") != L"value") missing += " SETME";
    if (PropertyOf(install, L"TARGETDIR") != context.folder + L"\\") missing += " TARGETDIR";
    if (PropertyOf(install, L"SET_BY_ACTION") != kGreeting + L"!") missing += " SET_BY_ACTION";
    INSTALLSTATE installed = INSTALLSTATE_UNKNOWN, action = INSTALLSTATE_UNKNOWN;
    if (MsiGetFeatureStateW(install, L"Main", &installed, &action) != 0 || action != INSTALLSTATE_ABSENT)
        missing += " Main's action state";
    if (missing.empty()) return std::nullopt;
    return "not changed:" + missing;
}

}  // namespace testsupport
