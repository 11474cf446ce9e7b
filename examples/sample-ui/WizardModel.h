#pragma once
// What the kit's handler and the window share, all on the window's thread:
// the state machine, the installation, the texts and the log; and, for the
// kit's thread too, the stop (a cancel, or a refusal) the installer is still
// to hear of.

#include "Installation.h"
#include "SizeText.h"
#include "Strings.h"
#include "TextTable.h"
#include "WizardFlow.h"
#include "WizardLog.h"

#include "uikit/UIKit.h"

#include <atomic>
#include <string>

namespace wizard {

struct WizardModel {
    WizardLog log;
    WizardFlow flow;
    Installation installation{log};
    TextTable texts;
    uikit::Session* session = nullptr;  // set before the window pumps messages
    // What did not happen of what the path claims, once the installer reported success.
    Shortfall shortfall;
    // What the installer's first message after it is answered, until one
    // message has carried it: Cancel for the cancel the user confirmed (it
    // mirrors the flow's CancelAsked, which only messages leave), Abort when
    // a launch condition refused the installation, which is to fail. Set by
    // the window, taken by that message's answer on whichever thread gives
    // it (the kit answers reports on its own).
    std::atomic<uikit::Answer> stopToSend{uikit::Answer::NotHandled};

    // The text shown for one of Strings.h's: the package's, else the built-in one.
    const wchar_t* T(const wchar_t* builtIn) const { return texts(builtIn); }
    // The texts that name what the current path does.
    text::PathTexts PathTexts() const { return texts.Path(static_cast<std::size_t>(flow.path())); }
    // The answer to a report, given on the kit's thread as it arrives: the
    // stop, once. The installation's end leaves nothing to stop (the flow
    // finishes there), so it clears a stop it overtook.
    uikit::Answer ReportAnswer(const uikit::Message& report) {
        if (report.kind == uikit::MessageKind::InstallEnd) {
            stopToSend = uikit::Answer::NotHandled;
            return uikit::Answer::NotHandled;
        }
        return TakeStop(report);
    }
    // The stop, once, for a message of the installation. The start-up's
    // dialog message (PrepareDlg), which may come while the requests are
    // served, is not one: the installer never hears its answer.
    uikit::Answer TakeStop(const uikit::Message& message) {
        if (message.kind == uikit::MessageKind::ShowDialog) return uikit::Answer::NotHandled;
        return stopToSend.exchange(uikit::Answer::NotHandled);
    }
    // A size in the words of the wizard's texts.
    std::wstring Size(std::int64_t bytes) const {
        return SizeText(bytes, {T(text::kSizeUnderKb), T(text::kSizeKb), T(text::kSizeMb), T(text::kSizeGb),
                                T(text::kDecimalSeparator)});
    }
    std::wstring Product() const {
        return installation.productName().empty() ? T(text::kUnnamedProduct) : installation.productName();
    }
};

}  // namespace wizard
