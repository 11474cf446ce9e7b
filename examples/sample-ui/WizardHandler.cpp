#include "WizardHandler.h"

#include "ActionData.h"
#include "ControlIds.h"
#include "LevelFlags.h"
#include "MessagePrompt.h"
#include "Text.h"
#include "WineQuirks.h"

namespace wizard {

namespace {

std::wstring Field(const uikit::Message& message, std::size_t index) {
    return index < message.fields.size() ? message.fields[index] : std::wstring();
}

}  // namespace

uikit::HandshakeAnswer WizardHandler::OnInitialize(const uikit::InitializeCall& call) {
    model_.installation.Initialize(call);
    // The requests cannot be opened inside a callback: the window reads the
    // installation once this answer is on its way.
    window_.PostStart();
    // This program is the UI at every level, basic too: the installer shows
    // nothing of its own. Basic would add the installer's basic dialogs beside
    // the wizard's progress window.
    uikit::HandshakeAnswer answer = uikit::HandshakeAnswer::TakeOver(uikit::UILevel::None);
    // What a UI sequence runs before its first dialog, for the pages: the
    // older products, the searches, the costs and the migrated feature states.
    // Basic UI (LIMITUI's too) reads nothing of them. CORVELUI_NOPREPARE in the environment
    // leaves the ask out, for trying what an installer that does not prepare
    // gives (nothing is reported then either).
    if (model_.installation.uiLevel() != uikit::UILevel::Basic && !GetEnvironmentVariableW(L"CORVELUI_NOPREPARE", nullptr, 0))
        return std::move(answer).Prepare(uikit::HandshakeAnswer::PreparationBeforeFirstDialog());
    return answer;
}

bool WizardHandler::ConnectionEnded() const {
    return model_.session && WaitForSingleObject(static_cast<HANDLE>(model_.session->EndEvent()), 0) == WAIT_OBJECT_0;
}

void WizardHandler::UpdateProgress() { window_.progress().ShowPosition(progress_.Position(kProgressRange)); }

uikit::Answer WizardHandler::OnMessage(const uikit::Message& message) {
    using uikit::MessageKind;
    WizardFlow& flow = model_.flow;
    // The bar follows the tracker, which reads the progress messages (and the end) itself.
    progress_.OnMessage(message);
    if (message.kind == MessageKind::Progress || message.kind == MessageKind::ActionData ||
        message.kind == MessageKind::InstallEnd)
        UpdateProgress();
    switch (message.kind) {
    case MessageKind::ActionStart:
        actionTemplate_ = Field(message, 3);
        // The action's description, else its name.
        window_.progress().ShowAction(
            ReadableActionName(message.actionDescription.empty() ? message.actionName : message.actionDescription));
        break;
    case MessageKind::ActionData:
        window_.progress().ShowActionData(ActionDataText(message.text, message.fields, actionTemplate_));
        break;
    case MessageKind::InstallEnd:
        // Field 3: 1 when the installation succeeded, 0 when it failed or was cancelled.
        flow.EndInstall(Number(Field(message, 3)) == 1);
        // Success is claimed only for what the installer registered.
        if (flow.outcome() == Outcome::Succeeded) {
            model_.shortfall = model_.installation.CheckClaim(flow.path());
            if (!model_.shortfall.None()) flow.FallShort();
        }
        window_.Refresh();
        break;
    default:
        break;
    }
    // A report the kit has answered already (Main.cpp): the cancel it carried has been sent.
    if (message.answered) {
        if (*message.answered == uikit::Answer::Cancel) (void)flow.AnswerMessage();
        return *message.answered;
    }
    // The cancel the user confirmed (or the refusal) answers the first message after it.
    if (message.kind != MessageKind::InstallEnd) {
        if (const uikit::Answer stop = model_.TakeStop(message); stop != uikit::Answer::NotHandled) {
            (void)flow.AnswerMessage();
            return stop;
        }
    }
    if (!AsksUser(message) || flow.phase() == Phase::CancelSent) return uikit::Answer::NotHandled;
    if (model_.installation.flags().progressOnly) {
        // Progress only: no box may ask it. The message's own default answers, as Enter would.
        const uikit::Answer answer = DefaultAnswer(message.buttons, message.defaultButton);
        model_.log.Line(L"progress only, so no box: the question \"" + message.text + L"\" is answered with its default, " +
                        std::to_wstring(static_cast<int>(answer)));
        if (answer == uikit::Answer::Cancel || answer == uikit::Answer::Abort) flow.GiveUp();
        return answer;
    }
    wchar_t caption[512] = {};
    GetWindowTextW(window_.handle(), caption, 512);
    const uikit::Answer answer = AskUser(window_.handle(), message, caption);
    // A box the connection's end closed was answered by no one.
    if (ConnectionEnded()) return uikit::Answer::NotHandled;
    if (answer == uikit::Answer::Cancel || answer == uikit::Answer::Abort) flow.GiveUp();
    return answer;
}

std::uint32_t WizardHandler::OnShutdown() {
    model_.flow.Shutdown();
    window_.Refresh();
    // A compact run has no Finish page: the installer asked for a box that says how it went.
    if (model_.flow.compact() && model_.installation.flags().endDialog && model_.flow.outcome() != Outcome::Lost &&
        !ConnectionEnded())
        window_.ShowClosingBox();
    // The installer waits here for the user to read the result, as it waits
    // for any final dialog: a wait for a person, without a bound. It ends
    // too when the installer's process does: no one is left to wait.
    const HANDLE ended = model_.session ? static_cast<HANDLE>(model_.session->EndEvent()) : nullptr;
    while (model_.flow.phase() != Phase::Closed && model_.flow.phase() != Phase::Ended && !ConnectionEnded()) {
        MsgWaitForMultipleObjects(ended ? 1 : 0, &ended, FALSE, INFINITE, QS_ALLINPUT);
        window_.PumpWaiting();
    }
    return 0;
}

void WizardHandler::OnEnded(const std::optional<uikit::Error>& reason) {
    WizardFlow& flow = model_.flow;
    if (reason && flow.phase() != Phase::Closed && flow.phase() != Phase::Ended) {
        flow.Lose(reason->message, uikit::ExitCode(*reason));
        window_.ShowLost();
    }
    flow.EndConnection();
}

}  // namespace wizard
