#pragma once
// An installer message as C sees it: a uikit_message whose pointers point
// into the kit's Message, for the callback's duration; and the way back, for
// the progress tracker fed by a C caller.

#include "ExportCall.h"
#include "uikit/Message.h"
#include "uikit/uikit_c.h"

#include <vector>

namespace uikit::capi {

class MessageView {
public:
    explicit MessageView(const Message& message);
    MessageView(const MessageView&) = delete;
    MessageView& operator=(const MessageView&) = delete;
    const uikit_message& Get() const noexcept { return view_; }

private:
    std::vector<const wchar_t*> fields_;
    std::vector<uikit_uint32> lengths_;
    uikit_message view_{};
};

// The message a uikit_message describes; a refusal for a bad one.
Message MessageFrom(ExportCall& call, const uikit_message& message);

}  // namespace uikit::capi
