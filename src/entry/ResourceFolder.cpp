#include "entry/ResourceFolder.h"

#include "common/Holders.h"
#include "database/Query.h"
#include "entry/ModuleHandle.h"
#include "entry/UILibraryHandler.h"
#include "bridge/UIProgramHandler.h"

#include <shlwapi.h>

#include <memory>
#include <new>

namespace proxy {
namespace {

constexpr DWORD kCopyPieceBytes = 102400;

std::wstring OwnFileName() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(ModuleHandle(), path, MAX_PATH - 1);
    return PathFindFileNameW(path);
}

// Reading the installer's last error record clears it.
void DropLastErrorRecord() noexcept { UniqueMsiHandle record(MsiGetLastErrorRecord()); }

}  // namespace

bool RefreshFromBinaryTable(MSIHANDLE installHandle, const std::wstring& folder, const std::wstring& fileName) {
    UniqueMsiHandle view;
    {
        UniqueMsiHandle database(MsiGetActiveDatabase(installHandle));
        if (!OpenAndExecute(database.get(), L"SELECT `Data` FROM `Binary` WHERE `Name` = ?", {fileName}, view)) {
            DropLastErrorRecord();
            return false;
        }
    }
    UniqueMsiHandle row;
    const UINT fetched = MsiViewFetch(view.get(), row.put());
    if (fetched != ERROR_SUCCESS) {
        if (fetched != ERROR_NO_MORE_ITEMS) DropLastErrorRecord();
        return false;
    }

    const std::wstring path = folder + fileName;
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;

    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyPieceBytes]());
    if (!buffer) return false;
    unsigned long long total = 0;
    for (;;) {
        DWORD count = kCopyPieceBytes;
        if (MsiRecordReadStream(row.get(), 1, buffer.get(), &count) != ERROR_SUCCESS) break;
        if (count == 0) break;
        DWORD written = 0;
        WriteFile(file.get(), buffer.get(), count, &written, nullptr);
        total += written;
    }
    file.reset();
    return total == MsiRecordDataSize(row.get(), 1);
}

void BuildHandlerChain(HandlerChain& chain) {
    // Without a folder there is nothing to scan. An empty path would otherwise
    // name the current directory, whose files would be rewritten and loaded.
    if (!chain.ResourcePath() || !*chain.ResourcePath()) return;
    const std::wstring ownName = OwnFileName();
    std::wstring folder = chain.ResourcePath();
    if (folder.back() != L'\\') folder += L'\\';

    WIN32_FIND_DATAW entry = {};
    UniqueFind find(FindFirstFileW((folder + L"*.*").c_str(), &entry));
    if (!find) return;
    do {
        // An entry that fails (no memory for its texts or its handler) is left
        // out; the scan goes on with the next one.
        try {
            const std::wstring name = entry.cFileName;
            // Names compare exactly, code unit by code unit.
            if (name == L"." || name == L".." || name == ownName) continue;
            std::unique_ptr<UIHandler> handler;
            if (RefreshFromBinaryTable(chain.InstallHandle(), folder, name))
                handler.reset(new (std::nothrow) UILibraryHandler(folder + name));
            else if (name == kUIProgramFileName)
                handler.reset(new (std::nothrow) UIProgramHandler(folder + name));
            chain.Append(std::move(handler));
        } catch (...) {
        }
    } while (FindNextFileW(find.get(), &entry));
}

}  // namespace proxy
