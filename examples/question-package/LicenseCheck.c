/* The custom action of the question package: after the files are written it
 * asks the installer's question with Retry and Cancel, as an installation
 * that cannot reach something does, and the installer waits for the UI's
 * answer. Its CustomActionData, "<answers file>;<retries>", comes from the
 * properties LICENSE_ANSWERS and LICENSE_RETRIES (see build.sh). */
#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

/* Each answer as a number on a line of its own, for whoever tries a UI. */
static void WriteDown(const wchar_t* answers, int answer) {
    FILE* file;
    if (!answers[0]) return;
    file = _wfopen(answers, L"a");
    if (!file) return;
    fprintf(file, "%d\n", answer);
    fclose(file);
}

/* Asks until the retries-th Retry (1 to 10, default 1), which lets the
 * installation go on; Cancel stops it as the user's choice (1602), any
 * other answer fails it (1603): at /qn nobody answers. */
__declspec(dllexport) UINT WINAPI AskLicenseServer(MSIHANDLE install) {
    wchar_t data[MAX_PATH + 16] = L"";
    DWORD size = sizeof data / sizeof data[0];
    wchar_t* split;
    int retries = 1, retried = 0;
    UINT result = ERROR_INSTALL_FAILURE;
    MSIHANDLE record;
    if (MsiGetPropertyW(install, L"CustomActionData", data, &size) != ERROR_SUCCESS) data[0] = L'\0';
    split = wcschr(data, L';');
    if (split) {
        *split = L'\0';
        if (split[1]) retries = _wtoi(split + 1);
    }
    if (retries < 1) retries = 1;
    if (retries > 10) retries = 10;
    record = MsiCreateRecord(1);
    MsiRecordSetStringW(record, 0, L"The license server could not be reached. [1]");
    MsiRecordSetStringW(record, 1, L"Check the network and try again.");
    for (;;) {
        const int answer = MsiProcessMessage(
            install, (INSTALLMESSAGE)(INSTALLMESSAGE_ERROR | MB_RETRYCANCEL | MB_ICONERROR), record);
        WriteDown(data, answer);
        if (answer == IDRETRY && ++retried < retries) continue;
        if (answer == IDRETRY) result = ERROR_SUCCESS;
        else if (answer == IDCANCEL) result = ERROR_INSTALL_USEREXIT;
        break;
    }
    MsiCloseHandle(record);
    return result;
}
