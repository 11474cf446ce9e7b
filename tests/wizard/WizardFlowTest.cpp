// The wizard's state machine: every move from every phase it applies to, the
// outcome each way through the installation ends in, and its exit code.

#include "WizardFlow.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

using wizard::ExitCodeOf;
using wizard::Outcome;
using wizard::Page;
using wizard::PageSet;
using wizard::Path;
using wizard::Phase;
using wizard::WizardFlow;

// A move of the table: what the window or the handler does to the machine.
using Move = std::function<void(WizardFlow&)>;
// WizardFlow is driven here by method calls alone, without a window or an installer. Play enters a
// new flow through Start or Refuse and applies a row's moves in order, and the table test compares
// the phase, page, outcome and path it ends in. The moves drop what the methods return, so a
// separate test checks those results. The remaining tests cover when Back and Cancel are offered,
// the exit codes, and what a lost run still knows of its end.
const Move kNext = [](WizardFlow& flow) { (void)flow.Next(); };
// Going back to the maintenance page also sets the path back to Maintenance, so the choice has to
// be made again. On the first page shown, and once the installation has begun, the move does
// nothing.
const Move kBack = [](WizardFlow& flow) { (void)flow.Back(); };
// Confirming only records the wish: the page becomes Progress and the phase CancelAsked. The
// cancel reaches the installer with the answer to its next message. If an installation under way
// succeeds before such a message comes, the outcome is Succeeded, as if nobody had cancelled.
const Move kCancel = [](WizardFlow& flow) { (void)flow.ConfirmCancel(); };
// This takes a cancel that was asked for and moves CancelAsked to CancelSent. Without one, or when
// it was already taken, the phase stays as it is.
const Move kAnswer = [](WizardFlow& flow) { (void)flow.AnswerMessage(); };
// Giving up leaves the phase alone and shows only in how a later failure is read: Cancelled
// instead of Failed. If the installer gets past the question and succeeds, the outcome is still
// Succeeded.
const Move kGiveUp = [](WizardFlow& flow) { flow.GiveUp(); };
// What a reported success amounts to depends on the moves before it. While installing it is
// Succeeded, after a cancel sent during the installation NotStopped, and after a cancel sent
// before it CancelledBeforeInstall. While the user is still choosing it is ignored.
const Move kSucceeded = [](WizardFlow& flow) { flow.EndInstall(true); };
// A failure is Failed in a plain installation and Cancelled once a cancel was sent or a question
// given up on.
const Move kFailed = [](WizardFlow& flow) { flow.EndInstall(false); };
// A shutdown supplies an outcome only where none was reported: an installation with no end becomes
// Unknown, and one that succeeded stays Succeeded.
const Move kShutdown = [](WizardFlow& flow) { flow.Shutdown(); };
// Closing alone leads to Closed. Ended needs both this and the end of the connection, and they may
// come in either order.
const Move kClose = [](WizardFlow& flow) { flow.Close(); };
const Move kEnd = [](WizardFlow& flow) { flow.EndConnection(); };
// A loss replaces even a success that Finish already shows, but no longer counts once the wizard
// is closed. The 6 is kept as the run's exit code.
const Move kLose = [](WizardFlow& flow) { flow.Lose(L"the pipe broke", 6); };
// This turns Succeeded into NotDone and nothing else: failures, ignored cancels and runs still
// choosing stay as they are. It works after closing too, since a compact run is already Closed
// when its success is reported.
const Move kFallShort = [](WizardFlow& flow) { flow.FallShort(); };
// As a move this comes after Start, where a refusal has no effect any more. A run that is really
// refused gets Refuse in place of Start, through the refused flag below.
const Move kRefuse = [](WizardFlow& flow) { flow.Refuse(L"A newer version is installed.", false); };
// The path is captured by value because the move runs later, in Play, after this call has
// returned. A choice the package leaves out is ignored, and the path stays Maintenance.
Move Choose(Path path) {
    return [path](WizardFlow& flow) { flow.Choose(path); };
}

// How a row's flow begins. The defaults describe a full-size new install, so a row can write {}
// for it and name only what differs.
struct Start {
    Path path = Path::Install;
    // With the default set, Next from Welcome lands on Folder: the License page has to be switched
    // on, while the Folder page is there unless switched off.
    PageSet pages{};
    // A compact run skips the pages and is Installing right after Start. It also closes by itself
    // at its end, except after a loss, when it stays on Finish.
    bool compact = false;
    bool refused = false;  // a launch condition is false: Refuse instead of Start
};

