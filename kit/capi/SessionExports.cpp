// The exports of a session's life: start, the handshake's answer, the
// request connection's opening and closing, the waits for the end, and the
// DLL's own (version, failure texts, memory).

#include "HandedOut.h"
#include "SessionCall.h"
#include "protocol/UICalls.h"
#include "uikit/CommandLine.h"
#include "uikit/Version.h"
#include "uikit/WindowVisibility.h"

#include <chrono>

using namespace uikit;
using namespace uikit::capi;

namespace {

// A session's refusal to be freed from its own callback.
bool NotFromOwnCallback(SessionCall& call, const wchar_t* what) {
    if (call.Session() && InCallbackOf(*call.Session()))
        call.Refuse(UIKIT_CALLED_FROM_CALLBACK, std::wstring(what) + L" was called from a callback of its session");
    return bool(call);
}

// The refusal of a wait from any callback, as the kit refuses it.
bool NotFromCallback(SessionCall& call, const wchar_t* what) {
    if (call && InAnyCallback())
        call.Refuse(UIKIT_CALLED_FROM_CALLBACK,
                    std::wstring(what) + L" was called from a callback, which would wait for the callbacks");
    return bool(call);
}

// Waits for the session's end, at most milliseconds (INFINITE: no bound), or
// until another thread frees the session.
uikit_status WaitForEnd(uikit_session session, DWORD milliseconds, const wchar_t* what) {
    SessionCall call(session);
    if (!NotFromCallback(call, what)) return call.Finish();
    SessionObject& object = *call.Session();
    const SessionObject::Lent lent(object);
    if (!lent) {
        call.Refuse(UIKIT_NO_SESSION, L"the session is being freed");
        return call.Finish();
    }
    const HANDLE waits[2] = {static_cast<HANDLE>(lent->EndEvent()), object.freed.get()};
    if (WaitForMultipleObjects(2, waits, FALSE, milliseconds) == WAIT_OBJECT_0 + 1) {
        call.Refuse(UIKIT_NO_SESSION, std::wstring(what) + L" ended: another thread freed the session meanwhile");
        return call.Finish();
    }
    // The end's reason, or the kit's own words for a wait that has not seen it.
    if (const Result<void> ended = lent->WaitForEnd(std::chrono::milliseconds(0)); !ended) call.Refuse(ended.error());
    return call.Finish();
}

Options OptionsFrom(ExportCall& call, const uikit_options* given) {
    Options options;
    if (!given || !call.Sized(*given, L"the options struct")) return options;
    options.messageRecords = given->message_records != 0;
    options.connectTimeout = std::chrono::milliseconds(given->connect_timeout_ms);
    return options;
}

}  // namespace

