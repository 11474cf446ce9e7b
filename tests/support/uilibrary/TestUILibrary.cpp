// An embedded-UI library for tests. A test loads copies of it under names of
// its own choosing and picks each copy's answers through the environment
// variable PROXYTEST_UILIB_<file name> ("init=1602;level=3;message=2;shutdown=0",
// every key optional, read afresh at every call; "progress=2" answers progress
// messages apart, "question=2" the messages with buttons, "crash=init", "crash=message" or "crash=shutdown" makes that
// call write through a null pointer, "crash=message:exit" (and so on) makes it
// end its own thread, telling nobody). Every call the copy receives,
// and its loading and unloading, is appended as one UTF-8 line to the file that
// PROXYTEST_UILIB_LOG names, so calls of several copies interleave in the order
// they happened. InitializeEmbeddedUI also plays a UI's choices, in the order
// given: "do=CostFinalize" runs an action, "set=NAME:VALUE" sets a property,
// "feature=NAME:3" sets a feature's state (INSTALLSTATE_*); each is logged as
// a "step" line with the installer's answer. A line is "<file name>|<event>|key=value|...": the load
// (attach, with the full path it was loaded from), init, message, shutdown,
// and the unload (detach).

#include "base/Holders.h"

#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

HMODULE self = nullptr;

std::wstring Environment(const std::wstring& name) {
    wchar_t value[1024] = {};
    const DWORD length = GetEnvironmentVariableW(name.c_str(), value, 1024);
    return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

std::wstring OwnPath() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(self, path, MAX_PATH);
    return path;
}

std::wstring OwnFileName() {
    const std::wstring path = OwnPath();
    return path.substr(path.find_last_of(L'\\') + 1);
}

struct Behaviour {
    UINT init = 0;
    bool storesLevel = false;
    DWORD level = 0;
    INT message = 0;
    DWORD shutdown = 0;
    bool answersProgress = false;
    INT progress = 0;
    bool answersQuestions = false;
    INT question = 0;
    std::wstring crash;
    std::vector<std::pair<std::wstring, std::wstring>> steps;  // the UI's choices, in order
};

// The crash a test asks for: an access violation nobody handles, or the
// calling thread ended from inside the call.
void CrashIf(const Behaviour& behaviour, const wchar_t* call) {
    if (behaviour.crash == call) *static_cast<volatile int*>(nullptr) = 1;
    if (behaviour.crash == std::wstring(call) + L":exit") ExitThread(0);
}

Behaviour ReadBehaviour() {
    Behaviour behaviour;
    const std::wstring text = Environment(L"PROXYTEST_UILIB_" + OwnFileName());
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(L';', start);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring item = text.substr(start, end - start);
        start = end + 1;
        const std::size_t equals = item.find(L'=');
        if (equals == std::wstring::npos) continue;
        const std::wstring key = item.substr(0, equals);
        // Base 0 takes decimal, 0x hex and a minus sign alike.
        const long long value = std::wcstoll(item.c_str() + equals + 1, nullptr, 0);
        if (key == L"init") {
            behaviour.init = static_cast<UINT>(value);
        } else if (key == L"level") {
            behaviour.storesLevel = true;
            behaviour.level = static_cast<DWORD>(value);
        } else if (key == L"message") {
            behaviour.message = static_cast<INT>(value);
        } else if (key == L"shutdown") {
            behaviour.shutdown = static_cast<DWORD>(value);
        } else if (key == L"progress") {
            behaviour.answersProgress = true;
            behaviour.progress = static_cast<INT>(value);
        } else if (key == L"question") {
            behaviour.answersQuestions = true;
            behaviour.question = static_cast<INT>(value);
        } else if (key == L"crash") {
            behaviour.crash = item.substr(equals + 1);
        } else if (key == L"do" || key == L"set" || key == L"feature") {
            behaviour.steps.emplace_back(key, item.substr(equals + 1));
        }
    }
    return behaviour;
}

std::wstring Number(unsigned long long value) { return std::to_wstring(value); }
std::wstring Signed(long long value) { return std::to_wstring(value); }
std::wstring Pointer(const void* pointer) { return Number(reinterpret_cast<std::uintptr_t>(pointer)); }

void Log(const std::wstring& event, const std::wstring& fields = {}) {
    const std::wstring logPath = Environment(L"PROXYTEST_UILIB_LOG");
    if (logPath.empty()) return;
    const std::wstring line = OwnFileName() + L"|" + event + fields + L"\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0,
                                         nullptr, nullptr);
    if (size <= 0) return;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), bytes.data(), size, nullptr,
                        nullptr);
    const proxy::UniqueFile file(CreateFileW(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                             nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return;
    DWORD written = 0;
    WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    self = instance;
    if (reason == DLL_PROCESS_ATTACH) Log(L"attach", L"|module=" + OwnPath());
    if (reason == DLL_PROCESS_DETACH) Log(L"detach");
    return TRUE;
}

extern "C" UINT WINAPI InitializeEmbeddedUI(MSIHANDLE hInstall, LPCWSTR wzResourcePath,
                                            LPDWORD pdwInternalUILevel) {
    const Behaviour behaviour = ReadBehaviour();
    std::wstring fields = L"|install=" + Number(hInstall) + L"|pathptr=" + Pointer(wzResourcePath) +
                          L"|path=" + (wzResourcePath ? wzResourcePath : L"") +
                          L"|levelptr=" + Pointer(pdwInternalUILevel);
    if (pdwInternalUILevel) {
        fields += L"|seen=" + Number(*pdwInternalUILevel);
        if (behaviour.storesLevel) {
            *pdwInternalUILevel = behaviour.level;
            fields += L"|stored=" + Number(behaviour.level);
        }
    }
    Log(L"init", fields + L"|answer=" + Number(behaviour.init));
    CrashIf(behaviour, L"init");
    for (const auto& [kind, argument] : behaviour.steps) {
        const std::size_t colon = argument.find(L':');
        const std::wstring name = argument.substr(0, colon);
        const std::wstring value = colon == std::wstring::npos ? std::wstring() : argument.substr(colon + 1);
        UINT answer = 0;
        if (kind == L"do") answer = MsiDoActionW(hInstall, name.c_str());
        if (kind == L"set") answer = MsiSetPropertyW(hInstall, name.c_str(), value.c_str());
        if (kind == L"feature")
            answer = MsiSetFeatureStateW(hInstall, name.c_str(), static_cast<INSTALLSTATE>(std::wcstol(value.c_str(), nullptr, 10)));
        Log(L"step", L"|" + kind + L"=" + argument + L"|answer=" + Number(answer));
    }
    return behaviour.init;
}

extern "C" INT WINAPI EmbeddedUIHandler(UINT uiMessageType, MSIHANDLE hRecord) {
    const Behaviour behaviour = ReadBehaviour();
    const bool progress = behaviour.answersProgress && (uiMessageType & 0xFF000000) == INSTALLMESSAGE_PROGRESS;
    const bool question = behaviour.answersQuestions && (uiMessageType & 0xF) != MB_OK;
    const INT answer = progress ? behaviour.progress : question ? behaviour.question : behaviour.message;
    Log(L"message", L"|type=" + Number(uiMessageType) + L"|record=" + Number(hRecord) + L"|answer=" + Signed(answer));
    CrashIf(behaviour, L"message");
    return answer;
}

extern "C" DWORD WINAPI ShutdownEmbeddedUI() {
    const Behaviour behaviour = ReadBehaviour();
    Log(L"shutdown", L"|answer=" + Number(behaviour.shutdown));
    CrashIf(behaviour, L"shutdown");
    return behaviour.shutdown;
}