// One row: a beginning, the moves in order, and the four values expected afterwards. The path is
// among them because it can change on the way: a maintenance run that offers Repair first ends up
// on Repair through Next alone.
struct Case {
    const char* name;
    Start start;
    std::vector<Move> moves;
    Phase phase;
    Page page;
    Outcome outcome;
    Path path;
};

// For a refused start only the compact flag is passed on. The row's path and pages are not used,
// and the flow reports Install as its path.
WizardFlow Play(const Case& c) {
    WizardFlow flow;
    if (c.start.refused) flow.Refuse(L"A newer version is installed.", c.start.compact);
    else flow.Start(c.start.path, c.start.pages, c.start.compact);
    for (const Move& move : c.moves) move(flow);
    return flow;
}

TEST(WizardFlow, EveryMoveEndsInTheStateTheTableSays) {
    const PageSet all{true, true, true, true};
    // With all optional pages off, Welcome is followed directly by Ready. Two kNext moves
    // therefore start the installation, which is how many rows below reach it.
    const PageSet bare{false, false, false, false};
    // This keeps the default pages and sets only which of Change, Repair and Remove the
    // maintenance page may offer.
    const auto choices = [](bool change, bool repair, bool remove) {
        PageSet pages;
        pages.choices = {change, repair, remove};
        return pages;
    };
    // The number of choices left decides the first page. With two, the maintenance page shows and
    // Next without a choice takes the first one left, here Repair. With one, that page is skipped:
    // the flow starts on Features for Change and on Ready for Repair or Remove, and Back does not
    // leave it. With none, the page shows but Next goes nowhere.
    const PageSet noChange = choices(false, true, true), onlyChange = choices(true, false, false),
                  onlyRepair = choices(false, true, false), onlyRemove = choices(false, false, true),
                  noChoice = choices(false, false, false);
    // Reading a row: {Path::Install, bare} with {kNext, kNext, kCancel, kAnswer, kSucceeded} goes
    // from Welcome to Ready, begins the installation, asks for the cancel, sends it, and then
    // hears of a success. The installer went on regardless, so the row expects Finished on the
    // Finish page with NotStopped. Dropping kAnswer from the same row would make it Succeeded.
    const Case cases[] = {
        {"a new install starts on Welcome", {}, {}, Phase::Choosing, Page::Welcome, Outcome::None, Path::Install},
        {"Next walks the install's pages", {Path::Install, all}, {kNext, kNext, kNext}, Phase::Choosing, Page::Features,
         Outcome::None, Path::Install},
        {"the License page shows only with a license", {}, {kNext}, Phase::Choosing, Page::Folder, Outcome::None,
         Path::Install},
        {"pages the package leaves out are skipped", {Path::Install, bare}, {kNext}, Phase::Choosing, Page::Ready,
         Outcome::None, Path::Install},
        {"Back goes to the page before", {Path::Install, all}, {kNext, kNext, kBack}, Phase::Choosing, Page::License,
         Outcome::None, Path::Install},
        {"Back on the first page stays", {}, {kBack}, Phase::Choosing, Page::Welcome, Outcome::None, Path::Install},
        {"Next on Ready begins the installation", {Path::Install, bare}, {kNext, kNext}, Phase::Installing,
         Page::Progress, Outcome::None, Path::Install},
        {"Next while installing does nothing", {Path::Install, bare}, {kNext, kNext, kNext}, Phase::Installing,
         Page::Progress, Outcome::None, Path::Install},
        {"Back while installing does nothing", {Path::Install, bare}, {kNext, kNext, kBack}, Phase::Installing,
         Page::Progress, Outcome::None, Path::Install},
        {"maintenance starts on its choice", {Path::Maintenance}, {}, Phase::Choosing, Page::Maintenance,
         Outcome::None, Path::Maintenance},
        {"Change goes on to the features", {Path::Maintenance}, {Choose(Path::Change), kNext}, Phase::Choosing,
         Page::Features, Outcome::None, Path::Change},
        {"Repair goes on to its confirmation", {Path::Maintenance}, {Choose(Path::Repair), kNext}, Phase::Choosing,
         Page::Ready, Outcome::None, Path::Repair},
        {"Back to the choice undoes it", {Path::Maintenance}, {Choose(Path::Remove), kNext, kBack}, Phase::Choosing,
         Page::Maintenance, Outcome::None, Path::Maintenance},
        // The package's ARPNO... properties leave choices out of the maintenance page.
        {"a choice left out is not taken", {Path::Maintenance, noChange}, {Choose(Path::Change), kNext},
         Phase::Choosing, Page::Maintenance, Outcome::None, Path::Maintenance},
        {"a choice left is taken", {Path::Maintenance, noChange}, {Choose(Path::Remove), kNext}, Phase::Choosing,
         Page::Ready, Outcome::None, Path::Remove},
        {"the first choice left is the one offered first", {Path::Maintenance, noChange}, {kNext}, Phase::Choosing,
         Page::Ready, Outcome::None, Path::Repair},
        {"repair alone shows its confirmation only", {Path::Maintenance, onlyRepair}, {kBack}, Phase::Choosing,
         Page::Ready, Outcome::None, Path::Repair},
        {"removal alone shows its confirmation only", {Path::Maintenance, onlyRemove}, {}, Phase::Choosing,
         Page::Ready, Outcome::None, Path::Remove},
        {"change alone starts on the features", {Path::Maintenance, onlyChange}, {kBack}, Phase::Choosing,
         Page::Features, Outcome::None, Path::Change},
        {"change alone goes on to its confirmation", {Path::Maintenance, onlyChange}, {kNext, kBack}, Phase::Choosing,
         Page::Features, Outcome::None, Path::Change},
        {"repair alone begins from its confirmation", {Path::Maintenance, onlyRepair}, {kNext}, Phase::Installing,
         Page::Progress, Outcome::None, Path::Repair},
        {"no choice left: the page offers nothing to take", {Path::Maintenance, noChoice}, {kNext}, Phase::Choosing,
         Page::Maintenance, Outcome::None, Path::Maintenance},
        {"no choice left: only Cancel leaves", {Path::Maintenance, noChoice}, {kNext, kCancel, kAnswer}, Phase::CancelSent,
         Page::Progress, Outcome::None, Path::Maintenance},
        {"a removal the command line asked for shows its confirmation only", {Path::Remove}, {kBack}, Phase::Choosing,
         Page::Ready, Outcome::None, Path::Remove},
        {"an upgrade has the install's pages", {Path::Upgrade, bare}, {kNext}, Phase::Choosing, Page::Ready,
         Outcome::None, Path::Upgrade},
        {"a compact run installs at once", {Path::Install, {}, true}, {}, Phase::Installing, Page::Progress,
         Outcome::None, Path::Install},

        {"success shows Finish", {Path::Install, bare}, {kNext, kNext, kSucceeded}, Phase::Finished, Page::Finish,
         Outcome::Succeeded, Path::Install},
        {"a failure shows Finish", {Path::Install, bare}, {kNext, kNext, kFailed}, Phase::Finished, Page::Finish,
         Outcome::Failed, Path::Install},
        {"an end before the installation began changes nothing", {}, {kSucceeded}, Phase::Choosing, Page::Welcome,
         Outcome::None, Path::Install},
        {"a failure after giving up on a question is a cancellation", {Path::Install, bare},
         {kNext, kNext, kGiveUp, kFailed}, Phase::Finished, Page::Finish, Outcome::Cancelled, Path::Install},
        {"giving up on a question the installer retries past is still a success", {Path::Install, bare},
         {kNext, kNext, kGiveUp, kSucceeded}, Phase::Finished, Page::Finish, Outcome::Succeeded, Path::Install},

        {"Cancel on a page moves to progress, asked", {}, {kCancel}, Phase::CancelAsked, Page::Progress,
         Outcome::None, Path::Install},
        {"the next message takes the cancel", {}, {kCancel, kAnswer}, Phase::CancelSent, Page::Progress,
         Outcome::None, Path::Install},
        {"a second message does not take it again", {}, {kCancel, kAnswer, kAnswer}, Phase::CancelSent,
         Page::Progress, Outcome::None, Path::Install},
        {"a cancel twice is one", {}, {kCancel, kCancel}, Phase::CancelAsked, Page::Progress, Outcome::None,
         Path::Install},
        {"no message is answered Cancel unasked", {}, {kAnswer}, Phase::Choosing, Page::Welcome, Outcome::None,
         Path::Install},
        {"cancelled before anything began, the installer ignored it", {}, {kCancel, kAnswer, kSucceeded},
         Phase::Finished, Page::Finish, Outcome::CancelledBeforeInstall, Path::Install},
        {"cancelled before anything began, the installer stopped", {}, {kCancel, kAnswer, kFailed}, Phase::Finished,
         Page::Finish, Outcome::Cancelled, Path::Install},
        {"cancelled while installing, the installer stopped", {Path::Install, bare},
         {kNext, kNext, kCancel, kAnswer, kFailed}, Phase::Finished, Page::Finish, Outcome::Cancelled, Path::Install},
        {"cancelled while installing, the installer went on", {Path::Install, bare},
         {kNext, kNext, kCancel, kAnswer, kSucceeded}, Phase::Finished, Page::Finish, Outcome::NotStopped,
         Path::Install},
        {"a cancel the installer had no message to take is no cancel", {Path::Install, bare},
         {kNext, kNext, kCancel, kSucceeded}, Phase::Finished, Page::Finish, Outcome::Succeeded, Path::Install},
        {"Cancel on Finish does nothing", {Path::Install, bare}, {kNext, kNext, kSucceeded, kCancel}, Phase::Finished,
         Page::Finish, Outcome::Succeeded, Path::Install},

        {"a shutdown without an end shows it", {Path::Install, bare}, {kNext, kNext, kShutdown}, Phase::Finished,
         Page::Finish, Outcome::Unknown, Path::Install},
        {"a shutdown after the end keeps the outcome", {Path::Install, bare}, {kNext, kNext, kSucceeded, kShutdown},
         Phase::Finished, Page::Finish, Outcome::Succeeded, Path::Install},
        {"Next on Finish closes", {Path::Install, bare}, {kNext, kNext, kSucceeded, kNext}, Phase::Closed,
         Page::Finish, Outcome::Succeeded, Path::Install},
        {"closed, then the connection ends", {Path::Install, bare}, {kNext, kNext, kSucceeded, kClose, kEnd},
         Phase::Ended, Page::Finish, Outcome::Succeeded, Path::Install},
        {"a compact run closes at its end", {Path::Install, {}, true}, {kSucceeded}, Phase::Closed, Page::Finish,
         Outcome::Succeeded, Path::Install},
        {"a compact run closes at a shutdown", {Path::Install, {}, true}, {kShutdown}, Phase::Closed, Page::Finish,
         Outcome::Unknown, Path::Install},

        {"the installer lost on a page", {}, {kLose}, Phase::Finished, Page::Finish, Outcome::Lost, Path::Install},
        {"lost after success: the loss shows", {Path::Install, bare}, {kNext, kNext, kSucceeded, kLose},
         Phase::Finished, Page::Finish, Outcome::Lost, Path::Install},
        {"lost after closing changes nothing", {Path::Install, bare}, {kNext, kNext, kSucceeded, kClose, kLose},
         Phase::Closed, Page::Finish, Outcome::Succeeded, Path::Install},
        {"lost and ended, then closed: the run is over", {}, {kLose, kEnd, kClose}, Phase::Ended, Page::Finish,
         Outcome::Lost, Path::Install},
        {"a lost compact run stays open to say so", {Path::Install, {}, true}, {kLose}, Phase::Finished,
         Page::Finish, Outcome::Lost, Path::Install},
        {"nothing moves a page after the loss", {}, {kLose, kBack, kCancel}, Phase::Finished, Page::Finish,
         Outcome::Lost, Path::Install},

        {"a success the registration does not bear out is not done", {Path::Install, bare},
         {kNext, kNext, kSucceeded, kFallShort}, Phase::Finished, Page::Finish, Outcome::NotDone, Path::Install},
        {"so in a compact run", {Path::Install, {}, true}, {kSucceeded, kFallShort}, Phase::Closed, Page::Finish,
         Outcome::NotDone, Path::Install},
        {"a removal's", {Path::Remove}, {kNext, kSucceeded, kFallShort}, Phase::Finished, Page::Finish,
         Outcome::NotDone, Path::Remove},
        {"a failure is no success to fall short of", {Path::Install, bare}, {kNext, kNext, kFailed, kFallShort},
         Phase::Finished, Page::Finish, Outcome::Failed, Path::Install},
        {"nor a cancel the installer ignored", {}, {kCancel, kAnswer, kSucceeded, kFallShort}, Phase::Finished,
         Page::Finish, Outcome::CancelledBeforeInstall, Path::Install},
        {"nor a run still choosing", {}, {kFallShort}, Phase::Choosing, Page::Welcome, Outcome::None, Path::Install},

        {"a false launch condition ends the run before any choice", {Path::Install, {}, false, true}, {},
         Phase::Finished, Page::Finish, Outcome::Refused, Path::Install},
        {"in a compact run it closes at once", {Path::Install, {}, true, true}, {}, Phase::Closed, Page::Finish,
         Outcome::Refused, Path::Install},
        {"nothing the installer then does changes the refusal", {Path::Install, {}, false, true},
         {kAnswer, kFailed, kShutdown, kBack, kCancel}, Phase::Finished, Page::Finish, Outcome::Refused,
         Path::Install},
        {"Next on its Finish page closes", {Path::Install, {}, false, true}, {kNext}, Phase::Closed, Page::Finish,
         Outcome::Refused, Path::Install},
        {"a refusal once the pages show changes nothing", {}, {kRefuse}, Phase::Choosing, Page::Welcome,
         Outcome::None, Path::Install},
    };
    for (const Case& c : cases) {
        // Every row plays on a flow of its own, so the rows can be moved, added or removed without
        // affecting each other.
        const WizardFlow flow = Play(c);
        EXPECT_EQ(flow.phase(), c.phase) << c.name;
        EXPECT_EQ(flow.page(), c.page) << c.name;
        EXPECT_EQ(flow.outcome(), c.outcome) << c.name;
        EXPECT_EQ(flow.path(), c.path) << c.name;
    }
}

