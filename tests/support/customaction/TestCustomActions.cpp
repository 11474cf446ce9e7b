// Custom action entry points whose effects a test can see: fixed answers, and
// one that leaves properties behind through the handle it was given.
#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include <string>

extern "C" {

UINT WINAPI FixedAnswer(MSIHANDLE) { return 1603; }

// Read back as a signed number: -2.
UINT WINAPI NegativeAnswer(MSIHANDLE) { return 0xFFFFFFFEu; }

// CA_RAN counts the runs, CA_HANDLE is the handle number received and
// CA_MODULE the file this library was loaded from.
UINT WINAPI RecordRun(MSIHANDLE install) {
    wchar_t value[32] = {};
    DWORD size = 32;
    MsiGetPropertyW(install, L"CA_RAN", value, &size);
    const int runs = _wtoi(value) + 1;
    MsiSetPropertyW(install, L"CA_RAN", std::to_wstring(runs).c_str());
    MsiSetPropertyW(install, L"CA_HANDLE", std::to_wstring(install).c_str());

    HMODULE self = nullptr;
    wchar_t path[MAX_PATH] = {};
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&RecordRun), &self))
        GetModuleFileNameW(self, path, MAX_PATH);
    MsiSetPropertyW(install, L"CA_MODULE", path);
    return ERROR_SUCCESS;
}
}
