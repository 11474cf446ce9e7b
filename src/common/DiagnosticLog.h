#pragma once
// The opt-in diagnostic log: one line per decision the library makes, for a
// package author who has no debugger. Off unless the installation names a
// file in EMBEDDEDUIPROXYLOG; while off, every call site costs one flag test
// and formats nothing. Lines carry names, ids, counts, sizes, codes and times,
// never property values, request arguments or record texts.
// Nothing here throws, and a file that cannot be written is given up.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace proxy {

inline constexpr wchar_t kDiagnosticLogProperty[] = L"EMBEDDEDUIPROXYLOG";

namespace detail {
extern std::atomic<bool> diagnosticLogOn;
}  // namespace detail

// The one test every call site makes before it prepares anything for a line.
inline bool DiagnosticLogOn() noexcept { return detail::diagnosticLogOn.load(std::memory_order_relaxed); }

// Starts logging to the file at path (appended to, created if missing); an
// empty path leaves the log off. A file that cannot be opened still leaves
// the debugger channel on. Replaces a log opened before.
void OpenDiagnosticLog(const std::wstring& path) noexcept;
// Ends logging; later lines are dropped until the next open.
void CloseDiagnosticLog() noexcept;

// A number shown in hexadecimal, for message types and flags.
struct HexNumber {
    std::uint32_t value;
};

// Builds one line from texts and numbers, without streams.
class DiagnosticLine {
public:
    void Add(std::wstring_view text) { text_ += text; }
    void Add(const wchar_t* text) { text_ += text ? text : L""; }
    void Add(const std::wstring& text) { text_ += text; }
    void Add(bool value) { text_ += value ? L"yes" : L"no"; }
    void Add(HexNumber number);
    template <typename Number>
        requires std::is_integral_v<Number>
    void Add(Number number) {
        if constexpr (std::is_signed_v<Number>) AddSigned(static_cast<long long>(number));
        else AddUnsigned(static_cast<unsigned long long>(number));
    }
    const std::wstring& Text() const noexcept { return text_; }

private:
    void AddSigned(long long number);
    void AddUnsigned(unsigned long long number);
    std::wstring text_;
};

// Writes the finished line with its time and thread id to the file and to OutputDebugStringW.
void WriteDiagnosticLine(const std::wstring& text) noexcept;

// One line from its parts, in order; nothing is formatted while the log is off.
template <typename... Parts>
void LogEvent(const Parts&... parts) noexcept {
    if (!DiagnosticLogOn()) return;
    try {
        DiagnosticLine line;
        (line.Add(parts), ...);
        WriteDiagnosticLine(line.Text());
    } catch (...) {
        // A line that cannot be built (no memory) is dropped.
    }
}

}  // namespace proxy