extern "C" {

uikit_status UIKIT_CALL uikit_can_show_windows(uikit_uint32* reason) {
    return Guard([&] {
        ExportCall call;
        call.Out(reason, L"reason");
        if (call) {
            const auto seen = CanShowWindows();
            *reason = seen ? 0 : static_cast<uikit_uint32>(seen.error().unseen);
        }
        return call.Finish(SessionlessFailure());
    });
}

uikit_status UIKIT_CALL uikit_version(uikit_uint32* major, uikit_uint32* minor, uikit_uint32* patch) {
    return Guard([&] {
        ExportCall call;
        call.Out(major, L"major");
        call.Out(minor, L"minor");
        call.Out(patch, L"patch");
        if (call) {
            *major = VersionMajor;
            *minor = VersionMinor;
            *patch = VersionPatch;
        }
        return call.Finish(SessionlessFailure());
    });
}

uikit_status UIKIT_CALL uikit_free(void* memory) {
    FreeHandedOut(memory);
    return UIKIT_OK;
}

uikit_status UIKIT_CALL uikit_last_failure(uikit_session session, wchar_t** text, uikit_uint32* length) {
    return Guard([&] {
        ExportCall call;
        call.Out(text, L"text");
        call.Out(length, L"length");
        if (!call) return call.Finish(SessionlessFailure());
        std::wstring failure;
        if (!session) {
            failure = SessionlessFailure().Get();
        } else if (const auto found = LiveSessions().Find(session)) {
            failure = found->failure.Get();
        } else {
            call.Refuse(UIKIT_NO_SESSION, L"the session is not live: freed, or never one");
            return call.Finish(SessionlessFailure());
        }
        *text = HandOutText(failure);
        *length = static_cast<uikit_uint32>(failure.size());
        return UIKIT_OK;
    });
}

uikit_status UIKIT_CALL uikit_start(const wchar_t* command_line, uikit_uint32 command_line_length,
                                    const uikit_callbacks* callbacks, void* user, const uikit_options* options,
                                    uikit_session* session) {
    return Guard([&] {
        ExportCall call;
        call.Out(session, L"session");
        if (call.Require(callbacks, L"callbacks") && call.Sized(*callbacks, L"the callback table")) {
            if (!callbacks->initialize) call.Refuse(UIKIT_BAD_ARGUMENT, L"the initialize callback is null");
            if (!callbacks->message) call.Refuse(UIKIT_BAD_ARGUMENT, L"the message callback is null");
        }
        const Options chosen = OptionsFrom(call, options);
        const std::wstring text = call.Text(command_line, command_line_length, L"the command line");
        if (!call) return call.Finish(SessionlessFailure());
        const Result<CommandLine> parsed = ParseCommandLine(text);
        if (!parsed) {
            call.Refuse(parsed.error());
            return call.Finish(SessionlessFailure());
        }
        auto object = std::make_shared<SessionObject>(*callbacks, user);
        if (!object->freed) {
            call.Refuse(UIKIT_INTERNAL_ERROR, L"cannot create the session's event");
            return call.Finish(SessionlessFailure());
        }
        Result<Session> started = Session::Start(*parsed, object->handler, chosen);
        if (!started) {
            call.Refuse(started.error());
            return call.Finish(SessionlessFailure());
        }
        object->Hold(std::move(*started));
        *session = static_cast<uikit_session>(const_cast<void*>(LiveSessions().Add(std::move(object))));
        return UIKIT_OK;
    });
}

uikit_status UIKIT_CALL uikit_session_free(uikit_session session) {
    return Guard([&] {
        SessionCall call(session);
        if (!NotFromOwnCallback(call, L"uikit_session_free")) return call.Finish();
        const std::shared_ptr<SessionObject> object = LiveSessions().Remove(session);
        // Only the free that took it from the live ones frees it.
        if (!object) {
            call.Refuse(UIKIT_NO_SESSION, L"the session was freed by another thread meanwhile");
            return call.ExportCall::Finish(SessionlessFailure());
        }
        std::optional<Session> ending = object->Retire();
        {
            const std::lock_guard<std::mutex> guard(object->requestLock);
            object->requests.reset();
            object->requestsClosed = true;
        }
        // Closes the UI connection; no callback starts after it has returned.
        ending.reset();
        return UIKIT_OK;
    });
}

uikit_status UIKIT_CALL uikit_handshake_set_installer_level(uikit_handshake handshake, uikit_uint32 level) {
    return Guard([&] {
        HandshakeCall call(handshake);
        if (level > UIKIT_UI_FULL)
            call.Refuse(UIKIT_BAD_ARGUMENT, L"the UI level " + std::to_wstring(level) +
                                                L" is not one of 0 to 5 (UIKIT_UI_NO_CHANGE to UIKIT_UI_FULL)");
        if (call) call.Handshake()->uiLevel = static_cast<UILevel>(level);
        return call.Finish();
    });
}

uikit_status UIKIT_CALL uikit_handshake_add_property(uikit_handshake handshake, const wchar_t* name,
                                                     uikit_uint32 name_length, const wchar_t* value,
                                                     uikit_uint32 value_length) {
    return Guard([&] {
        HandshakeCall call(handshake);
        std::wstring property = call.Text(name, name_length, L"the property's name");
        std::wstring text = call.Text(value, value_length, L"the property's value");
        if (call && property.empty()) call.Refuse(UIKIT_BAD_ARGUMENT, L"the property's name is empty");
        if (call) call.Handshake()->properties.emplace_back(std::move(property), std::move(text));
        return call.Finish();
    });
}

uikit_status UIKIT_CALL uikit_handshake_prepare(uikit_handshake handshake, const wchar_t* names,
                                                uikit_uint32 length) {
    return Guard([&] {
        HandshakeCall call(handshake);
        const std::wstring text = call.Text(names, length, L"the action names");
        if (call) {
            std::vector<std::wstring> actions;
            for (const std::wstring_view name : wire::PreparationParts(text)) actions.emplace_back(name);
            (void)std::move(*call.Handshake()).Prepare(std::move(actions));
        }
        return call.Finish();
    });
}

uikit_status UIKIT_CALL uikit_open_requests(uikit_session session, uikit_uint32 timeout_ms) {
    return Guard([&] {
        SessionCall call(session);
        if (!NotFromCallback(call, L"uikit_open_requests")) return call.Finish();
        SessionObject* object = call.Session();
        // Held to the end: a free waits for it, at most timeout_ms.
        const SessionObject::Lent lent(*object);
        if (!lent) {
            call.Refuse(UIKIT_NO_SESSION, L"the session is being freed");
            return call.Finish();
        }
        {
            const std::lock_guard<std::mutex> guard(object->requestLock);
            if (object->requests || object->requestsClosed)
                call.Refuse(object->requests ? UIKIT_BAD_ARGUMENT : UIKIT_NOT_SERVING,
                            object->requests ? L"the requests are open already" : L"the requests were closed");
        }
        if (!call) return call.Finish();
        // Not under the request lock: a callback may make requests meanwhile.
        Result<RequestClient> opened = lent->OpenRequests(std::chrono::milliseconds(timeout_ms));
        if (!opened) {
            call.Refuse(opened.error());
            return call.Finish();
        }
        const std::lock_guard<std::mutex> guard(object->requestLock);
        object->requests.emplace(std::move(*opened));
        return UIKIT_OK;
    });
}

uikit_status UIKIT_CALL uikit_close_requests(uikit_session session) {
    return Guard([&] {
        SessionCall call(session);
        SessionObject* object = call.Session();
        if (!object) return call.Finish();
        const std::lock_guard<std::mutex> guard(object->requestLock);
        if (object->requests) object->requests->EndServing();
        object->requests.reset();
        object->requestsClosed = true;
        return UIKIT_OK;
    });
}

uikit_status UIKIT_CALL uikit_wait_for_end(uikit_session session) {
    // No bound: the installation waits for a person's answers; it ends when the
    // installer's process does, or when another thread frees the session.
    return Guard([&] { return WaitForEnd(session, INFINITE, L"uikit_wait_for_end"); });
}

uikit_status UIKIT_CALL uikit_wait_for_end_within(uikit_session session, uikit_uint32 timeout_ms) {
    // One millisecond short of INFINITE at most: a bound stays a bound.
    const DWORD bound = timeout_ms == INFINITE ? INFINITE - 1 : timeout_ms;
    return Guard([&] { return WaitForEnd(session, bound, L"uikit_wait_for_end_within"); });
}

uikit_status UIKIT_CALL uikit_end_event(uikit_session session, void** event) {
    return Guard([&] {
        SessionCall call(session);
        call.Out(event, L"event");
        if (!call) return call.Finish();
        const SessionObject::Lent lent(*call.Session());
        if (lent)
            *event = lent->EndEvent();
        else
            call.Refuse(UIKIT_NO_SESSION, L"the session is being freed");
        return call.Finish();
    });
}

}  // extern "C"
