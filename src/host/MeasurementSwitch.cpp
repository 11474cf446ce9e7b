/*
 * Turns the words of one environment variable into flags, read at the first query and kept for the
 * rest of the process.
 */
#include "host/MeasurementSwitch.h"

#include <windows.h>

#include <string>

namespace host {
namespace {

struct Switches {
    bool unguarded = false, noCosting = false, noCall = false;
};

Switches Read() {
    wchar_t value[256] = {};
    const DWORD length = GetEnvironmentVariableW(L"EMBEDDEDUIHOST_MEASURE", value, 256);
    // For a value that does not fit, the call returns the size it needs, so 256 or more is treated
    // like an unset variable.
    if (length == 0 || length >= 256) return {};
    const std::wstring words(value);
    const auto has = [&](const wchar_t* word) { return words.find(word) != std::wstring::npos; };
    return {has(L"unguarded"), has(L"nocosting"), has(L"nocall")};
}

}  // namespace

bool LeftOutForMeasurement(MeasuredPart part) {
    static const Switches switches = Read();
    switch (part) {
    case MeasuredPart::GuardedThread: return switches.unguarded;
    case MeasuredPart::CostingFirst: return switches.noCosting;
    case MeasuredPart::HandlerCall: return switches.noCall;
    }
    return false;
}

}  // namespace host
