// What installations left on this machine, as sorted lines, so that the
// snapshots of two machines compare with diff:
//
//   InstallSnapshot.exe [--package PACKAGE.msi]... [--folder FOLDER]...
//
// For each package (read, never installed): the installer's registration of
// its product (MsiQueryProductStateW and the registered version), of each
// feature (MsiQueryFeatureStateW) and each component (MsiGetComponentPathW:
// its state and key path); every key its Registry table names, with its
// values and subkeys; every variable its Environment table names. For each
// folder (its %variables% expanded): every folder and file under it, a file
// with its size and a hash of its bytes, a shortcut with its target.
// Nothing with a time in it is shown, so that the same installation made
// twice gives the same lines.

#include "base/Holders.h"
#include "common/MsiHandleHolder.h"
#include "common/Utf8.h"
#include "embeddedui/InstallerText.h"
#include "database/MsiTableReader.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <msi.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using proxy::MsiTableReader;
using proxy::UniqueMsiHandle;

void CloseKey(HKEY key) noexcept { RegCloseKey(key); }
using UniqueKey = proxy::UniqueAny<proxy::detail::HolderTraits<HKEY, CloseKey, LONG_PTR{0}>>;

struct Failed {
    std::wstring what;
};

std::set<std::wstring> lines;

std::wstring Hex(std::uint64_t value, int digits) {
    wchar_t text[17] = {};
    std::swprintf(text, 17, L"%0*llx", digits, static_cast<unsigned long long>(value));
    return text;
}

// The installer's states by the names its headers give them.
std::wstring StateName(INSTALLSTATE state) {
    switch (state) {
        case INSTALLSTATE_LOCAL: return L"local";
        case INSTALLSTATE_SOURCE: return L"source";
        case INSTALLSTATE_DEFAULT: return L"installed";
        case INSTALLSTATE_ABSENT: return L"absent";
        case INSTALLSTATE_ADVERTISED: return L"advertised";
        case INSTALLSTATE_UNKNOWN: return L"unknown";
        case INSTALLSTATE_BADCONFIG: return L"bad configuration";
        case INSTALLSTATE_INVALIDARG: return L"invalid argument";
        case INSTALLSTATE_SOURCEABSENT: return L"source absent";
        case INSTALLSTATE_NOTUSED: return L"not used";
        default: return L"state " + std::to_wstring(state);
    }
}

// ---- the registry, in the 32-bit view the installer of a 32-bit package writes

struct Root {
    HKEY key;
    const wchar_t* name;
};

// The Registry table's Root column: -1 is the machine's for a per-machine installation.
Root RootOf(const std::wstring& column) {
    if (column == L"0") return {HKEY_CLASSES_ROOT, L"HKCR"};
    if (column == L"1") return {HKEY_CURRENT_USER, L"HKCU"};
    if (column == L"3") return {HKEY_USERS, L"HKU"};
    return {HKEY_LOCAL_MACHINE, L"HKLM"};
}

std::wstring ValueText(DWORD type, const std::vector<BYTE>& data, DWORD size) {
    const auto* text = reinterpret_cast<const wchar_t*>(data.data());
    const std::size_t chars = size / sizeof(wchar_t);
    switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ:
            return std::wstring(type == REG_SZ ? L"REG_SZ " : L"REG_EXPAND_SZ ") +
                   std::wstring(text, chars).c_str();
        case REG_MULTI_SZ: {
            std::wstring all(text, chars);
            for (auto& c : all)
                if (c == L'\0') c = L'|';
            return L"REG_MULTI_SZ " + all;
        }
        case REG_DWORD:
            return L"REG_DWORD " + std::to_wstring(size >= 4 ? *reinterpret_cast<const DWORD*>(data.data()) : 0);
        default: {
            std::wstring bytes = L"type " + std::to_wstring(type);
            for (DWORD i = 0; i < size; ++i) bytes += L" " + Hex(data[i], 2);
            return bytes;
        }
    }
}

// The key, each of its values and, in turn, each subkey.
void DumpKey(HKEY parent, const std::wstring& path, const std::wstring& shown) {
    UniqueKey key;
    if (RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, key.put()) != ERROR_SUCCESS) return;
    lines.insert(L"registry " + shown + L"\\");
    for (DWORD i = 0;; ++i) {
        wchar_t name[16384];
        DWORD nameLength = 16384, type = 0, size = 0;
        if (RegEnumValueW(key.get(), i, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
        std::vector<BYTE> data(size + sizeof(wchar_t));
        nameLength = 16384;
        if (RegEnumValueW(key.get(), i, name, &nameLength, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) break;
        lines.insert(L"registry " + shown + L" [" + name + L"] = " + ValueText(type, data, size));
    }
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameLength = 256;
        if (RegEnumKeyExW(key.get(), i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        DumpKey(parent, path + L"\\" + name, shown + L"\\" + name);
    }
}

// The variable as the installer's WriteEnvironmentStrings leaves it: its
// name's prefix says whether it is the system's (*) or the user's.
void DumpEnvironment(const std::wstring& authored) {
    const std::size_t start = authored.find_first_not_of(L"=+-!*");
    const std::wstring name = start == std::wstring::npos ? authored : authored.substr(start);
    const bool system = authored.substr(0, start).find(L'*') != std::wstring::npos;
    HKEY root = system ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    const wchar_t* path = system ? L"System\\CurrentControlSet\\Control\\Session Manager\\Environment" : L"Environment";
    const std::wstring shown = std::wstring(L"environment ") + (system ? L"system " : L"user ") + name;
    UniqueKey key;
    DWORD type = 0, size = 0;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, key.put()) != ERROR_SUCCESS ||
        RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        lines.insert(shown + L" absent");
        return;
    }
    std::vector<BYTE> data(size + sizeof(wchar_t));
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, data.data(), &size) == ERROR_SUCCESS)
        lines.insert(shown + L" = " + ValueText(type, data, size));
}

