// The chain's fan-out with handlers that record what they are asked, one of
// which raises instead of answering.

#include "entry/HandlerChain.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace {

// Each callback writes its line to the shared list before it calls Answer(), so a handler that
// raises still shows that it was asked. The list is borrowed and has to outlive the handler,
// because the destructor writes to it too.
class RecordingHandler final : public proxy::UIHandler {
public:
    // answer < 0 means: raise instead of answering.
    RecordingHandler(std::string name, int answer, std::vector<std::string>& heard)
        : name_(std::move(name)), answer_(answer), heard_(heard) {}
    ~RecordingHandler() override { heard_.push_back(name_ + " destroyed"); }

    UINT Initialize(MSIHANDLE install, LPCWSTR path, LPDWORD level) override {
        // Both comparisons are of pointers, not contents: a copy with the same text or level is
        // recorded as "other".
        heard_.push_back(name_ + " init " + std::to_string(install) + " " + (path == kPath ? "path" : "other") +
                         " " + (level == &kLevel ? "level" : "other"));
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

    static inline const wchar_t kPath[] = L"C:\\resources";
    static inline DWORD kLevel = 5;

private:
    // Raises for a negative value, so the casts to UINT and DWORD in the callers only ever see
    // zero or more.
    int Answer() const {
        if (answer_ < 0) throw std::runtime_error("handler failure");
        return answer_;
    }
    std::string name_;
    int answer_;
    std::vector<std::string>& heard_;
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
