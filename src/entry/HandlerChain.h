#pragma once
// The process-wide ordered list of handlers; every installer call is fanned
// out to all of them in order and their answers are combined by bitwise OR.

#include "entry/UIHandler.h"

#include <memory>

namespace proxy {

class HandlerChain {
public:
    HandlerChain(MSIHANDLE installHandle, LPCWSTR resourcePath) noexcept
        : installHandle_(installHandle), resourcePath_(resourcePath) {}
    HandlerChain(const HandlerChain&) = delete;
    HandlerChain& operator=(const HandlerChain&) = delete;
    ~HandlerChain();

    MSIHANDLE InstallHandle() const noexcept { return installHandle_; }
    // The installer's own pointer: the chain does not copy the text.
    LPCWSTR ResourcePath() const noexcept { return resourcePath_; }
    DWORD Count() const noexcept { return count_; }

    // Takes ownership; a handler that cannot be appended is destroyed.
    void Append(std::unique_ptr<UIHandler> handler) noexcept;

    UINT Initialize(LPDWORD pdwInternalUILevel);
    INT HandleMessage(UINT uiMessageType, MSIHANDLE hRecord);
    DWORD Shutdown();

private:
    struct Node {
        std::unique_ptr<UIHandler> handler;
        Node* next = nullptr;
        Node* previous = nullptr;
    };

    template <typename Result, typename Call>
    Result FanOut(Call call);

    MSIHANDLE installHandle_;
    LPCWSTR resourcePath_;
    Node* first_ = nullptr;
    Node* last_ = nullptr;
    DWORD count_ = 0;
};

}  // namespace proxy
