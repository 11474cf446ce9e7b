#include "packager/PackageCompaction.h"

#include "base/Holders.h"
#include "base/WideText.h"
#include "common/MsiHandleHolder.h"
#include "packager/PackageDatabase.h"
#include "packager/StreamName.h"

#include <windows.h>
#include <objbase.h>

#include <algorithm>

namespace packager {
namespace {

using proxy::UniqueInterface;

ToolFailure Kept(const std::wstring& what, HRESULT result) {
    return {PackagerExit::Warnings, what + L" failed (" + proxy::HexText(static_cast<unsigned long>(result)) + L")"};
}

struct Unused {
    std::vector<std::wstring> storedNames;  // as the compound file names them
    std::uint64_t bytes = 0;
};

ToolResult<Unused> FindUnused(IStorage* package, const std::vector<std::wstring>& keys) {
    UniqueInterface<IEnumSTATSTG> elements;
    if (const HRESULT result = package->EnumElements(0, nullptr, 0, elements.put()); FAILED(result))
        return Kept(L"listing the package's streams", result);
    const std::wstring prefix = std::wstring(package::kEmbeddedUITable) + L".";
    Unused unused;
    for (;;) {
        STATSTG element{};
        if (elements.get()->Next(1, &element, nullptr) != S_OK) break;
        const std::wstring stored = element.pwcsName ? element.pwcsName : L"";
        CoTaskMemFree(element.pwcsName);
        if (element.type != STGTY_STREAM) continue;
        const std::optional<std::wstring> name = DecodeStoredName(stored);
        if (!name || name->rfind(prefix, 0) != 0) continue;
        if (std::find(keys.begin(), keys.end(), name->substr(prefix.size())) != keys.end()) continue;
        unused.storedNames.push_back(stored);
        unused.bytes += element.cbSize.QuadPart;
    }
    return unused;
}

// Copies the package without the unused streams into a new file; the root's class marks it as a package.
ToolResult<void> CopyWithout(IStorage* package, const Unused& unused, const std::wstring& copy) {
    std::vector<wchar_t*> exclude;
    std::vector<std::wstring> names = unused.storedNames;
    for (std::wstring& name : names) exclude.push_back(name.data());
    exclude.push_back(nullptr);
    STATSTG root{};
    if (const HRESULT result = package->Stat(&root, STATFLAG_NONAME); FAILED(result))
        return Kept(L"reading the package's class", result);
    UniqueInterface<IStorage> target;
    HRESULT result = StgCreateDocfile(copy.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, target.put());
    if (SUCCEEDED(result)) result = package->CopyTo(0, nullptr, exclude.data(), target.get());
    if (SUCCEEDED(result)) result = target.get()->SetClass(root.clsid);
    if (SUCCEEDED(result)) result = target.get()->SetStateBits(root.grfStateBits, 0xFFFFFFFF);
    if (SUCCEEDED(result)) result = target.get()->Commit(STGC_DEFAULT);
    if (FAILED(result)) return Kept(L"copying the package without them", result);
    return {};
}

// The copy must be the same package, every row's data readable, before it takes the package's place.
bool ReadsBack(const std::wstring& copy, std::size_t rowCount) {
    const ToolResult<proxy::UniqueMsiHandle> database = OpenPackageForReading(copy);
    if (!database) return false;
    const ToolResult<std::vector<package::EmbeddedUIRow>> rows = ReadRows(database->get());
    return rows && rows->size() == rowCount &&
           std::all_of(rows->begin(), rows->end(), [&](const package::EmbeddedUIRow& row) {
               return static_cast<bool>(ReadRowData(database->get(), row.key));
           });
}

// Wine's ReplaceFileW answers ERROR_DIRECTORY for a relative path; a full one works everywhere.
std::wstring FullPath(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return path;
        if (length < full.size()) return full.substr(0, length);
        full.resize(length);
    }
}

}  // namespace

ToolResult<std::uint64_t> DropUnusedRowStreams(const std::wstring& given, const std::vector<std::wstring>& keys) {
    const std::wstring path = FullPath(given);
    const std::wstring copy = path + L".compacting";
    Unused unused;
    {
        UniqueInterface<IStorage> package;
        if (const HRESULT result =
                StgOpenStorage(path.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, package.put());
            FAILED(result))
            return Kept(L"opening the package's storage", result);
        ToolResult<Unused> found = FindUnused(package.get(), keys);
        if (!found) return found.error();
        unused = std::move(*found);
        if (unused.storedNames.empty()) return std::uint64_t{0};
        if (ToolResult<void> copied = CopyWithout(package.get(), unused, copy); !copied) {
            DeleteFileW(copy.c_str());
            return copied.error();
        }
    }
    if (!ReadsBack(copy, keys.size())) {
        DeleteFileW(copy.c_str());
        return ToolFailure{PackagerExit::Warnings, L"the copy without them could not be read back"};
    }
    // ReplaceFileW keeps the package's own attributes and access list.
    if (!ReplaceFileW(path.c_str(), copy.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        const DWORD error = GetLastError();
        DeleteFileW(copy.c_str());
        return ToolFailure{PackagerExit::Warnings, L"putting the copy in the package's place failed (error " +
                                                       std::to_wstring(error) + L")"};
    }
    return unused.bytes;
}

}  // namespace packager
