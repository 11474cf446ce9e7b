#pragma once
// Runs the kit's callbacks on the thread that made this dispatcher: a GUI
// thread, so that callbacks may touch its windows. Callbacks run while that
// thread pumps messages (GetMessage, a dialog box, MsgWaitForMultipleObjects
// with QS_SENDMESSAGE); a thread that stops pumping holds the installer.

#include "uikit/Handler.h"

struct HWND__;  // the window handle's own type, as windows.h declares it

namespace uikit {

class WindowThreadDispatcher final : public Dispatcher {
public:
    // Make and destroy it on the GUI thread.
    WindowThreadDispatcher();
    ~WindowThreadDispatcher() override;
    WindowThreadDispatcher(const WindowThreadDispatcher&) = delete;
    WindowThreadDispatcher& operator=(const WindowThreadDispatcher&) = delete;

    void Run(const std::function<void()>& work) override;

private:
    HWND__* window_ = nullptr;
};

}  // namespace uikit
