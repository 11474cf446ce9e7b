/*
 * Tracks one wizard run as a phase and a page, both changed only through the moves here. Pages
 * derives the page order from the path and the package's page set, and Next and Back find the
 * current page in it and step by one. The installer's end then leads to Finish, which sets
 * outcome, page and phase together. The phase becomes Ended only after both Close and
 * EndConnection, in either order.
 */
#include "WizardFlow.h"

#include <algorithm>

namespace wizard {

int ExitCodeOf(Outcome outcome, int lostCode) {
    constexpr int kUserExit = 1602, kInstallFailure = 1603;
    switch (outcome) {
    case Outcome::CancelledBeforeInstall:
    case Outcome::Cancelled: return kUserExit;
    case Outcome::Failed:
    case Outcome::Unknown:
    case Outcome::NotDone:
    case Outcome::Refused: return kInstallFailure;
    case Outcome::Lost: return lostCode;
    default: return 0;
    }
}

std::vector<Page> WizardFlow::Pages() const {
    switch (path_) {
    case Path::Install:
    case Path::Upgrade: {
        std::vector<Page> pages{Page::Welcome};
        if (pages_.license) pages.push_back(Page::License);
        if (pages_.folder) pages.push_back(Page::Folder);
        if (pages_.features) pages.push_back(Page::Features);
        if (pages_.disk) pages.push_back(Page::Disk);
        pages.push_back(Page::Ready);
        return pages;
    }
    case Path::Maintenance: return {Page::Maintenance};
    case Path::Change:
        if (onlyChoice_) return {Page::Features, Page::Ready};
        return {Page::Maintenance, Page::Features, Page::Ready};
    default:
        // Repair or removal the command line asked for, or the only one left, needs only its confirmation.
        if (firstPath_ == path_ || onlyChoice_) return {Page::Ready};
        return {Page::Maintenance, Page::Ready};
    }
}

bool WizardFlow::CanGoBack() const {
    if (phase_ != Phase::Choosing) return false;
    const std::vector<Page> pages = Pages();
    return !pages.empty() && page_ != pages.front();
}

void WizardFlow::Start(Path first, PageSet pages, bool compact) {
    if (phase_ != Phase::Starting) return;
    firstPath_ = path_ = first;
    pages_ = pages;
    compact_ = compact;
    if (compact) {
        phase_ = Phase::Installing;
        page_ = Page::Progress;
        return;
    }
    phase_ = Phase::Choosing;
    if (first == Path::Maintenance) {
        if (const std::optional<Path> only = OnlyChoice(pages.choices)) {
            // path_ now differs from firstPath_, so onlyChoice_ is what tells Pages to leave the
            // maintenance page out.
            path_ = chosen_ = *only;
            onlyChoice_ = true;
        } else if (!Offers(chosen_)) {
            // chosen_ starts as Change; when the package leaves that out, the preselected choice
            // becomes Repair, or Remove without it.
            chosen_ = pages.choices.repair ? Path::Repair : Path::Remove;
        }
    }
    page_ = Pages().front();
}

bool WizardFlow::Offers(Path choice) const noexcept {
    switch (choice) {
    case Path::Change: return pages_.choices.change;
    case Path::Repair: return pages_.choices.repair;
    case Path::Remove: return pages_.choices.remove;
    default: return false;
    }
}

void WizardFlow::Refuse(std::wstring text, bool compact) {
    if (phase_ != Phase::Starting) return;
    refusal_ = std::move(text);
    // Set before Finish, which closes a compact run at once.
    compact_ = compact;
    Finish(Outcome::Refused);
}

bool WizardFlow::Next() {
    if (phase_ == Phase::Finished) {
        Close();
        return false;
    }
    if (phase_ != Phase::Choosing) return false;
    if (page_ == Page::Ready) {
        phase_ = Phase::Installing;
        page_ = Page::Progress;
        return true;
    }
    if (page_ == Page::Maintenance) {
        // A choice the package left out cannot be taken, whatever asked for it.
        if (!Offers(chosen_)) return false;
        // Set before Pages is read, so the step leads into the chosen path: Change goes on to
        // Features, Repair to Ready.
        path_ = chosen_;
    }
    const std::vector<Page> pages = Pages();
    const auto at = std::find(pages.begin(), pages.end(), page_);
    if (at != pages.end() && at + 1 != pages.end()) page_ = *(at + 1);
    return false;
}

bool WizardFlow::Back() {
    if (phase_ != Phase::Choosing) return false;
    const std::vector<Page> pages = Pages();
    const auto at = std::find(pages.begin(), pages.end(), page_);
    if (at == pages.end() || at == pages.begin()) return false;
    page_ = *(at - 1);
    if (page_ != Page::Maintenance) return false;
    // Back to the choice: what the path's pages chose is undone.
    const bool undo = path_ == Path::Change;
    // With the path reset, the next Next can take another choice. undo was read first because this
    // line would make it false.
    path_ = Path::Maintenance;
    return undo;
}

bool WizardFlow::ConfirmCancel() {
    if (!CanCancel()) return false;
    if (phase_ == Phase::Choosing) {
        // Kept apart from the phase, which is CancelAsked for both kinds of cancel; EndInstall
        // needs the difference.
        cancelledBeforeInstall_ = true;
        page_ = Page::Progress;
    }
    phase_ = Phase::CancelAsked;
    return true;
}

bool WizardFlow::AnswerMessage() {
    if (phase_ != Phase::CancelAsked) return false;
    // Only the first message after the confirmation gets the Cancel; later ones find CancelSent
    // and return false.
    phase_ = Phase::CancelSent;
    return true;
}

void WizardFlow::GiveUp() { gaveUp_ = true; }

void WizardFlow::EndInstall(bool succeeded) {
    if (phase_ != Phase::Installing && !Cancelling()) return;
    succeeded_ = succeeded;
    // A failure counts as cancelled only once a message was answered Cancel or the user gave up;
    // in CancelAsked alone it is still Failed.
    if (!succeeded) Finish(phase_ == Phase::CancelSent || gaveUp_ ? Outcome::Cancelled : Outcome::Failed);
    else if (cancelledBeforeInstall_) Finish(Outcome::CancelledBeforeInstall);
    else if (phase_ == Phase::CancelSent) Finish(Outcome::NotStopped);
    else Finish(Outcome::Succeeded);
}

// Looks at the outcome, not the phase, so it also works after a compact run has closed: the exit
// code goes from 0 to 1603.
void WizardFlow::FallShort() {
    if (outcome_ == Outcome::Succeeded) outcome_ = Outcome::NotDone;
}

void WizardFlow::Shutdown() {
    // An outcome already reached is kept; a late shutdown does not turn it into Unknown.
    if (phase_ == Phase::Finished || phase_ == Phase::Closed || phase_ == Phase::Ended) return;
    Finish(Outcome::Unknown);
}

void WizardFlow::Finish(Outcome outcome) {
    outcome_ = outcome;
    page_ = Page::Finish;
    phase_ = Phase::Finished;
    // Reduced and basic UI end without a page to close: the exit code tells the result.
    if (compact_ && outcome != Outcome::Lost) Close();
}

void WizardFlow::Close() {
    if (phase_ == Phase::Closed || phase_ == Phase::Ended) return;
    phase_ = connectionEnded_ ? Phase::Ended : Phase::Closed;
}

void WizardFlow::EndConnection() {
    connectionEnded_ = true;
    if (phase_ == Phase::Closed) phase_ = Phase::Ended;
}

void WizardFlow::Lose(std::wstring reason, int code) {
    // A finished run that is not yet closed is still overwritten, even a successful one. Finish is
    // not used, so a compact run stays on the Finish page until Close.
    if (phase_ == Phase::Closed || phase_ == Phase::Ended) return;
    lostReason_ = std::move(reason);
    lostCode_ = code;
    outcome_ = Outcome::Lost;
    page_ = Page::Finish;
    phase_ = Phase::Finished;
}

}  // namespace wizard
