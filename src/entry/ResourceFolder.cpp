/*
 * Walks the resource folder once and turns its entries into handlers, appended in the order the
 * listing returns them. For each entry the Binary table is asked first: a row that can be written
 * over the file makes it a library, and only otherwise is the name compared with the UI program's.
 * Handlers are constructed during the scan, so a library is already loaded before the next entry
 * is looked at.
 */
#include "entry/ResourceFolder.h"

#include "bridge/UIProgramHandler.h"
#include "common/DiagnosticLog.h"
#include "common/MsiHandleHolder.h"
#include "database/BinaryField.h"
#include "entry/ModuleHandle.h"
#include "entry/UILibraryHandler.h"

#include <shlwapi.h>

#include <cwctype>
#include <memory>

namespace proxy {
namespace {

std::wstring OwnFileName() {
    // The zeroed buffer is one character longer than the size passed on, so the text stays
    // terminated even when a long path is cut.
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(ModuleHandle(), path, MAX_PATH - 1);
    return PathFindFileNameW(path);
}

// For the log: a name that would be the UI program's but for letter case.
bool DiffersOnlyInCase(const std::wstring& name, const std::wstring& expected) {
    // Equal names give false here: corvelui.exe against CorvelUI.exe is true, CorvelUI.exe against
    // itself is not.
    if (name.size() != expected.size() || name == expected) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (std::towlower(name[i]) != std::towlower(expected[i])) return false;
    return true;
}

}  // namespace

bool RefreshFromBinaryTable(MSIHANDLE installHandle, const std::wstring& folder, const std::wstring& fileName) {
    UniqueMsiHandle row;
    {
        // The inner block closes the database handle before the file is written; only the fetched
        // row is kept.
        const UniqueMsiHandle database(MsiGetActiveDatabase(installHandle));
        row = FetchBinaryRow(database.get(), fileName);
    }
    if (!row) return false;
    if (!WriteBinaryField(row.get(), 1, folder + fileName)) {
        LogEvent(L"scan: ", fileName, L": has a Binary row but could not be rewritten from it (system error ",
                 GetLastError(), L"); not loaded as a library");
        return false;
    }
    if (DiagnosticLogOn()) LogEvent(L"scan: ", fileName, L": refreshed from Binary row ", fileName, L", ",
                                    MsiRecordDataSize(row.get(), 1), L" bytes");
    return true;
}
void BuildHandlerChain(HandlerChain& chain) {
    // Without a folder there is nothing to scan. An empty path would otherwise
    // name the current directory, whose files would be rewritten and loaded.
    if (!chain.ResourcePath() || !*chain.ResourcePath()) {
        LogEvent(L"scan: no resource folder given; nothing to scan");
        return;
    }
    const std::wstring ownName = OwnFileName();
    std::wstring folder = chain.ResourcePath();
    if (folder.back() != L'\\') folder += L'\\';

    WIN32_FIND_DATAW entry = {};
    UniqueFind find(FindFirstFileW((folder + L"*.*").c_str(), &entry));
    if (!find) {
        LogEvent(L"scan: the resource folder cannot be listed (system error ", GetLastError(), L"); no handler");
        return;
    }
    bool programFound = false;
    do {
        // An entry that fails (no memory for its texts or its handler) is left
        // out; the scan goes on with the next one.
        try {
            const std::wstring name = entry.cFileName;
            // Names compare exactly, code unit by code unit.
            if (name == L"." || name == L"..") continue;
            // The proxy must not rewrite or load itself as one of its own handlers. The continue
            // still reaches the FindNextFileW in the loop condition, so the scan moves on.
            if (name == ownName) {
                LogEvent(L"scan: ", name, L": skipped, the proxy itself");
                continue;
            }
            std::unique_ptr<UIHandler> handler;
            // This test comes before the program name, so a row wins over the name. False also
            // covers a failed rewrite, which keeps a file with doubtful contents from being loaded
            // as a library.
            if (RefreshFromBinaryTable(chain.InstallHandle(), folder, name)) {
                if (name == kUIProgramFileName)
                    LogEvent(L"scan: ", name, L": has a Binary row of its own name, so it is loaded as a library, "
                                              L"not started as the UI program");
                handler = std::make_unique<UILibraryHandler>(folder + name);
            } else if (name == kUIProgramFileName) {
                LogEvent(L"scan: ", name, L": no Binary row of its name; taken as the UI program");
                programFound = true;
                handler = std::make_unique<UIProgramHandler>(folder + name);
            } else if (DiagnosticLogOn()) {
                LogEvent(L"scan: ", name, L": no Binary row of its name and not the UI program; left alone",
                         DiffersOnlyInCase(name, kUIProgramFileName)
                             ? L" (names compare exactly: the UI program must be named CorvelUI.exe)"
                             : L"");
            }
            // For a file left alone the handler is still null, and Append drops it.
            chain.Append(std::move(handler));
        } catch (...) {
            LogEvent(L"scan: an entry was left out (internal error such as no memory)");
        }
    } while (FindNextFileW(find.get(), &entry));
    LogEvent(L"scan: done; handlers in the chain: ", chain.Count(), L"; ",
             programFound ? L"the UI program is among them" : L"no UI program (no file named CorvelUI.exe)");
}

}  // namespace proxy
