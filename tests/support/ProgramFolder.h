#pragma once
// A folder holding a copy of the test UI program under the name a test needs,
// its scenario and, after it ran, its log.

#include "base/Holders.h"
#include "support/PackageBuilder.h"
#include "support/WireBytes.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace testsupport {

struct StartedProgram {
    proxy::UniqueHandle process;
    DWORD processId = 0;
};

class ProgramFolder {
public:
    // A copy of TestUIProgramName() under programName.
    explicit ProgramFolder(const std::wstring& programName = L"CorvelUI.exe");

    const std::wstring& Folder() const noexcept { return folder_.Path(); }
    const std::wstring& ProgramPath() const noexcept { return programPath_; }
    void WriteScenario(const std::vector<std::string>& lines) const;
    std::vector<std::string> Log() const;
    // The log lines that start with prefix followed by a space, without it.
    std::vector<std::string> Events(const std::string& prefix) const;
    bool Logged(const std::string& line) const;
    // Waits (bounded) until line appears in the log.
    bool WaitForLog(const std::string& line, DWORD timeoutMs = 20000) const;
    // Waits (bounded) until the program that wrote the log has ended, for a
    // program another process started: after it, the log is complete.
    bool WaitForEnd(DWORD timeoutMs = 20000) const;

    // Starts the program as the library would, for the installation id.
    StartedProgram Start(const std::wstring& clientProcessId) const;
    // Starts the program with any command line.
    StartedProgram StartWithCommandLine(std::wstring commandLine) const;

private:
    TempFolder folder_;
    std::wstring programPath_;
    std::wstring base_;
};

// A named event that the test holds and that a program it starts sets or
// waits for: the script lines "set-event NAME" and "wait-event NAME", or the
// faulty proxy's signal and wait steps.
class NamedEvent {
public:
    // purpose: a word of the test's; the name is unique to this process.
    explicit NamedEvent(const std::string& purpose);
    std::wstring WideName() const { return std::wstring(name_.begin(), name_.end()); }
    std::string SetLine() const { return "set-event " + name_; }
    std::string WaitLine() const { return "wait-event " + name_; }
    void Set() const;
    // Waits (bounded) until the event is set.
    bool WaitFor(DWORD timeoutMs = 20000) const;

private:
    std::string name_;
    proxy::UniqueHandle event_;
};

// The installation id of the installer that this test process plays: its
// process id, which is also the pid on the UI program's command line.
std::wstring UniqueClientProcessId();

// The test UI program a test puts into its folder: TestUIProgram.exe, or the
// build that the environment variable PROXY_TEST_UI_PROGRAM names (the 64-bit one).
std::wstring TestUIProgramName();

// ---- lines of the program's request script -----------------------------------

// In the hex of a script line, a 4-byte handle that only the program knows
// when it runs the line.
struct ProgramHandle {
    const char* marker;
};
// The install handle of the initialize call.
inline constexpr ProgramHandle kInstallHandle{"HHHHHHHH"};
// The database handle that the program's last request 21 answered.
inline constexpr ProgramHandle kDatabaseHandle{"DDDDDDDD"};
// The record of the message call the program holds (after wait-message).
inline constexpr ProgramHandle kHeldRecord{"RRRRRRRR"};

namespace detail {
inline std::string ScriptHexOf(const ProgramHandle& handle) { return handle.marker; }
template <typename Value>
    requires(!std::is_same_v<Value, ProgramHandle>)
std::string ScriptHexOf(const Value& value) {
    return Hex(Encode(value));
}
}  // namespace detail

// The encodings of values, one after the other, as a script line's hex; a
// ProgramHandle stands for its handle.
template <typename... Values>
std::string ScriptHex(const Values&... values) {
    return (std::string() + ... + detail::ScriptHexOf(values));
}

// A request the program sends and whose reply it logs.
template <typename... Arguments>
std::string RequestLine(std::int32_t id, const Arguments&... arguments) {
    return "request " + ScriptHex(id, arguments...);
}

// Bytes the program sends as one message, without reading a reply.
inline std::string SendLine(const Bytes& message) { return "send " + Hex(message); }

}  // namespace testsupport
