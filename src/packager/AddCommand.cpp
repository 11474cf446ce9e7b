#include "packager/AddCommand.h"

#include "common/TextCase.h"
#include "package/EmbeddedUIPlan.h"
#include "package/ResourceFileName.h"
#include "packager/CheckCommand.h"
#include "packager/EmbeddedUIDll.h"
#include "packager/PackageCompaction.h"
#include "packager/PackageDatabase.h"
#include "packager/PackageSignature.h"
#include "packager/PackageSummary.h"
#include "packager/PackagerConsole.h"
#include "packager/StreamName.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace packager {
namespace {

using package::EmbeddedUIRow;
using proxy::LowerAscii;

struct PlannedRow {
    EmbeddedUIRow row;
    std::wstring source;    // the file whose bytes become the row's Data
    std::wstring replaces;  // the key of the row it replaces, if any
};

// The name after the last separator: a drive or stream colon stays in it
// ("C:name.txt"), so that the host's rules refuse it rather than store "name.txt".
std::wstring FileNameOf(const std::wstring& path) { return path.substr(path.find_last_of(L"\\/") + 1); }

std::wstring ProxyBesideTool() {
    wchar_t own[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring path = own;
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"EmbeddedUIProxy.dll";
}

ToolFailure BadInput(const std::wstring& what, const std::wstring& path, const std::wstring& why) {
    return {PackagerExit::BadInput, what + L" " + path + L": " + why};
}

// An input file that exists, can be read and, for the programs, is a PE image of the right kind.
ToolResult<void> CheckInput(const std::wstring& what, const std::wstring& path, bool image, bool dll) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return BadInput(what, path, L"does not exist");
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return BadInput(what, path, L"is a folder");
    const std::optional<Bytes> bytes = ReadWholeFile(path);
    if (!bytes) return BadInput(what, path, L"cannot be read");
    // An empty resource is a file like any other (an empty license, say).
    if (!image) return {};
    const ImageFacts facts = ReadImageFacts(*bytes);
    if (dll) {
        if (const std::optional<std::wstring> fault = EmbeddedUIDllFault(facts)) return BadInput(what, path, *fault);
        return {};
    }
    if (!facts.isImage) return BadInput(what, path, L"is not a Windows program (no PE image)");
    if (facts.isDll) return BadInput(what, path, L"is a DLL, not a program");
    return {};
}

// A key from a file name: the installer's identifiers hold letters, digits and underscores.
std::wstring KeyFor(const std::wstring& fileName) {
    std::wstring key;
    for (const wchar_t c : fileName)
        key += (c < 128 && (iswalnum(c) || c == L'_')) ? c : L'_';
    if (key.empty() || iswdigit(key[0])) key.insert(0, 1, L'_');
    return key;
}

// Whether the row's stream, "MsiEmbeddedUI.<key>", has a name the package can
// store: with the table's name that leaves 48 characters for a key (the
// column itself would take 72), and the commit fails for a longer one.
bool KeyFits(const std::wstring& key) {
    return StoredNameUnits(std::wstring(package::kEmbeddedUITable) + L"." + key) <= kMaxStoredNameUnits;
}

// The key, or its start, with the suffix; shortened until its stream name fits.
std::wstring Shortened(const std::wstring& base, const std::wstring& suffix) {
    std::wstring start = base;
    while (!start.empty() && !KeyFits(start + suffix)) start.pop_back();
    return start + suffix;
}

// The test hook: EMBEDDEDUIPACKAGE_FAIL_AT_STEP=n makes step n fail as a
// failed database call would, so that tests prove the package is unchanged
// after a failure at each step.
bool InjectedFailure(int step) {
    const char* at = std::getenv("EMBEDDEDUIPACKAGE_FAIL_AT_STEP");
    return at && std::atoi(at) == step;
}

// Keys are handed out so that a replaced row's stream is never reused:
// Wine writes a stream on commit only when the package has none of that
// name (an UPDATE or ASSIGN of a row keeps its old data), so a replaced row
// is deleted and its successor gets a key whose stream does not exist. The
// old stream goes afterwards (PackageCompaction.h), so keys alternate.
class KeyPlan {
public:
    KeyPlan(const std::vector<EmbeddedUIRow>& existing, std::vector<std::wstring> streams)
        : existing_(existing), streams_(std::move(streams)) {}

    // The key of the existing row our row replaces: the one of that file name (whatever its case).
    std::wstring Replaced(const std::wstring& fileName) const {
        for (const EmbeddedUIRow& row : existing_)
            if (LowerAscii(row.fileName) == LowerAscii(fileName)) return row.key;
        return {};
    }

