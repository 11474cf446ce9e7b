#pragma once
// How the host fails: every step that can fail answers a Result, which holds
// either its value or a Failure: the exit code the host ends with and why,
// for the person who ran it. The exit reports the failure once.

#include "base/WideText.h"
#include "host/ExitCode.h"
#include "uikit/Result.h"


namespace host {

struct Failure {
    ExitCode code = ExitCode::InstallFailure;
    proxy::WideText reason;  // a sentence without the program's name

    // The same failure, its reason told after what was being done: "loading X: " + reason.
    Failure After(const proxy::WideText& doing) const { return {code, doing + reason}; }
};

// A value or the Failure that stands in its place (the kit's own result type).
template <typename T>
using Result = uikit::Outcome<T, Failure>;

}  // namespace host
