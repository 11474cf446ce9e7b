// The kit's progress tracker: the installer's PROGRESS, ACTIONDATA and
// INSTALLEND messages step by step, and the streams recorded from real
// installations of the sample package under Wine (streams/, made by
// record-streams.sh).

#include "uikit/ProgressTracker.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Drives a ProgressTracker with installer messages and checks the position it gives after each
// one. Small helpers build the hand-written steps, each paired with its expected position, while
// ReadStream loads recorded messages from text files; MessageOf turns both into the kit's message
// type. The tracker carries its state from one message to the next, so each case and each stream
// gets a fresh tracker, and the order of the steps decides every expected number. Positions are
// rounded down to whole steps of the range, and 999 is the highest one expected before InstallEnd.
constexpr int kRange = 1000;

// One message of the installer, and where the position stands after it (of kRange).
struct Step {
    uikit::MessageKind kind;
    std::vector<std::wstring> fields;  // a PROGRESS record's fields 0 to its field count
    int position;
};

// PROGRESS records: field 1 is the kind, field 2 the ticks, fields 3 and 4 the kind's options.
std::vector<std::wstring> Progress(int kind, long long ticks, int option = 0, int phase = 0) {
    // Field 0 stays empty so that a vector index equals the installer's field number. Options the
    // caller leaves out are written as "0" rather than dropped, so a record with too few fields
    // has to be built with Fields instead.
    return {L"", std::to_wstring(kind), std::to_wstring(ticks), std::to_wstring(option), std::to_wstring(phase)};
}
// Kind 0 begins a pass. With both options 0 it runs forward through the execution; Backward
// differs only by a 1 in field 3, Generation only by a 1 in field 4.
Step Reset(long long total, int position) { return {uikit::MessageKind::Progress, Progress(0, total), position}; }
Step Backward(long long total, int position) { return {uikit::MessageKind::Progress, Progress(0, total, 1), position}; }
Step Generation(long long total, int position) { return {uikit::MessageKind::Progress, Progress(0, total, 0, 1), position}; }
// Kind 1 moves nothing itself: it sets the ticks that each later ActionData is worth, or turns
// that off with a 0 in field 3. In a pass of 100 begun at 0, ActionInfo(10, true) makes each
// ActionData move the position by 100.
Step ActionInfo(long long ticksPerActionData, bool stepOnActionData, int position) {
    return {uikit::MessageKind::Progress, Progress(1, ticksPerActionData, stepOnActionData ? 1 : 0), position};
}
Step Report(long long ticks, int position) { return {uikit::MessageKind::Progress, Progress(2, ticks), position}; }
// Kind 3 enlarges the running pass without moving the position. At 500 with 50 of 100 ticks done,
// 100 more leave 150 to share the other 500, so the next 50 ticks lead to 500 + 500 * 50 / 150 =
// 666.
Step AddTicks(long long ticks, int position) { return {uikit::MessageKind::Progress, Progress(3, ticks), position}; }
// Carries no fields, because the distance comes from the last ActionInfo of the same pass and not
// from the message.
Step ActionData(int position) { return {uikit::MessageKind::ActionData, {}, position}; }
Step End(int position) { return {uikit::MessageKind::InstallEnd, {L"", L"", L"", L"1"}, position}; }
// For PROGRESS records that Progress cannot express: missing fields, text that is no number, or
// digits too large for 64 bits.
Step Fields(std::vector<std::wstring> fields, int position) {
    return {uikit::MessageKind::Progress, std::move(fields), position};
}

// The kind goes into the top byte of type as well as into kind, so the two agree as they would in
// a message split from an installer's type value.
uikit::Message MessageOf(uikit::MessageKind kind, std::vector<std::wstring> fields) {
    uikit::Message message;
    message.type = static_cast<std::uint32_t>(kind) << 24;
    message.kind = kind;
    message.hasTexts = true;
    message.fields = std::move(fields);
    return message;
}

