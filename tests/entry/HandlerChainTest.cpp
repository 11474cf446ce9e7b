// The chain's fan-out with handlers that record what they are asked, one of
// which raises instead of answering, and its answer when none can be the UI.

#include "entry/HandlerChain.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace {

class RecordingHandler final : public proxy::UIHandler {
public:
    // answer < 0 means: raise instead of answering. storesLevel: Initialize
    // writes it through the level pointer.
    RecordingHandler(std::string name, int answer, std::vector<std::string>& heard,
                     proxy::UIRole role = proxy::UIRole::Program, std::optional<DWORD> storesLevel = std::nullopt)
        : name_(std::move(name)), answer_(answer), heard_(heard), role_(role), storesLevel_(storesLevel) {}
    ~RecordingHandler() override { heard_.push_back(name_ + " destroyed"); }

    UINT Initialize(MSIHANDLE install, LPCWSTR path, LPDWORD level) override {
        heard_.push_back(name_ + " init " + std::to_string(install) + " " + (path == kPath ? "path" : "other") +
                         " " + (level == &kLevel ? "level" : "other"));
        if (storesLevel_ && level) *level = *storesLevel_;
        return static_cast<UINT>(Answer());
    }
    INT HandleMessage(UINT type, MSIHANDLE record) override {
        heard_.push_back(name_ + " message " + std::to_string(type) + " " + std::to_string(record));
        return Answer();
    }
    DWORD Shutdown() override {
        heard_.push_back(name_ + " shutdown");
        return static_cast<DWORD>(Answer());
    }
    proxy::UIRole Role() const noexcept override { return role_; }

    static inline const wchar_t kPath[] = L"C:\\resources";
    static inline DWORD kLevel = 5;

private:
    int Answer() const {
        if (answer_ < 0) throw std::runtime_error("handler failure");
        return answer_;
    }
    std::string name_;
    int answer_;
    std::vector<std::string>& heard_;
    proxy::UIRole role_;
    std::optional<DWORD> storesLevel_;
};

}  // namespace

TEST(HandlerChain, AHandlerThatRaisesAddsNothingAndTheOthersStillRun) {
    // Declared outside the inner scope so that it is still there when the chain's handlers record
    // their destruction.
    std::vector<std::string> heard;
    {
        proxy::HandlerChain chain(42, RecordingHandler::kPath);
        chain.Append(std::make_unique<RecordingHandler>("a", 1, heard));
        chain.Append(std::make_unique<RecordingHandler>("b", -1, heard));
        chain.Append(std::make_unique<RecordingHandler>("c", 4, heard));
        EXPECT_EQ(3u, chain.Count());

        // The 1 from "a" and the 4 from "c" give 5; "b" raises and contributes nothing.
        EXPECT_EQ(5u, chain.Initialize(&RecordingHandler::kLevel));
        EXPECT_EQ(5, chain.HandleMessage(7, 9));
        EXPECT_EQ(5u, chain.Shutdown());
        EXPECT_THAT(heard, ElementsAre("a init 42 path level", "b init 42 path level", "c init 42 path level",
                                       "a message 7 9", "b message 7 9", "c message 7 9", "a shutdown",
                                       "b shutdown", "c shutdown"));
        // Leaves only the destructor entries for the last check.
        heard.clear();
    }
    // The chain owns its handlers and destroys them in chain order.
    EXPECT_THAT(heard, ElementsAre("a destroyed", "b destroyed", "c destroyed"));
}

// With no handler that can be the UI, the installer is told "not initialised,
// go on with your own UI at the level you gave", whatever the handlers
// answered or stored; with one that can, the combined answer stands.
TEST(HandlerChain, AnswersTheGivenLevelWhenNoHandlerCanBeTheUI) {
    using proxy::UIRole;
    struct Case {
        const char* what;
        std::vector<UIRole> roles;  // each handler answers 0x10 and stores level 2
        std::optional<DWORD> given;  // none: no level pointer
        UINT answer;
        std::optional<DWORD> levelAfter;
    };
    constexpr DWORD kHideCancel = 0x20, kProgressOnly = 0x40, kEndDialog = 0x80, kSourceResOnly = 0x100;
    const Case cases[] = {
        {"no handler", {}, 5, 5, 5},
        {"full", {UIRole::None}, 5, 5, 5},
        {"reduced, two handlers that are no UI", {UIRole::None, UIRole::None}, 4, 4, 4},
        {"basic", {UIRole::None}, 3, 3, 3},
        {"none", {UIRole::None}, 2, 2, 2},
        // The documented answers are the plain levels: the flags are left out.
        {"basic with HIDECANCEL (/qb!)", {UIRole::None}, 3 | kHideCancel, 3, 3 | kHideCancel},
        {"basic with PROGRESSONLY and HIDECANCEL", {UIRole::None}, 3 | kProgressOnly | kHideCancel, 3,
         3 | kProgressOnly | kHideCancel},
        {"full with ENDDIALOG", {UIRole::None}, 5 | kEndDialog, 5, 5 | kEndDialog},
        {"none with SOURCERESONLY", {UIRole::None}, 2 | kSourceResOnly, 2, 2 | kSourceResOnly},
        // No level of the four to give back: basic, never 0.
        {"default", {UIRole::None}, 1, 3, 1},
        {"no change", {UIRole::None}, 0, 3, 0},
        {"a level beyond full", {UIRole::None}, 6, 3, 6},
        {"no level pointer", {UIRole::None}, std::nullopt, 3, std::nullopt},
        // One handler that can be the UI: the answers are combined.
        {"a library beside a program that is no UI", {UIRole::InProcessLibrary, UIRole::None}, 5, 0x10, 2},
        {"a program that is no UI before a library", {UIRole::None, UIRole::InProcessLibrary}, 5 | kHideCancel, 0x10,
         2},
        {"the program answered", {UIRole::Program}, 5, 0x10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> heard;
        proxy::HandlerChain chain(42, RecordingHandler::kPath);
        for (std::size_t i = 0; i < c.roles.size(); ++i)
            chain.Append(std::make_unique<RecordingHandler>("h" + std::to_string(i), 0x10, heard, c.roles[i], 2));
        DWORD level = c.given.value_or(0);
        EXPECT_EQ(c.answer, chain.Initialize(c.given ? &level : nullptr));
        if (c.levelAfter) {
            EXPECT_EQ(*c.levelAfter, level);
        }
        EXPECT_EQ(c.roles.size(), heard.size()) << "every handler was initialised";
    }
}
