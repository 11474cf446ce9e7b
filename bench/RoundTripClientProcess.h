#pragma once
// RoundTripClient.exe, started against two pipes that the benchmark serves
// one after the other, and the report it writes when it is done.

#include "base/Holders.h"
#include "support/PackageBuilder.h"

#include <windows.h>
#include <msi.h>

#include <string>

class RoundTripClientProcess {
public:
    // requestFile: the bytes the client sends; empty for request 3 of "Greeting".
    RoundTripClientProcess(const std::wstring& firstPipe, const std::wstring& secondPipe, MSIHANDLE install,
                           int iterations, const std::wstring& requestFile = {});

    bool Started() const noexcept { return static_cast<bool>(process_); }
    DWORD ProcessId() const noexcept { return processId_; }
    HANDLE Process() const noexcept { return process_.get(); }

    // Waits (bounded) for the client to end; its report, and whether it ended well.
    std::string Report(bool& succeeded) const;

private:
    testsupport::TempFolder folder_;
    std::wstring report_;
    proxy::UniqueHandle process_;
    DWORD processId_ = 0;
};
