#include "entry/HandlerChain.h"

#include "common/DiagnosticLog.h"

namespace proxy {

namespace {
// Every bit from HIDECANCEL (0x20) up is a flag; the level is below it.
constexpr DWORD kLevelBits = INSTALLUILEVEL_HIDECANCEL - 1;
}  // namespace

UINT OwnUIAnswer(const DWORD* givenLevel) noexcept {
    const DWORD level = givenLevel ? *givenLevel & kLevelBits : DWORD{INSTALLUILEVEL_NOCHANGE};
    return level >= INSTALLUILEVEL_NONE && level <= INSTALLUILEVEL_FULL ? level : UINT{INSTALLUILEVEL_BASIC};
}

HandlerChain::~HandlerChain() {
    // A vector destroys its elements in no promised order: front to back here.
    for (auto& handler : handlers_) handler.reset();
}

void HandlerChain::Append(std::unique_ptr<UIHandler> handler) {
    if (handler) handlers_.push_back(std::move(handler));
}

template <typename Result, typename Call>
Result HandlerChain::FanOut(Call call) {
    // Every handler sees every call; no answer is interpreted or stops the loop.
    // A handler that raises instead of answering adds nothing (0, the answer of
    // a handler whose program could not start) and the next one still runs.
    Result combined = 0;
    for (const auto& handler : handlers_) {
        try {
            combined |= call(*handler);
        } catch (...) {
            LogEvent(L"chain: a handler stopped with an internal error (such as no memory); it adds 0");
        }
    }
    return combined;
}

UINT HandlerChain::Initialize(LPDWORD pdwInternalUILevel) {
    // A copy: a handler may store another level through the pointer.
    const DWORD givenValue = pdwInternalUILevel ? *pdwInternalUILevel : 0;
    const DWORD* const given = pdwInternalUILevel ? &givenValue : nullptr;
    const UINT combined = FanOut<UINT>([&](UIHandler& handler) {
        return handler.Initialize(installHandle_, resourcePath_, pdwInternalUILevel);
    });
    bool aUI = false;
    bool aLibrary = false;
    for (const auto& handler : handlers_) {
        const UIRole role = handler->Role();
        aUI = aUI || role != UIRole::None;
        aLibrary = aLibrary || role == UIRole::InProcessLibrary;
    }
    if (aLibrary) {
        // The library may be the UI whatever became of the program: it keeps
        // getting messages only while the answer says "initialised".
        LogEvent(L"chain: an in-process UI library is in the chain: the answers are combined; InitializeEmbeddedUI "
                 L"answers ",
                 combined);
        return combined;
    }
    if (aUI) {
        LogEvent(L"chain: the UI program answered: InitializeEmbeddedUI answers ", combined);
        return combined;
    }
    // Answering 0 here would tell the installer that a UI took over, and the
    // installation would run unseen.
    if (pdwInternalUILevel) *pdwInternalUILevel = *given;
    const UINT answer = OwnUIAnswer(given);
    constexpr wchar_t kNoUI[] = L"chain: no handler can be the UI (no UI program answered, no loaded library takes "
                                L"messages), so the installer goes on with its own UI: ";
    if (!given)
        LogEvent(kNoUI, L"InitializeEmbeddedUI answers level ", answer, L" (basic: no level was given)");
    else if (*given == answer)
        LogEvent(kNoUI, L"InitializeEmbeddedUI answers the given level ", answer, L" and leaves the level unchanged");
    else
        LogEvent(kNoUI, L"InitializeEmbeddedUI answers level ", answer, L" for the given level ", HexNumber{*given},
                 answer == (*given & kLevelBits) ? L" (its flags left out)" : L" (no level from NONE to FULL: basic)",
                 L" and leaves the level unchanged");
    return answer;
}

INT HandlerChain::HandleMessage(UINT uiMessageType, MSIHANDLE hRecord) {
    return FanOut<INT>([&](UIHandler& handler) { return handler.HandleMessage(uiMessageType, hRecord); });
}

DWORD HandlerChain::Shutdown() {
    return FanOut<DWORD>([](UIHandler& handler) { return handler.Shutdown(); });
}

}  // namespace proxy
