#pragma once
// An export's request: made on the session's request client, one at a time,
// and its reply handed out through the caller's out pointers.

#include "HandedOut.h"
#include "SessionCall.h"

#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace uikit::capi {

class RequestCall : public SessionCall {
public:
    using SessionCall::SessionCall;

    // The value of ask's request, or nothing after a refusal (the request's own
    // failure among them).
    template <typename Ask>
    auto Make(Ask ask) {
        using Value = std::remove_cvref_t<decltype(*ask(std::declval<RequestClient&>()))>;
        std::optional<Value> value;
        SessionObject* object = Session();
        if (!object) return value;
        const std::lock_guard<std::mutex> guard(object->requestLock);
        if (!object->requests) {
            Refuse(UIKIT_NOT_SERVING,
                   object->requestsClosed ? L"the requests were closed" : L"the requests are not open");
            return value;
        }
        auto result = ask(*object->requests);
        if (!result) {
            Refuse(result.error());
            return value;
        }
        value.emplace(std::move(*result));
        return value;
    }
};

inline void PutText(const std::wstring& text, wchar_t** chars, uikit_uint32* length) {
    *chars = HandOutText(text);
    *length = static_cast<uikit_uint32>(text.size());
}

}  // namespace uikit::capi