TEST(WizardFlow, TheMovesSayWhatTheirCallerMustDo) {
    WizardFlow flow;
    flow.Start(Path::Maintenance, {}, false);
    // Next and Back return a flag their caller has to act on: Next when the installation begins,
    // Back when the features chosen must be undone. The table above cannot show either.
    flow.Choose(Path::Change);
    EXPECT_FALSE(flow.Next()) << "Maintenance to Features begins nothing";
    EXPECT_TRUE(flow.Back()) << "back from a change: its feature choices are to be undone";
    // A new choice is needed each time because Back has just put the path back to Maintenance.
    flow.Choose(Path::Repair);
    EXPECT_FALSE(flow.Next());
    EXPECT_FALSE(flow.Back()) << "back from a repair: nothing was chosen";
    flow.Choose(Path::Remove);
    EXPECT_FALSE(flow.Next());
    EXPECT_EQ(flow.page(), Page::Ready);
    // This is the one Next in the test that returns true. The earlier ones only turned a page.
    EXPECT_TRUE(flow.Next()) << "Next on Ready begins the installation";
    EXPECT_TRUE(flow.ConfirmCancel());
    // The installation had already begun on Ready, so this cancel is not one from before it. The
    // same question after a cancel on Welcome would be about a run that had changed nothing yet.
    EXPECT_FALSE(flow.CancelledBeforeInstall());
    EXPECT_FALSE(flow.ConfirmCancel()) << "a cancel already taken";
    // Only the first message after a confirmed cancel gets true, so the caller answers Cancel once
    // and handles later messages as usual.
    EXPECT_TRUE(flow.AnswerMessage());
    EXPECT_FALSE(flow.AnswerMessage());
}

