#include "host/UnixPath.h"

#include "base/Holders.h"
#include "common/Utf8.h"

#include <windows.h>

#include <optional>

namespace host {
namespace {

enum class PathUse {
    Package,  // the file must exist
    Log,      // its folder must exist; the file is made
};

bool Exists(const std::wstring& path, PathUse use) {
    std::wstring named = path;
    if (use == PathUse::Log) {
        const std::size_t slash = named.find_last_of(L"\\/");
        if (slash == std::wstring::npos) return true;  // in the current folder
        named.resize(slash + 1);
    }
    return GetFileAttributesW(named.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Wine's own mapping of a Unix path to a Windows one; none on Windows.
std::optional<std::wstring> WineWindowsPath(const std::wstring& unixPath) {
    using Map = WCHAR*(CDECL*)(const char*);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto map = kernel ? reinterpret_cast<Map>(
                                  reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_dos_file_name")))
                            : nullptr;
    if (!map) return std::nullopt;
    const std::string bytes = proxy::Utf8(unixPath);
    if (bytes.empty()) return std::nullopt;
    const proxy::UniqueProcessHeap mapped(map(bytes.c_str()));
    if (!mapped) return std::nullopt;
    return std::wstring(static_cast<const wchar_t*>(mapped.get()));
}

Result<void> Resolve(std::wstring& path, PathUse use) {
    // "\\server\share" written with forward slashes is a network path, not a Unix one.
    if (path.size() < 2 || path[0] != L'/' || path[1] == L'/' || Exists(path, use)) return {};
    const std::optional<std::wstring> mapped = WineWindowsPath(path);
    if (!mapped) return {};  // Windows: the path as written, and its own failure when it names nothing
    if (!Exists(*mapped, use)) {
        std::wstring written = *mapped;
        for (wchar_t& c : written)
            if (c == L'\\') c = L'/';
        return HostFailure{ExitCode::BadCommandLine,
                           path + (use == PathUse::Log ? L": no such folder for the log" : L": no such file") +
                               L" (an absolute Unix path is read as the Windows path Wine gives it, " + *mapped +
                               L"; write it as " + written + L", or as a Windows path)"};
    }
    path = *mapped;
    return {};
}

}  // namespace

Result<HostOptions> WithWindowsPaths(HostOptions options) {
    if (!options.byProductCode && options.action != HostAction::ShowUsage)
        if (const Result<void> resolved = Resolve(options.target, PathUse::Package); !resolved) return resolved.error();
    if (options.logPath)
        if (const Result<void> resolved = Resolve(*options.logPath, PathUse::Log); !resolved) return resolved.error();
    return options;
}

}  // namespace host
