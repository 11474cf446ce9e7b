#pragma once
// The wizard's one state machine: where the user is, what the installation
// is doing, and how the run ended. Every move is a method below and happens
// in WizardFlow.cpp only; a move that does not apply in the current phase
// changes nothing (a stray click or a late message cannot break the run).
// Plain C++ without Windows, so that it is also tested natively.
//
//   phase        move                  next phase
//   Starting     Start (full UI)       Choosing, on the path's first page; maintenance with one
//                                      choice left is that choice's path, without the maintenance page
//   Starting     Start (compact)       Installing (reduced and basic UI: no choices)
//   Starting     Refuse                Finished with Refused (a launch condition is false); Closed at once in a compact run
//   Choosing     Next                  Choosing, on the next page; Maintenance's Next takes the chosen path, if offered
//   Choosing     Next on Ready         Installing
//   Choosing     Back                  Choosing, on the page before; back to Maintenance undoes the choice
//   Choosing     ConfirmCancel         CancelAsked (the installation goes on doing nothing)
//   Installing   ConfirmCancel         CancelAsked
//   CancelAsked  AnswerMessage         CancelSent (that message is answered Cancel)
//   Installing,  EndInstall            Finished with the outcome; Closed at once in a compact run
//   CancelAsked,
//   CancelSent
//   any before   Shutdown              Finished (Unknown when no end came); Closed in a compact run
//   Finished
//   Finished     Close                 Closed; Ended when the connection has already ended
//   Closed       EndConnection         Ended: the program may end
//   not Closed   Lose                  Finished with Lost (the installer went away, or its requests failed)
//
// GiveUp (the user answered Cancel or Abort to one of the installer's
// questions) changes no phase; it makes a failure a cancellation. FallShort
// (what the installer registered afterwards is not what the path claims)
// changes no phase either; it makes a success NotDone.

#include "Activation.h"

#include <optional>
#include <string>
#include <vector>

namespace wizard {

enum class Page { Welcome, License, Maintenance, Folder, Features, Disk, Ready, Progress, Finish, Count };

enum class Phase { Starting, Choosing, Installing, CancelAsked, CancelSent, Finished, Closed, Ended };

// How the run ended, as the Finish page and the exit code tell it.
enum class Outcome {
    None,                    // not over yet
    Succeeded,               // the installer reported success, and registered what the path claims
    NotDone,                 // the installer reported success, but did not register what the path claims
    NotStopped,              // the user cancelled, but the installer went on and reported success
    CancelledBeforeInstall,  // the user cancelled before anything began
    Cancelled,               // the installation was cancelled while it ran
    Failed,                  // the installer reported a failure
    Unknown,                 // the installer ended without saying how the installation went
    Lost,                    // the installer went away, or its requests failed
    Refused,                 // a launch condition of the package is false: the installation may not begin
};

// How long the Finish page that says the installer went away stays before
// the wizard closes itself: time to read it, while no one waits for the wizard.
inline constexpr int kLostCloseSeconds = 30;

// The pages a package may leave out; the License page shows only with a
// license. Of the maintenance page's choices, those the package leaves;
// with only one left there is nothing to choose: the page is left out.
struct PageSet {
    bool license = false;
    bool folder = true;
    bool features = true;
    bool disk = true;
    MaintenanceChoices choices;
};

// The program's exit code for an outcome. lostCode is the kit's ExitCode of
// the failure behind Lost.
//   0     the installation succeeded (also when a cancel came too late), or nothing is over yet
//   1602  the user cancelled
//   1603  the installer reported a failure, or did not say how it went, or
//         did not do what it reported; a launch condition refused the installation
int ExitCodeOf(Outcome outcome, int lostCode);

class WizardFlow {
public:
    Phase phase() const noexcept { return phase_; }
    Page page() const noexcept { return page_; }
    Path path() const noexcept { return path_; }
    Path firstPath() const noexcept { return firstPath_; }
    Outcome outcome() const noexcept { return outcome_; }
    bool compact() const noexcept { return compact_; }
    // The product was on this computer when the run began.
    bool WasInstalled() const noexcept { return firstPath_ != Path::Install && firstPath_ != Path::Upgrade; }
    // The user's cancel was confirmed (asked or sent).
    bool Cancelling() const noexcept { return phase_ == Phase::CancelAsked || phase_ == Phase::CancelSent; }
    bool CancelledBeforeInstall() const noexcept { return cancelledBeforeInstall_; }
    bool CanGoBack() const;
    bool CanCancel() const noexcept { return phase_ == Phase::Choosing || phase_ == Phase::Installing; }
    // The pages of the current path, in order.
    std::vector<Page> Pages() const;
    // What the installer's end said: true for success; nothing when no end came.
    std::optional<bool> reported() const noexcept { return succeeded_; }
    // What Lose was told, for the Finish page.
    const std::wstring& lostReason() const noexcept { return lostReason_; }
    // What Refuse was told: the launch condition's text.
    const std::wstring& refusal() const noexcept { return refusal_; }
    int ExitCode() const { return ExitCodeOf(outcome_, lostCode_); }

    void Start(Path first, PageSet pages, bool compact);
    // A launch condition is false: the run ends before any choice, with its text.
    void Refuse(std::wstring text, bool compact);
    // Maintenance's choice, taken by the next Next.
    void Choose(Path path) noexcept { chosen_ = path; }
    // True when the installation is to begin (Next on Ready).
    bool Next();
    // The maintenance page offers this choice.
    bool Offers(Path choice) const noexcept;
    // True when the move leaves the feature choices of a change (they are to be undone).
    bool Back();
    // True when the cancel is taken; on a page before the installation the
    // installation is then to go on doing nothing.
    bool ConfirmCancel();
    // A message from the installer: true when it is to be answered Cancel.
    bool AnswerMessage();
    void GiveUp();
    void EndInstall(bool succeeded);
    void FallShort();
    void Shutdown();
    void Close();
    void EndConnection();
    void Lose(std::wstring reason, int code);

private:
    void Finish(Outcome outcome);

    Phase phase_ = Phase::Starting;
    Page page_ = Page::Welcome;
    Path firstPath_ = Path::Install;  // what the installation's properties said
    Path path_ = Path::Install;       // what the user chose from it
    Path chosen_ = Path::Change;
    PageSet pages_;
    bool compact_ = false;
    bool onlyChoice_ = false;  // maintenance had one choice left, taken at the start
    bool cancelledBeforeInstall_ = false;
    bool gaveUp_ = false;
    bool connectionEnded_ = false;
    std::optional<bool> succeeded_;
    Outcome outcome_ = Outcome::None;
    std::wstring lostReason_;
    std::wstring refusal_;
    int lostCode_ = 0;
};

}  // namespace wizard