struct Case {
    const char* name;
    std::vector<Step> steps;
};

// Two rows guard the arithmetic on large totals. Past 32 bits, 250 + 750 * 500000000 / 3500000000
// gives 357. In the 64-bit row the enlarged total no longer fits a signed 64-bit number; the last
// report must still arrive at 999, where a sum kept in full would give about 833.
TEST(ProgressTracker, FollowsTheInstallersProgressMessages) {
    // A pass shares out what is left of the range when it begins: start + (1000 - start) * done /
    // total. A Reset(400) at 500 followed by Report(100) therefore gives 500 + 500 * 100 / 400 =
    // 625. A generation pass is held to the first 100: 25 of its 50 ticks give 50, and the
    // Reset(200) after it shares the remaining 900, so Report(100) gives 100 + 450 = 550.
    const Case cases[] = {
        {"nothing is known before the first reset", {ActionData(0), Report(50, 0), AddTicks(10, 0), Report(50, 0)}},
        {"reports move by their ticks towards the total, which only the end reaches",
         {Reset(200, 0), Report(50, 250), Report(50, 500), Report(100, 999), End(1000)}},
        {"a sum of reports past the total stops below the end until the installation ends",
         {Reset(100, 0), Report(70, 700), Report(70, 999), Report(1000000, 999), ActionInfo(50, true, 999),
          ActionData(999), End(1000)}},
        {"ticks added to the total keep what is done in its place and share the rest",
         {Reset(100, 0), Report(50, 500), AddTicks(100, 500), Report(50, 666), Report(100, 999)}},
        {"action data moves by the action-info step only when field 3 asks for it",
         {Reset(100, 0), ActionData(0), ActionInfo(10, true, 0), ActionData(100), ActionData(200),
          ActionInfo(10, false, 200), ActionData(200)}},
        {"a reset starts a new pass where the last one left off and forgets the action-data step",
         {Reset(100, 0), ActionInfo(25, true, 0), ActionData(250), Report(25, 500), Reset(400, 500), ActionData(500),
          Report(100, 625)}},
        {"a backward pass (a rollback) moves on towards the end as well",
         {Reset(100, 0), Report(40, 400), Backward(100, 400), Report(30, 580), ActionInfo(20, true, 580),
          ActionData(700), Report(80, 999), End(1000)}},
        {"the script's generation fills at most its share, the execution the rest",
         {Generation(50, 0), Report(25, 50), Report(100, 100), Reset(200, 100), Report(100, 550), Report(100, 999)}},
        {"a generation pass after the share is used up moves nothing",
         {Reset(100, 0), Report(50, 500), Generation(10, 500), Report(10, 500), Reset(100, 500), Report(50, 750)}},
        {"a total of 0 or below keeps the position",
         {Reset(0, 0), Report(10, 0), Reset(-50, 0), Report(10, 0), AddTicks(-5, 0), Report(10, 0)}},
        {"ticks added to an empty pass make it countable", {Reset(0, 0), AddTicks(200, 0), Report(50, 250)}},
        {"a negative report never moves back, nor does it use up ticks",
         {Reset(100, 0), Report(30, 300), Report(-100, 300), Report(10, 400)}},
        {"unknown kinds, missing fields and fields that are no numbers move nothing",
         {Reset(100, 0), Report(10, 100), Fields({L"", L"4", L"50"}, 100), Fields({L"", L"2"}, 100),
          Fields({L"", L"2", L"ten"}, 100), Fields({L"", L"2", L"99999999999999999999"}, 100), Fields({}, 100),
          Fields({L""}, 100), Fields({L"", L"", L"50"}, 100), Fields({L"", L"x", L"50"}, 100),
          Fields({L"", L"-", L"50"}, 100), Report(10, 200)}},
        {"a total grown past 32 bits keeps its proportions",
         {Reset(2000000000, 0), Report(500000000, 250), AddTicks(2000000000, 250), Report(500000000, 357)}},
        {"a total as large as 64 bits take keeps its proportions",
         {Fields({L"", L"0", L"9223372036854775807"}, 0), Fields({L"", L"2", L"4611686018427387904"}, 500),
          AddTicks(9223372036854775807LL, 500), Report(9223372036854775807LL, 999)}},
        {"the end fills the range even before any progress, and nothing moves it after",
         {End(1000), Reset(100, 1000), Report(10, 1000), Backward(100, 1000)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uikit::ProgressTracker tracker;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            // Steps are counted from 1 in the trace. The check below does not stop the case, so
            // one wrong position still shows how the later steps fare.
            SCOPED_TRACE("after step " + std::to_string(i + 1));
            tracker.OnMessage(MessageOf(c.steps[i].kind, c.steps[i].fields));
            EXPECT_EQ(c.steps[i].position, tracker.Position(kRange));
        }
    }
}

TEST(ProgressTracker, ReadsOnlyWhatItNeedsOfEachMessage) {
    uikit::ProgressTracker tracker;
    tracker.OnMessage(MessageOf(uikit::MessageKind::Progress, Progress(0, 100, 0, 1)));
    EXPECT_TRUE(tracker.Generating());
    EXPECT_FALSE(tracker.RollingBack());
    // A new reset replaces both flags at once: the backward pass ends the generation without any
    // message of its own for that.
    tracker.OnMessage(MessageOf(uikit::MessageKind::Progress, Progress(0, 100, 1, 0)));
    EXPECT_FALSE(tracker.Generating());
    EXPECT_TRUE(tracker.RollingBack());
    // Other kinds with a report's fields are no reports.
    for (uikit::MessageKind kind : {uikit::MessageKind::ActionStart, uikit::MessageKind::Info,
                                    uikit::MessageKind::CommonData, uikit::MessageKind::Error})
        tracker.OnMessage(MessageOf(kind, Progress(2, 50)));
    // Still 0, since OnMessage looks at the kind before the fields. The generation pass reported
    // nothing, so the backward pass began at 0 and the 50 of 100 ticks handed straight to
    // OnProgress below make 50 percent.
    EXPECT_EQ(0, tracker.Percent());
    tracker.OnProgress(Progress(2, 50));
    EXPECT_EQ(50, tracker.Percent());
    // An empty range must give 0 even while progress is under way.
    EXPECT_EQ(0, tracker.Position(0));
    EXPECT_FALSE(tracker.Ended());
    tracker.OnInstallEnd();
    EXPECT_TRUE(tracker.Ended());
    EXPECT_EQ(100, tracker.Percent());
}

// A recorded stream: one message a line, as record-streams.sh writes them.
struct Recorded {
    uikit::MessageKind kind;
    std::vector<std::wstring> fields;
    std::string action;  // the action an ACTIONSTART message names
};

// A file that cannot be opened gives an empty stream and no failure here; the caller's check of
// the message count catches it. An unknown word, an empty line included, fails the test but
// reading goes on.
std::vector<Recorded> ReadStream(const std::string& name) {
    std::ifstream file(std::string(PROGRESS_STREAMS_DIR) + "/" + name);
    std::vector<Recorded> stream;
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t space = line.find(' ');
        const std::string word = line.substr(0, space), rest = space == std::string::npos ? "" : line.substr(space + 1);
        if (word == "actionstart") {
            stream.push_back({uikit::MessageKind::ActionStart, {}, rest});
        } else if (word == "actiondata") {
            stream.push_back({uikit::MessageKind::ActionData, {}, ""});
        } else if (word == "installend") {
            // The rest of the line goes into field 3, the same place where End puts its value.
            stream.push_back({uikit::MessageKind::InstallEnd, {L"", L"", L"", std::wstring(rest.begin(), rest.end())}, ""});
        } else if (word == "progress") {
            std::vector<std::wstring> fields{L""};
            // Splits at single spaces: "2 50" gives "2" and "50" in fields 1 and 2. The bound
            // includes rest.size(), so an empty rest still adds one empty field, and taking the
            // minimum turns "no more spaces" into the end of the text.
            for (std::size_t at = 0; at <= rest.size();) {
                const std::size_t next = std::min(rest.find(' ', at), rest.size());
                fields.emplace_back(rest.begin() + at, rest.begin() + next);
                at = next + 1;
            }
            stream.push_back({uikit::MessageKind::Progress, fields, ""});
        } else {
            ADD_FAILURE() << name << ": unknown line " << line;
        }
    }
    return stream;
}