    std::wstring Fresh(const std::wstring& base) {
        std::wstring key = Shortened(base, L"");
        for (int n = 2; Used(key); ++n) key = Shortened(base, L"_" + std::to_wstring(n));
        taken_.push_back(key);
        return key;
    }

private:
    bool Used(const std::wstring& key) const {
        const std::wstring stream = std::wstring(package::kEmbeddedUITable) + L"." + key;
        return std::any_of(existing_.begin(), existing_.end(), [&](const EmbeddedUIRow& row) { return row.key == key; }) ||
               std::find(streams_.begin(), streams_.end(), stream) != streams_.end() ||
               std::find(taken_.begin(), taken_.end(), key) != taken_.end();
    }

    const std::vector<EmbeddedUIRow>& existing_;
    std::vector<std::wstring> streams_;
    std::vector<std::wstring> taken_;
};

// The rows the table holds once the planned rows are written.
std::vector<EmbeddedUIRow> TableAfter(const std::vector<EmbeddedUIRow>& existing, const std::vector<PlannedRow>& planned) {
    std::vector<EmbeddedUIRow> result;
    for (const EmbeddedUIRow& old : existing)
        if (std::none_of(planned.begin(), planned.end(), [&](const PlannedRow& row) { return row.replaces == old.key; }))
            result.push_back(old);
    for (const PlannedRow& row : planned) result.push_back(row.row);
    return result;
}

// step: the test hook's count of the steps before.
ToolResult<SummaryChange> Write(MSIHANDLE database, bool tableExists, const std::vector<PlannedRow>& planned,
                                const std::vector<EmbeddedUIRow>& existing, int& step) {
    const auto injected = [&](const std::wstring& what) {
        return ToolFailure{PackagerExit::NotWritten,
                           what + L" failed (EMBEDDEDUIPACKAGE_FAIL_AT_STEP); nothing was written, the package is unchanged"};
    };
    if (!tableExists) {
        if (InjectedFailure(++step)) return injected(L"creating the MsiEmbeddedUI table");
        if (ToolResult<void> created = CreateTable(database); !created) return created.error();
    }
    for (const PlannedRow& row : planned) {
        if (InjectedFailure(++step)) return injected(L"writing row " + row.row.key);
        if (!row.replaces.empty())
            if (ToolResult<void> removed = DeleteRow(database, row.replaces); !removed) return removed.error();
        if (ToolResult<void> written = InsertRow(database, row.row, row.source); !written) return written.error();
    }
    // The table as it now stands must be what the host accepts.
    if (InjectedFailure(++step)) return injected(L"checking the rows");
    if (const std::vector<package::RowRefusal> refusals = package::EmbeddedUIRowRefusals(TableAfter(existing, planned));
        !refusals.empty())
        return ToolFailure{PackagerExit::Refused, L"the host would refuse the package (" +
                                                      refusals.front().error.reason +
                                                      L"); nothing was written, the package is unchanged"};
    // A changed package needs a new package code: under the old one the
    // installer runs the copy it cached when the old package was installed.
    if (InjectedFailure(++step)) return injected(L"writing the summary information");
    ToolResult<SummaryChange> summary = RenewPackageSummary(database);
    if (!summary) return summary.error();
    if (InjectedFailure(++step)) return injected(L"committing the package");
    if (ToolResult<void> committed = CommitPackage(database); !committed) return committed.error();
    return summary;
}

}  // namespace

