#pragma once
// The test's side of the test embedded-UI libraries: which built variant
// exports what, how a copy is told its answers, and the record of the calls
// the copies received.

#include "support/PackageBuilder.h"

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The built variants, in the binary folder.
inline constexpr wchar_t kUILibrary[] = L"TestUILibrary.dll";
inline constexpr wchar_t kUILibraryNoInit[] = L"TestUILibraryNoInit.dll";
inline constexpr wchar_t kUILibraryNoMessage[] = L"TestUILibraryNoMessage.dll";
inline constexpr wchar_t kUILibraryNoShutdown[] = L"TestUILibraryNoShutdown.dll";
inline constexpr wchar_t kUILibraryNoEntries[] = L"TestUILibraryNoEntries.dll";

// What one copy answers; unset level means it leaves the UI level alone.
struct UILibraryBehaviour {
    UINT init = 0;
    std::optional<DWORD> level = std::nullopt;
    INT message = 0;
    DWORD shutdown = 0;
    std::optional<INT> progress = std::nullopt;  // the answer to progress messages, when not message's
    std::optional<INT> question = std::nullopt;  // the answer to messages with buttons, when not message's
    std::wstring crash = {};  // "init", "message" or "shutdown": that call crashes; "message:exit": it ends its thread
};

// One line of the record: which copy (its file name), what happened
// (attach, init, message, shutdown, detach) and the values it saw.
struct UILibraryCall {
    std::wstring library;
    std::wstring event;
    std::map<std::wstring, std::wstring> fields;

    std::wstring Field(const std::wstring& name) const {
        const auto found = fields.find(name);
        return found == fields.end() ? std::wstring() : found->second;
    }
    // "library event", for comparing sequences.
    std::wstring Summary() const { return library + L" " + event; }
};

// Points the copies at a fresh record and forgets, at the end of its scope,
// the record and every behaviour it set.
class UILibraryRecorder {
public:
    UILibraryRecorder() : logPath_(folder_.Path() + L"calls.log") {
        SetEnvironmentVariableW(L"PROXYTEST_UILIB_LOG", logPath_.c_str());
    }
    ~UILibraryRecorder() {
        SetEnvironmentVariableW(L"PROXYTEST_UILIB_LOG", nullptr);
        for (const auto& name : configured_) SetEnvironmentVariableW(VariableFor(name).c_str(), nullptr);
    }
    UILibraryRecorder(const UILibraryRecorder&) = delete;
    UILibraryRecorder& operator=(const UILibraryRecorder&) = delete;

    // The copy whose file is named fileName answers as told from its next call on.
    void Configure(const std::wstring& fileName, const UILibraryBehaviour& behaviour) {
        std::wstring text = L"init=" + std::to_wstring(behaviour.init) + L";message=" +
                            std::to_wstring(behaviour.message) + L";shutdown=" + std::to_wstring(behaviour.shutdown);
        if (behaviour.level) text += L";level=" + std::to_wstring(*behaviour.level);
        if (behaviour.progress) text += L";progress=" + std::to_wstring(*behaviour.progress);
        if (behaviour.question) text += L";question=" + std::to_wstring(*behaviour.question);
        if (!behaviour.crash.empty()) text += L";crash=" + behaviour.crash;
        SetEnvironmentVariableW(VariableFor(fileName).c_str(), text.c_str());
        configured_.push_back(fileName);
    }

    std::vector<UILibraryCall> Calls() const {
        const Bytes bytes = ReadFileBytes(logPath_);
        std::vector<UILibraryCall> calls;
        if (bytes.empty()) return calls;
        const int size = MultiByteToWideChar(CP_UTF8, 0, reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<int>(bytes.size()), nullptr, 0);
        std::wstring text(static_cast<std::size_t>(size), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()),
                            text.data(), size);
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find(L'\n', start);
            if (end == std::wstring::npos) end = text.size();
            calls.push_back(Parse(text.substr(start, end - start)));
            start = end + 1;
        }
        return calls;
    }

    // "library event" of every call, in order.
    std::vector<std::wstring> Summaries() const {
        std::vector<std::wstring> summaries;
        for (const auto& call : Calls()) summaries.push_back(call.Summary());
        return summaries;
    }

private:
    static std::wstring VariableFor(const std::wstring& fileName) { return L"PROXYTEST_UILIB_" + fileName; }

    static UILibraryCall Parse(const std::wstring& line) {
        std::vector<std::wstring> parts;
        std::size_t start = 0;
        for (;;) {
            const std::size_t bar = line.find(L'|', start);
            parts.push_back(line.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
            if (bar == std::wstring::npos) break;
            start = bar + 1;
        }
        UILibraryCall call;
        call.library = parts[0];
        if (parts.size() > 1) call.event = parts[1];
        for (std::size_t i = 2; i < parts.size(); ++i) {
            const std::size_t equals = parts[i].find(L'=');
            call.fields[parts[i].substr(0, equals)] =
                equals == std::wstring::npos ? std::wstring() : parts[i].substr(equals + 1);
        }
        return call;
    }

    TempFolder folder_;
    std::wstring logPath_;
    std::vector<std::wstring> configured_;
};

}  // namespace testsupport
