#include "tempfiles/WindowsTempFolderPlatform.h"

#include "base/CurrentUser.h"
#include "base/Holders.h"
#include "tempfiles/SecurityDescriptorBuilder.h"
#include "tempfiles/TempFolderManager.h"

#include <shlwapi.h>

#include <memory>

namespace proxy {
namespace {

using GetTempPath2Fn = DWORD(WINAPI*)(DWORD, LPWSTR);

GetTempPath2Fn FindGetTempPath2() {
    // Kernel32 is always loaded; it is neither loaded nor freed here.
    const HMODULE kernel = GetModuleHandleW(L"Kernel32.dll");
    if (!kernel) return nullptr;
    // Null on a system whose Kernel32 lacks the export. A direct import would instead keep the
    // module from loading there.
    return reinterpret_cast<GetTempPath2Fn>(reinterpret_cast<void*>(GetProcAddress(kernel, "GetTempPath2W")));
}

// A path call's buffer as text. An answer of 0 is a failure, and so is one
// that does not fit: the call then wrote nothing.
template <typename Call>
PathResult ReadPath(Call call) {
    wchar_t buffer[kPathBufferLength] = {};
    const UINT written = call(buffer);
    // Success counts the characters without the terminator, so 259 is the longest answer that
    // fits; a larger one is the size the call wanted.
    if (written == 0 || written >= kPathBufferLength) return std::nullopt;
    return std::wstring(buffer);
}

}  // namespace

bool WindowsTempFolderPlatform::IsLocalSystem() {
    const UniqueLocal user = CurrentTokenUser();
    if (!user) return false;

    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    UniqueSid localSystem;
    if (!AllocateAndInitializeSid(&ntAuthority, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0,
                                  localSystem.put()))
        return false;
    // User.Sid points into the block that user holds, so that block must outlive this comparison.
    return EqualSid(static_cast<TOKEN_USER*>(user.get())->User.Sid, localSystem.get()) == TRUE;
}

PathResult WindowsTempFolderPlatform::OrdinaryTempFolder() {
    return ReadPath([](wchar_t* buffer) { return GetTempPathW(kPathBufferLength, buffer); });
}

bool WindowsTempFolderPlatform::HasSystemTempFolderCall() { return FindGetTempPath2() != nullptr; }

PathResult WindowsTempFolderPlatform::SystemTempFolder() {
    const GetTempPath2Fn getTempPath2 = FindGetTempPath2();
    if (!getTempPath2) return std::nullopt;
    return ReadPath([&](wchar_t* buffer) { return getTempPath2(kPathBufferLength, buffer); });
}

PathResult WindowsTempFolderPlatform::WindowsFolder() {
    return ReadPath([](wchar_t* buffer) { return GetWindowsDirectoryW(buffer, kPathBufferLength); });
}

bool WindowsTempFolderPlatform::FolderExists(const std::wstring& path) { return PathFileExistsW(path.c_str()); }

std::unique_ptr<FolderAccessBuilder> WindowsTempFolderPlatform::NewAccessBuilder() {
    return std::make_unique<SecurityDescriptorBuilder>();
}

void WindowsTempFolderPlatform::CreateFolder(const std::wstring& path, void* descriptor) {
    // The descriptor is borrowed from the builder, which must still exist here. FALSE concerns
    // handle inheritance, not the folder's access list.
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
    CreateDirectoryW(path.c_str(), &attributes);
}

PathResult WindowsTempFolderPlatform::CreateUniqueFile(const std::wstring& folder, const std::wstring& prefix) {
    wchar_t buffer[kPathBufferLength] = {};
    // The 0 makes the system choose a number and create the file; any other value would only
    // compose a name, leaving nothing on disk to reserve it.
    if (GetTempFileNameW(folder.c_str(), prefix.c_str(), 0, buffer) == 0) return std::nullopt;
    return std::wstring(buffer);
}

}  // namespace proxy
