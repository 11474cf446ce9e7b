#include "entry/HandlerChain.h"

#include "common/DiagnosticLog.h"

namespace proxy {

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
    return FanOut<UINT>([&](UIHandler& handler) {
        return handler.Initialize(installHandle_, resourcePath_, pdwInternalUILevel);
    });
}

INT HandlerChain::HandleMessage(UINT uiMessageType, MSIHANDLE hRecord) {
    return FanOut<INT>([&](UIHandler& handler) { return handler.HandleMessage(uiMessageType, hRecord); });
}

DWORD HandlerChain::Shutdown() {
    return FanOut<DWORD>([](UIHandler& handler) { return handler.Shutdown(); });
}

}  // namespace proxy