// ---- the installer's registration

std::wstring ProductVersion(const std::wstring& productCode) {
    return embeddedui::ReadInstallerText([&](wchar_t* buffer, DWORD* size) {
               return MsiGetProductInfoW(productCode.c_str(), INSTALLPROPERTY_VERSIONSTRING, buffer, size);
           }).value_or(L"");
}

void DumpPackage(const std::wstring& path) {
    UniqueMsiHandle database;
    if (const UINT opened = MsiOpenDatabaseW(path.c_str(), MSIDBOPEN_READONLY, database.put()); opened != ERROR_SUCCESS)
        throw Failed{L"cannot open the package " + path + L" (error " + std::to_wstring(opened) + L")"};
    const MsiTableReader reader(database.get());
    std::wstring productCode, version;
    const proxy::TableRows properties = reader.ReadTable(L"Property", std::vector<std::wstring>{L"Property", L"Value"});
    for (const auto& row : properties.rows) {
        if (row[0] == L"ProductCode") productCode = row[1];
        if (row[0] == L"ProductVersion") version = row[1];
    }
    // Named by the package's version: both machines install the same packages.
    const std::wstring product = L"product " + version;
    const INSTALLSTATE state = MsiQueryProductStateW(productCode.c_str());
    lines.insert(product + L": " + StateName(state) +
                 (state == INSTALLSTATE_DEFAULT ? L", registered version " + ProductVersion(productCode) : L""));
    for (const auto& row : reader.ReadTable(L"Feature", std::vector<std::wstring>{L"Feature"}).rows)
        lines.insert(product + L" feature " + row[0] + L": " +
                     StateName(MsiQueryFeatureStateW(productCode.c_str(), row[0].c_str())));
    for (const auto& row : reader.ReadTable(L"Component", std::vector<std::wstring>{L"Component", L"ComponentId"}).rows) {
        // Key paths are short: one call with a buffer that holds any path.
        std::vector<wchar_t> keyPath(32768);
        DWORD size = static_cast<DWORD>(keyPath.size());
        const INSTALLSTATE componentState = MsiGetComponentPathW(productCode.c_str(), row[1].c_str(), keyPath.data(), &size);
        lines.insert(product + L" component " + row[0] + L": " + StateName(componentState) +
                     (keyPath[0] ? L", key path " + std::wstring(keyPath.data()) : L""));
    }
    for (const auto& row : reader.ReadTable(L"Registry", std::vector<std::wstring>{L"Root", L"Key"}).rows) {
        const Root root = RootOf(row[0]);
        DumpKey(root.key, row[1], std::wstring(root.name) + L"\\" + row[1]);
    }
    for (const auto& row : reader.ReadTable(L"Environment", std::vector<std::wstring>{L"Name"}).rows)
        DumpEnvironment(row[0]);
}

// ---- files

struct ReleaseShellLink {
    void operator()(IShellLinkW* link) const noexcept { link->Release(); }
};

std::wstring ShortcutTarget(const std::wstring& path) {
    IShellLinkW* created = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&created))))
        return L"(no shell link object)";
    const std::unique_ptr<IShellLinkW, ReleaseShellLink> link(created);
    IPersistFile* file = nullptr;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) return L"(unreadable)";
    const HRESULT loaded = file->Load(path.c_str(), STGM_READ);
    file->Release();
    wchar_t target[MAX_PATH] = {};
    if (FAILED(loaded) || FAILED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH))) return L"(unreadable)";
    return target;
}

// The bytes' FNV-1a hash: enough to tell two versions of a file apart.
std::wstring ContentText(const std::wstring& path) {
    proxy::UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return L"unreadable";
    std::uint64_t hash = 14695981039346656037ull, size = 0;
    BYTE buffer[65536];
    DWORD read = 0;
    while (ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) {
        for (DWORD i = 0; i < read; ++i) hash = (hash ^ buffer[i]) * 1099511628211ull;
        size += read;
    }
    return std::to_wstring(size) + L" bytes, fnv1a " + Hex(hash, 16);
}

bool EndsWith(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && _wcsicmp(text.c_str() + text.size() - end.size(), end.c_str()) == 0;
}

void DumpFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    proxy::UniqueFind find(FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (!find) return;
    lines.insert(L"folder " + folder + L"\\");
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) DumpFolder(path);
        else if (EndsWith(name, L".lnk")) lines.insert(L"shortcut " + path + L" -> " + ShortcutTarget(path));
        else lines.insert(L"file " + path + L": " + ContentText(path));
    } while (FindNextFileW(find.get(), &found));
}

std::wstring Expanded(const std::wstring& text) {
    wchar_t expanded[32768] = {};
    const DWORD length = ExpandEnvironmentStringsW(text.c_str(), expanded, 32768);
    return length > 0 && length <= 32768 ? expanded : text;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    (void)CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    try {
        for (int i = 1; i < argc; ++i) {
            const std::wstring option = argv[i];
            if (i + 1 >= argc) throw Failed{option + L" lacks its argument"};
            const std::wstring argument = argv[++i];
            if (option == L"--package") DumpPackage(argument);
            else if (option == L"--folder") DumpFolder(Expanded(argument));
            else throw Failed{L"unknown option " + option};
        }
    } catch (const Failed& failed) {
        std::fprintf(stderr, "InstallSnapshot: %s\n", proxy::Utf8(failed.what).c_str());
        return 1;
    }
    _setmode(_fileno(stdout), _O_BINARY);
    for (const std::wstring& line : lines) {
        const std::string text = proxy::Utf8(line) + "\n";
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
    CoUninitialize();
    return 0;
}
