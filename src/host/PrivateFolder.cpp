#include "host/PrivateFolder.h"

#include "base/Holders.h"

#include <windows.h>
#include <sddl.h>

#include <vector>

namespace host {
namespace {

using proxy::UniqueHandle;
using proxy::UniqueLocal;

// "D:P(A;OICI;FA;;;<user>)(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)": no inherited entries, no one else.
std::optional<std::wstring> PrivateAccessList() {
    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put())) return std::nullopt;
    DWORD size = 0;
    // The first call is expected to fail and only tells the size needed; a size still 0 means that
    // it told nothing.
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (!size || !GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return std::nullopt;
    UniqueLocal text;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid,
                                reinterpret_cast<LPWSTR*>(text.put())))
        return std::nullopt;
    // D:P protects the list from inherited entries, and OICI passes each entry on to the files and
    // folders made inside.
    return L"D:P(A;OICI;FA;;;" + std::wstring(static_cast<const wchar_t*>(text.get())) +
           L")(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)";
}

void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    proxy::UniqueFind find(FindFirstFileW((folder + L"*").c_str(), &entry));
    if (find) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = folder + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path + L"\\");
            } else {
                // DeleteFileW refuses a read-only file, so its attributes are reset first.
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(find.get(), &entry));
    }
    // The search must be closed before the folder is removed, as its open handle keeps the folder
    // in use.
    find.reset();
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

Result<PrivateFolder> PrivateFolder::Create() {
    const auto cannot = [](const wchar_t* why) {
        const DWORD error = GetLastError();
        return HostFailure{ExitCode::InstallFailure, L"cannot create the resource folder: " + std::wstring(why) +
                                                         L" (error " + std::to_wstring(error) + L")"};
    };
    const std::optional<std::wstring> accessList = PrivateAccessList();
    if (!accessList) return cannot(L"the current user is not known");
    UniqueLocal descriptor;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(accessList->c_str(), SDDL_REVISION_1,
                                                              reinterpret_cast<PSECURITY_DESCRIPTOR*>(descriptor.put()),
                                                              nullptr))
        return cannot(L"its access list cannot be made");
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor.get(), FALSE};
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    if (length == 0 || length > MAX_PATH) return cannot(L"no temporary folder");
    // A name nobody holds yet: CreateDirectoryW fails on an existing one, so a
    // folder planted in advance is never used.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::wstring path = std::wstring(temp) + L"EUIHost" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                                  std::to_wstring(GetTickCount() + attempt);
        if (CreateDirectoryW(path.c_str(), &attributes)) return PrivateFolder(path + L"\\");
        if (GetLastError() != ERROR_ALREADY_EXISTS) return cannot(path.c_str());
    }
    return cannot(L"every name tried is taken");
}

bool PrivateFolder::Remove() {
    if (path_.empty()) return true;
    RemoveTree(path_);
    // RemoveTree does not report what it could not delete, so success is judged by whether the
    // folder is gone. If it is not, path_ is kept and Remove can be called again.
    const bool gone = GetFileAttributesW(path_.c_str()) == INVALID_FILE_ATTRIBUTES;
    if (gone) path_.clear();
    return gone;
}

}  // namespace host
