// Custom action entry points whose effects a test can see: fixed answers, one
// that leaves properties behind through the handle it was given, and one that
// asks the user through the installer's UI and writes down every answer.
#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include <cstdio>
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

// A licence check that cannot reach its server: an ERROR message with Retry
// and Cancel, asked again after each Retry. Before it, a data message with
// the product code alone and no template, as the installer's RegisterProduct
// sends one. LICENSE_ANSWERS names a file that
// gets one line per answer; after LICENSE_RETRIES Retries (none: never) the
// server "answers" and the action succeeds. Cancel gives up as a user exit.
// Deferred, the two arrive as CustomActionData "ANSWERS;RETRIES".
UINT WINAPI AskLicenseServer(MSIHANDLE install) {
    auto property = [&](const wchar_t* name) {
        wchar_t value[MAX_PATH] = {};
        DWORD size = MAX_PATH;
        MsiGetPropertyW(install, name, value, &size);
        return std::wstring(value);
    };
    std::wstring answers = property(L"LICENSE_ANSWERS");
    std::wstring retries = property(L"LICENSE_RETRIES");
    if (const std::wstring data = property(L"CustomActionData"); !data.empty()) {
        const std::size_t split = data.find(L';');
        answers = data.substr(0, split);
        retries = split == std::wstring::npos ? L"" : data.substr(split + 1);
    }
    const int retriesNeeded = retries.empty() ? -1 : _wtoi(retries.c_str());
    const MSIHANDLE data = MsiCreateRecord(1);
    MsiRecordSetStringW(data, 1, property(L"ProductCode").c_str());
    MsiProcessMessage(install, INSTALLMESSAGE_ACTIONDATA, data);
    MsiCloseHandle(data);
    const MSIHANDLE record = MsiCreateRecord(1);
    MsiRecordSetStringW(record, 0, L"The license server could not be reached. [1]");
    MsiRecordSetStringW(record, 1, L"Check the network and try again.");
    UINT result = ERROR_INSTALL_FAILURE;
    for (int retried = 0;; ) {
        const int answer = MsiProcessMessage(
            install, static_cast<INSTALLMESSAGE>(INSTALLMESSAGE_ERROR | MB_RETRYCANCEL | MB_ICONERROR), record);
        if (!answers.empty())
            if (FILE* file = _wfopen(answers.c_str(), L"a")) {
                std::fprintf(file, "%d\n", answer);
                std::fclose(file);
            }
        if (answer == IDRETRY && ++retried == retriesNeeded) { result = ERROR_SUCCESS; break; }
        if (answer == IDRETRY && retried < 10) continue;
        result = answer == IDCANCEL ? ERROR_INSTALL_USEREXIT : ERROR_INSTALL_FAILURE;
        break;
    }
    MsiCloseHandle(record);
    return result;
}

// A licence server that is slow to answer: progress text every 100 ms for up
// to a minute, as a long action gives it. The first answer other than "not
// handled" is written to the file of CustomActionData; Cancel stops the
// installation as a user exit, which is how an action honours the user.
UINT WINAPI WaitForLicenseServer(MSIHANDLE install) {
    wchar_t answers[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    MsiGetPropertyW(install, L"CustomActionData", answers, &size);
    const MSIHANDLE record = MsiCreateRecord(1);
    MsiRecordSetStringW(record, 0, L"Waiting for the license server ([1])");
    int answer = 0;
    for (int tick = 0; tick < 600 && answer == 0; ++tick) {
        MsiRecordSetInteger(record, 1, tick);
        answer = MsiProcessMessage(install, INSTALLMESSAGE_ACTIONDATA, record);
        if (answer == 0) Sleep(100);
    }
    MsiCloseHandle(record);
    if (answers[0])
        if (FILE* file = _wfopen(answers, L"a")) {
            std::fprintf(file, "%d\n", answer);
            std::fclose(file);
        }
    return answer == IDCANCEL ? ERROR_INSTALL_USEREXIT : ERROR_SUCCESS;
}
}