TEST(WizardFlow, OnlyPagesBeforeTheFirstOffersBackAndOnlyARunningWizardCancel) {
    WizardFlow flow;
    EXPECT_FALSE(flow.CanCancel()) << "nothing to cancel before the installation is read";
    // One optional page is on, so the flow has a page between Welcome and Ready: the first Next
    // reaches it and the second reaches Ready.
    flow.Start(Path::Install, {false, true, false, false}, false);
    // Welcome is the first page and has nothing before it, though the run can already be
    // cancelled.
    EXPECT_FALSE(flow.CanGoBack());
    EXPECT_TRUE(flow.CanCancel());
    (void)flow.Next();
    EXPECT_TRUE(flow.CanGoBack());
    (void)flow.Next();
    EXPECT_EQ(flow.page(), Page::Ready);
    (void)flow.Next();
    EXPECT_FALSE(flow.CanGoBack()) << "no way back once the installation began";
    EXPECT_TRUE(flow.CanCancel());
    flow.EndInstall(true);
    // Once the end is reported there is nothing left to stop, so Cancel goes away together with
    // the running installation.
    EXPECT_FALSE(flow.CanCancel());
}

TEST(WizardFlow, TheExitCodeSaysHowTheRunEnded) {
    struct Case {
        Outcome outcome;
        int code;
    };
    // 1602 and 1603 are Windows Installer's codes for a cancel by the user and for a failed
    // installation. NotStopped gives 0 because the installation went through despite the cancel.
    // NotDone gives 1603 although the installer had reported success.
    const Case cases[] = {
        {Outcome::None, 0},       {Outcome::Succeeded, 0},    {Outcome::NotStopped, 0},
        {Outcome::CancelledBeforeInstall, 1602}, {Outcome::Cancelled, 1602}, {Outcome::Failed, 1603},
        {Outcome::Unknown, 1603}, {Outcome::Lost, 6}, {Outcome::NotDone, 1603}, {Outcome::Refused, 1603},
    };
    // The 6 passed in comes back only for Lost; the other outcomes have fixed codes and ignore it.
    for (const Case& c : cases) EXPECT_EQ(ExitCodeOf(c.outcome, 6), c.code) << static_cast<int>(c.outcome);

    WizardFlow flow;
    flow.Start(Path::Install, {}, false);
    // The flow is still on its first page here: a loss needs no installation under way to be
    // recorded with its reason and code.
    flow.Lose(L"the installer went away", 6);
    EXPECT_EQ(flow.ExitCode(), 6) << "the kit's code for the failure behind the loss";
    EXPECT_EQ(flow.lostReason(), L"the installer went away");

    WizardFlow refused;
    // Refuse is called on a new flow without Start, since a refused run has no pages to choose on.
    refused.Refuse(L"A newer version is installed.", false);
    EXPECT_EQ(refused.ExitCode(), 1603) << "a refused installation is a failed one";
    EXPECT_EQ(refused.refusal(), L"A newer version is installed.") << "the condition's text, for the Finish page";
}

