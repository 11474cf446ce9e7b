#pragma once
// The kit's handler: the installer's calls on the UI connection. With a
// WindowThreadDispatcher every call runs on the window's thread, so it moves
// the state machine and updates the window directly, without locks.

#include "WizardModel.h"
#include "WizardWindow.h"

#include "uikit/UIKit.h"

namespace wizard {

class WizardHandler final : public uikit::Handler {
public:
    WizardHandler(WizardWindow& window, WizardModel& model) : window_(window), model_(model) {}

    uikit::HandshakeAnswer OnInitialize(const uikit::InitializeCall& call) override;
    uikit::Answer OnMessage(const uikit::Message& message) override;
    std::uint32_t OnShutdown() override;
    void OnEnded(const std::optional<uikit::Error>& reason) override;

private:
    void UpdateProgress();
    // The kit's end event is signalled: the installer has gone, or the connection broke.
    bool ConnectionEnded() const;

    WizardWindow& window_;
    WizardModel& model_;
    uikit::ProgressTracker progress_;
    std::wstring actionTemplate_;  // the running action's template for its data messages
};

}  // namespace wizard
