#pragma once
// The process-wide ordered list of handlers; every installer call is fanned
// out to all of them in order and their answers are combined by bitwise OR,
// except InitializeEmbeddedUI's when no handler can be the UI.

#include "entry/UIHandler.h"

#include <memory>
#include <vector>

namespace proxy {

// InitializeEmbeddedUI's answer "not initialised: go on with your own UI at
// this level", for the level the installer gave (null: none given). The
// documented answers of that kind are the plain levels NONE to FULL, so the
// flags above them (HIDECANCEL, PROGRESSONLY, ENDDIALOG, SOURCERESONLY) are
// left out; any other level, or none, answers BASIC, which shows progress
// and errors and asks nothing: never 0, which would claim a UI.
UINT OwnUIAnswer(const DWORD* givenLevel) noexcept;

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

    // The combined answer while a handler can be the UI. When none can (a UI
    // program that failed, no library that takes messages, no handler at
    // all), OwnUIAnswer of the given level, and the level as it was given.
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
