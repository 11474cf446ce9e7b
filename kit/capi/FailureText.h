#pragma once
// The text of the last failure, set by any thread and read by any other.

#include <mutex>
#include <string>

namespace uikit::capi {

class FailureText {
public:
    void Set(std::wstring text) {
        const std::lock_guard<std::mutex> guard(lock_);
        text_ = std::move(text);
    }
    std::wstring Get() const {
        const std::lock_guard<std::mutex> guard(lock_);
        return text_;
    }

private:
    mutable std::mutex lock_;
    std::wstring text_;
};

// Failures of calls that had no live session to keep them (uikit_start's, a bad
// handle's).
FailureText& SessionlessFailure();

}  // namespace uikit::capi
