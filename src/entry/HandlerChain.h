#pragma once
// The process-wide ordered list of handlers; every installer call is fanned
// out to all of them in order and their answers are combined by bitwise OR.

#include "entry/UIHandler.h"

#include <memory>
#include <vector>

namespace proxy {

class HandlerChain {
public:
    HandlerChain(MSIHANDLE installHandle, LPCWSTR resourcePath) noexcept
        : installHandle_(installHandle), resourcePath_(resourcePath) {}
    HandlerChain(const HandlerChain&) = delete;
    HandlerChain& operator=(const HandlerChain&) = delete;
    // Handlers are destroyed in chain order, after every Shutdown has run.
    ~HandlerChain();

    MSIHANDLE InstallHandle() const noexcept { return installHandle_; }
    // The installer's own pointer: the chain does not copy the text.
    LPCWSTR ResourcePath() const noexcept { return resourcePath_; }
    std::size_t Count() const noexcept { return handlers_.size(); }

    // Takes ownership; a null handler is dropped.
    void Append(std::unique_ptr<UIHandler> handler);

    UINT Initialize(LPDWORD pdwInternalUILevel);
    INT HandleMessage(UINT uiMessageType, MSIHANDLE hRecord);
    DWORD Shutdown();

private:
    template <typename Result, typename Call>
    Result FanOut(Call call);

    MSIHANDLE installHandle_;
    LPCWSTR resourcePath_;
    std::vector<std::unique_ptr<UIHandler>> handlers_;
};

}  // namespace proxy