TEST(ProgressTracker, RecordedInstallationsEndFullWithoutEverGoingBackOrFullBefore) {
    struct StreamCase {
        const char* file;
        const char* what;
        std::string action;  // where the position is looked at: the last start of this action
        int positionThere;
        int messages;
        long long reported;  // the ticks of all reports
    };
    // Under Wine 8 each of them has one forward reset of 133390 ticks (after
    // InstallValidate), before the script's actions start; the script's
    // execution then reports 5 x 24000 for the components (the position at
    // RemoveRegistryValues: 120000 of 133390 ticks), and 13200 and 190 twice
    // (registry and files, removed and written): more than the total. The
    // failing one stops after its files, before the second 13200.
    const StreamCase streams[] = {
        {"install.stream", "the sample package installed", "RemoveRegistryValues", 899, 74, 146780},
        {"remove.stream", "the sample package removed", "RemoveRegistryValues", 899, 73, 146780},
        {"failed.stream", "an installation that fails in a deferred action", "RemoveRegistryValues", 899, 64, 133580},
    };
    for (const StreamCase& s : streams) {
        SCOPED_TRACE(s.what);
        const std::vector<Recorded> stream = ReadStream(s.file);
        // Has to stop the test on a mismatch, because back() on the next line needs a stream that
        // is not empty.
        ASSERT_EQ(static_cast<std::size_t>(s.messages), stream.size());
        ASSERT_EQ(uikit::MessageKind::InstallEnd, stream.back().kind);

        long long total = 0, reported = 0;
        for (const Recorded& m : stream) {
            // Whatever is not kind 0 counts as reported ticks, so a recording that held
            // action-info or added ticks would no longer match the sums below.
            if (m.kind != uikit::MessageKind::Progress) continue;
            (m.fields[1] == L"0" ? total : reported) += std::stoll(m.fields[2]);
        }
        EXPECT_EQ(133390, total);
        EXPECT_EQ(s.reported, reported);
        EXPECT_GT(reported, total) << "the reports add up to more than the total";

        uikit::ProgressTracker tracker;
        // The -1 makes a stream that never starts the action fail the comparison with
        // positionThere instead of passing unnoticed.
        int last = 0, there = -1;
        for (std::size_t i = 0; i < stream.size(); ++i) {
            SCOPED_TRACE("message " + std::to_string(i + 1));
            tracker.OnMessage(MessageOf(stream[i].kind, stream[i].fields));
            const int position = tracker.Position(kRange);
            EXPECT_GE(position, last) << "the position went back";
            // The last message is left out because it is the InstallEnd, the one that may fill the
            // range. Since the reports exceed the total, this is where a missing cap would show.
            if (i + 1 < stream.size()) {
                EXPECT_LT(position, kRange) << "full before the end";
            }
            // Overwritten at each match, so the last start wins; other kinds have an empty action
            // and never match. 120000 of 133390 ticks are 899.6 thousandths, rounded down to 899.
            if (stream[i].action == s.action) there = position;
            last = position;
        }
        EXPECT_EQ(s.positionThere, there);
        EXPECT_EQ(kRange, tracker.Position(kRange));
        EXPECT_EQ(100, tracker.Percent());
        EXPECT_TRUE(tracker.Ended());
    }
}

}  // namespace
