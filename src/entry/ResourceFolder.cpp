#include "entry/ResourceFolder.h"

#include "bridge/UIProgramHandler.h"
#include "common/Holders.h"
#include "database/BinaryField.h"
#include "entry/ModuleHandle.h"
#include "entry/UILibraryHandler.h"

#include <shlwapi.h>

#include <memory>

namespace proxy {
namespace {

std::wstring OwnFileName() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(ModuleHandle(), path, MAX_PATH - 1);
    return PathFindFileNameW(path);
}

}  // namespace

bool RefreshFromBinaryTable(MSIHANDLE installHandle, const std::wstring& folder, const std::wstring& fileName) {
    UniqueMsiHandle row;
    {
        const UniqueMsiHandle database(MsiGetActiveDatabase(installHandle));
        row = FetchBinaryRow(database.get(), fileName);
    }
    return row && WriteBinaryField(row.get(), 1, folder + fileName);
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
                handler = std::make_unique<UILibraryHandler>(folder + name);
            else if (name == kUIProgramFileName)
                handler = std::make_unique<UIProgramHandler>(folder + name);
            chain.Append(std::move(handler));
        } catch (...) {
        }
    } while (FindNextFileW(find.get(), &entry));
}

}  // namespace proxy
