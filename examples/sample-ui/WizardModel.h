#pragma once
// What the kit's handler and the window share, all on the window's thread:
// the state machine, the installation, the texts and the log; and, for the
// kit's thread too, the cancel the installer is still to hear of.

#include "Installation.h"
#include "Strings.h"
#include "TextTable.h"
#include "WizardFlow.h"
#include "WizardLog.h"

#include "uikit/UIKit.h"

#include <atomic>
#include <string>

namespace wizard {

struct WizardModel {
    WizardFlow flow;
    Installation installation;
    TextTable texts;
    WizardLog log;
    uikit::Session* session = nullptr;  // set before the window pumps messages
    // The cancel the user confirmed, until one message has carried it to the
    // installer: set by the window, taken by that message's answer on
    // whichever thread gives it (the kit answers reports on its own). It
    // mirrors the flow's CancelAsked, which only messages leave.
    std::atomic<bool> cancelToSend{false};

    // The text shown for one of Strings.h's: the package's, else the built-in one.
    const wchar_t* T(const wchar_t* builtIn) const { return texts(builtIn); }
    // The texts that name what the current path does.
    text::PathTexts PathTexts() const { return texts.Path(static_cast<std::size_t>(flow.path())); }
    // The answer to a report, given on the kit's thread as it arrives: the
    // confirmed cancel, once. The installation's end leaves nothing to cancel
    // (the flow finishes there), so it clears a cancel it overtook.
    uikit::Answer ReportAnswer(const uikit::Message& report) {
        if (report.kind == uikit::MessageKind::InstallEnd) {
            cancelToSend = false;
            return uikit::Answer::NotHandled;
        }
        return cancelToSend.exchange(false) ? uikit::Answer::Cancel : uikit::Answer::NotHandled;
    }
    std::wstring Product() const {
        return installation.productName().empty() ? T(text::kUnnamedProduct) : installation.productName();
    }
};

}  // namespace wizard