PackagerExit RunAdd(const PackagerOptions& options) {
    const auto fail = [](const ToolFailure& failure) {
        PrintError(failure.message);
        return failure.code;
    };
    const std::wstring proxy = options.proxy.value_or(ProxyBesideTool());
    if (ToolResult<void> ok = CheckInput(L"the UI program", options.uiProgram, true, false); !ok) return fail(ok.error());
    // Names first: a device name (CON.txt, nul) opens a device, not a file, and
    // must be told as a name the host refuses, whatever opening it gives.
    const std::wstring proxyName = FileNameOf(proxy);
    if (package::TableResult<void> name = package::CheckResourceFileName(proxyName); !name)
        return fail(BadInput(L"the proxy", proxy, name.error().reason));
    if (ToolResult<void> ok = CheckInput(L"the proxy", proxy, true, true); !ok) return fail(ok.error());
    if (LowerAscii(proxyName) == LowerAscii(kUIProgramName))
        return fail(BadInput(L"the proxy", proxy, L"is named like the UI program"));
    std::vector<std::wstring> resourceNames;
    for (const std::wstring& resource : options.resources) {
        const std::wstring name = FileNameOf(resource);
        if (package::TableResult<void> valid = package::CheckResourceFileName(name); !valid)
            return fail(BadInput(L"the resource", resource, valid.error().reason + L"; the host would refuse it"));
        if (ToolResult<void> ok = CheckInput(L"the resource", resource, false, false); !ok) return fail(ok.error());
        const std::wstring lower = LowerAscii(name);
        if (lower == LowerAscii(kUIProgramName) || lower == LowerAscii(proxyName))
            return fail(BadInput(L"the resource", resource,
                                 L"is named like the " +
                                     std::wstring(lower == LowerAscii(proxyName) ? L"proxy's" : L"UI program's") +
                                     L" row; give it another name (--ui and --proxy write those rows)"));
        if (std::find(resourceNames.begin(), resourceNames.end(), lower) != resourceNames.end())
            return fail(BadInput(L"the resource", resource, L"is named like another resource of this run"));
        resourceNames.push_back(lower);
    }

    // A signature covers the package as it was: kept, it no longer matches.
    const std::vector<std::wstring> signature = SignatureStreams(options.package);
    std::optional<SignatureRemoval> removal;
    if (!signature.empty() && !options.keepSignature) {
        ToolResult<SignatureRemoval> begun = SignatureRemoval::Begin(options.package);
        if (!begun) return fail(begun.error());
        removal.emplace(std::move(*begun));
    }

    ToolResult<proxy::UniqueMsiHandle> database = OpenPackageForChange(options.package);
    if (!database) return fail(database.error());
    ToolResult<bool> tableExists = CheckTableSchema(database->get(), options.package);
    if (!tableExists) return fail(tableExists.error());
    std::vector<EmbeddedUIRow> existing;
    if (*tableExists) {
        ToolResult<std::vector<EmbeddedUIRow>> rows = ReadRows(database->get());
        if (!rows) return fail(rows.error());
        existing = std::move(*rows);
    }

    KeyPlan keys(existing, StreamNames(database->get()));
    std::vector<PlannedRow> planned;
    // The DLL row replaces the one there is, so that no second DLL row appears.
    std::wstring oldDll;
    for (const EmbeddedUIRow& row : existing)
        if (row.attributes & package::kEmbeddedUIAttribute) oldDll = row.key;
    if (oldDll.empty()) oldDll = keys.Replaced(proxyName);
    const int dllAttributes = package::kEmbeddedUIAttribute | (options.basicUI ? package::kHandlesBasicAttribute : 0);
    // The DLL row always carries a filter: the table's documentation says it should not be null.
    planned.push_back({{keys.Fresh(L"EmbeddedUIProxy"), proxyName, dllAttributes, options.messageFilter}, proxy, oldDll});
    planned.push_back({{keys.Fresh(L"CorvelUI"), kUIProgramName, 0, std::nullopt}, options.uiProgram,
                       keys.Replaced(kUIProgramName)});
    for (const std::wstring& resource : options.resources) {
        const std::wstring name = FileNameOf(resource);
        planned.push_back({{keys.Fresh(KeyFor(name)), name, 0, std::nullopt}, resource, keys.Replaced(name)});
    }
    // Two of our rows never replace one row (the old DLL row named like the UI program, say).
    for (std::size_t i = 1; i < planned.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (!planned[i].replaces.empty() && planned[i].replaces == planned[j].replaces) planned[i].replaces.clear();

    int step = 0;
    const ToolResult<SummaryChange> written = Write(database->get(), *tableExists, planned, existing, step);
    if (!written) return fail(written.error());
    database->reset();
    if (removal)
        if (ToolResult<void> removed = removal->Finish(InjectedFailure(++step)); !removed) return fail(removed.error());
    for (const PlannedRow& row : planned)
        PrintLine(L"added row " + row.row.key + L": FileName " + row.row.fileName + L" from " + row.source);
    if (!signature.empty()) {
        const std::wstring names = SignatureStreamNames(signature);
        PrintLine(options.keepSignature
                      ? L"warning: package: its digital signature (" + names +
                            L") is kept, as --keep-signature asks, but no longer matches the changed package: "
                            L"Windows reports it as invalid; fix: sign the package again"
                      : L"warning: package: add removed its digital signature (" + names +
                            L"), which covered the package as it was and no longer matched; fix: sign the package "
                            L"again, as its last change (docs/authoring.md, \"Signing the package\")");
    }
    PrintLine(L"new package code " + written->packageCode);
    if (written->raisedFrom)
        PrintLine(L"schema raised from " + SchemaText(*written->raisedFrom) + L" to " + SchemaText(kEmbeddedUISchema) +
                  L": the MsiEmbeddedUI table needs it");
    std::vector<std::wstring> kept;
    for (const EmbeddedUIRow& row : TableAfter(existing, planned)) kept.push_back(row.key);
    const ToolResult<std::uint64_t> dropped = DropUnusedRowStreams(options.package, kept);
    if (dropped && *dropped)
        PrintLine(L"removed " + std::to_wstring(*dropped) + L" bytes of data of replaced rows");
    if (!dropped)
        PrintLine(L"warning: package: the data of replaced rows stays in the file, unused (" + dropped.error().message +
                  L"); fix: run add again when no other program holds the package");
    // What check says of the result, for the author to see at once; its
    // findings make add's exit code, so that a script sees warnings too.
    const PackagerExit checked = RunCheck(options.package);
    return checked == PackagerExit::Done && dropped && signature.empty() ? PackagerExit::Done : PackagerExit::Warnings;
}

}  // namespace packager
