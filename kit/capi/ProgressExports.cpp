// The progress tracker's exports: the kit's ProgressTracker behind a handle.

#include "ExportCall.h"
#include "LiveObjects.h"
#include "MessageView.h"
#include "uikit/ProgressTracker.h"

#include <memory>

using namespace uikit;
using namespace uikit::capi;

namespace {

// One table for the DLL, made at the first call. It holds the reference that keeps a tracker alive
// between uikit_progress_new and uikit_progress_free.
LiveObjects<ProgressTracker>& LiveTrackers() {
    static LiveObjects<ProgressTracker> trackers;
    return trackers;
}

// Returns null together with a refusal, so a caller that has tested the call may follow the
// pointer without a test of its own.
std::shared_ptr<ProgressTracker> Find(ExportCall& call, uikit_progress tracker) {
    std::shared_ptr<ProgressTracker> found = LiveTrackers().Find(tracker);
    if (!found) call.Refuse(UIKIT_NO_SESSION, L"the progress tracker is not live: null, freed, or never one");
    return found;
}

}  // namespace

extern "C" {

uikit_status UIKIT_CALL uikit_progress_new(uikit_progress* tracker) {
    return Guard([&] {
        ExportCall call;
        // Clears the handle before anything is made: should make_shared throw, Guard answers the
        // status and the caller's handle reads as null.
        call.Out(tracker, L"tracker");
        if (call)
            *tracker =
                static_cast<uikit_progress>(const_cast<void*>(LiveTrackers().Add(std::make_shared<ProgressTracker>())));
        return call.Finish(SessionlessFailure());
    });
}

uikit_status UIKIT_CALL uikit_progress_free(uikit_progress tracker) {
    return Guard([&] {
        ExportCall call;
        // Drops only the table's reference: a call still running on another thread holds its own,
        // and the tracker is destroyed when the last one goes. A null handle is refused, not
        // ignored as free would.
        if (!LiveTrackers().Remove(tracker))
            call.Refuse(UIKIT_NO_SESSION, L"the progress tracker is not live: null, freed, or never one");
        return call.Finish(SessionlessFailure());
    });
}

uikit_status UIKIT_CALL uikit_progress_on_message(uikit_progress tracker, const uikit_message* message) {
    return Guard([&] {
        ExportCall call;
        const auto found = Find(call, tracker);
        if (call.Require(message, L"message")) {
            const Message made = MessageFrom(call, *message);
            // Covers the handle and the message at once: a dead handle has already refused the
            // call, so found is not null here.
            if (call) found->OnMessage(made);
        }
        return call.Finish(SessionlessFailure());
    });
}

uikit_status UIKIT_CALL uikit_progress_position(uikit_progress tracker, uikit_int32 range, uikit_int32* position) {
    return Guard([&] {
        ExportCall call;
        call.Out(position, L"position");
        const auto found = Find(call, tracker);
        // Comes after Find, and the first refusal wins: a dead handle with range 0 answers
        // UIKIT_NO_SESSION, a live one UIKIT_BAD_ARGUMENT.
        if (range <= 0) call.Refuse(UIKIT_BAD_ARGUMENT, L"the range " + std::to_wstring(range) + L" is not above 0");
        if (call) *position = found->Position(range);
        return call.Finish(SessionlessFailure());
    });
}

uikit_status UIKIT_CALL uikit_progress_state(uikit_progress tracker, uikit_int32* ended, uikit_int32* generating,
                                             uikit_int32* rolling_back) {
    return Guard([&] {
        ExportCall call;
        // Each pointer that is not null is cleared even when another is null: with ended null, the
        // other two still become 0 and the refusal names ended.
        call.Out(ended, L"ended");
        call.Out(generating, L"generating");
        call.Out(rolling_back, L"rolling_back");
        const auto found = Find(call, tracker);
        if (call) {
            *ended = found->Ended() ? 1 : 0;
            *generating = found->Generating() ? 1 : 0;
            *rolling_back = found->RollingBack() ? 1 : 0;
        }
        return call.Finish(SessionlessFailure());
    });
}

}  // extern "C"