// What the Finish page of a lost run can still say: the end the installer
// reported before it went away, if it reported one.
TEST(WizardFlow, ALossKeepsWhatTheInstallerReportedBeforeIt) {
    struct Case {
        const char* name;
        std::vector<Move> moves;
        // There are three answers: success, failure, and nullopt for an installer that went away
        // without reporting an end.
        std::optional<bool> reported;
    };
    // With no optional pages two Nexts begin the installation, so the ends reported in the rows
    // below count. Reported while still choosing, they would be ignored.
    const PageSet bare{false, false, false, false};
    const Case cases[] = {
        {"lost on a page: nothing reported", {kLose}, std::nullopt},
        {"lost while installing", {kNext, kNext, kLose}, std::nullopt},
        {"lost on Finish after success", {kNext, kNext, kSucceeded, kLose}, true},
        {"lost on Finish after a failure", {kNext, kNext, kFailed, kLose}, false},
        {"lost in the shutdown after a cancel", {kNext, kNext, kCancel, kAnswer, kFailed, kShutdown, kLose}, false},
    };
    for (const Case& c : cases) {
        WizardFlow flow;
        flow.Start(Path::Install, bare, false);
        for (const Move& move : c.moves) move(flow);
        // The outcome reads Lost in all rows, whatever came before, which is why the earlier
        // report has to be kept separately.
        EXPECT_EQ(flow.outcome(), Outcome::Lost) << c.name;
        EXPECT_EQ(flow.ExitCode(), 6) << c.name;
        // This is the installer's plain report, not the outcome drawn from it: in the cancelled
        // row EndInstall(false) would show as Cancelled, yet false is what is kept. Neither the
        // shutdown nor the loss after it may overwrite that.
        EXPECT_EQ(flow.reported(), c.reported) << c.name;
    }
}

}  // namespace
