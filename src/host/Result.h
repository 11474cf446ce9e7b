#pragma once
// How the host fails: every step that can fail answers a Result, which holds
// either its value or a HostFailure: the exit code the host ends with and why,
// for the person who ran it. The exit reports the failure once.

#include "base/WideText.h"
#include "embeddedui/Outcome.h"
#include "host/ExitCode.h"

namespace host {

struct HostFailure {
    ExitCode code = ExitCode::InstallFailure;
    proxy::WideText reason;  // a sentence without the program's name

    // The same failure, its reason told after what was being done: "loading X: " + reason.
    HostFailure After(const proxy::WideText& doing) const { return {code, doing + reason}; }
};

// A value or the HostFailure that stands in its place.
template <typename T>
using Result = embeddedui::Outcome<T, HostFailure>;

}  // namespace host
