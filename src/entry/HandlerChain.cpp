#include "entry/HandlerChain.h"

#include <new>

namespace proxy {

HandlerChain::~HandlerChain() {
    // Handlers are destroyed in chain order, after every Shutdown has run.
    Node* node = first_;
    while (node) {
        Node* next = node->next;
        delete node;
        node = next;
    }
}

void HandlerChain::Append(std::unique_ptr<UIHandler> handler) noexcept {
    if (!handler) return;
    Node* node = new (std::nothrow) Node;
    if (!node) return;
    node->handler = std::move(handler);
    node->previous = last_;
    if (last_)
        last_->next = node;
    else
        first_ = node;
    last_ = node;
    ++count_;
}

template <typename Result, typename Call>
Result HandlerChain::FanOut(Call call) {
    // Every handler sees every call; no answer is interpreted or stops the loop.
    // A handler that raises instead of answering adds nothing (0, the answer of
    // a handler whose program could not start) and the next one still runs.
    Result combined = 0;
    Node* node = first_;
    for (DWORD i = 0; i < count_ && node; ++i, node = node->next) {
        try {
            combined |= call(*node->handler);
        } catch (...) {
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
