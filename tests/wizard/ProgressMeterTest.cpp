// The sample wizard's progress bar as the installer's PROGRESS and
// ACTIONDATA messages drive it, step by step.

#include "ProgressMeter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One unit is a tenth of a percent, so the positions below can be worked out by hand: 50 of 200
// ticks is 250.
constexpr int kRange = 1000;

// One message of the installer, and where the bar stands after it (of kRange).
struct Step {
    // Selects the meter's method in the loop below. An ACTIONDATA step leaves progressFields
    // empty, as OnActionData takes none.
    bool actionData;                           // an ACTIONDATA message, or else a PROGRESS one
    std::vector<std::wstring> progressFields;  // fields 0 to its field count
    int position;
};

// PROGRESS records: field 1 is the kind, field 2 the ticks, field 3 the kind's option.
std::vector<std::wstring> Progress(int kind, long long ticks, int option = 0) {
    // The empty first cell stands for field 0, so that an index into the vector equals the field's
    // number.
    return {L"", std::to_wstring(kind), std::to_wstring(ticks), std::to_wstring(option)};
}
Step Reset(long long total, int position, bool backward = false) {
    return {false, Progress(0, total, backward ? 1 : 0), position};
}
Step ActionInfo(long long ticksPerActionData, bool stepOnActionData, int position) {
    return {false, Progress(1, ticksPerActionData, stepOnActionData ? 1 : 0), position};
}
Step Report(long long ticks, int position) { return {false, Progress(2, ticks), position}; }
Step AddTicks(long long ticks, int position) { return {false, Progress(3, ticks), position}; }
Step ActionData(int position) { return {true, {}, position}; }
// For records that Progress cannot build: too short, or with cells that are not numbers.
Step Fields(std::vector<std::wstring> fields, int position) { return {false, std::move(fields), position}; }

struct Case {
    const char* name;
    std::vector<Step> steps;
};

TEST(ProgressMeter, FollowsTheInstallersProgressMessages) {
    // Position is the ticks done over the total, held within 0 and the range; a backward pass
    // shows the rest instead. With 50 of 100 done, adding 100 ticks drops the bar from 500 to 250.
    // Backward, 30 and then 20 of 100 give 700 and 500, and 80 more stops at 0. In the last case
    // 500000000 of 4000000000 is 125, and multiplying by the range needs more than 32 bits too.
    const Case cases[] = {
        {"nothing is known before the first reset", {ActionData(0), Report(50, 0)}},
        {"reports move by their ticks towards the total",
         {Reset(200, 0), Report(50, 250), Report(50, 500), Report(100, 1000)}},
        {"add ticks grows the total: the same ticks done are a smaller part",
         {Reset(100, 0), Report(50, 500), AddTicks(100, 250), Report(50, 500)}},
        {"action data moves by the action-info step only when field 3 asks for it",
         {Reset(100, 0), ActionData(0), ActionInfo(10, true, 0), ActionData(100), ActionData(200),
          ActionInfo(10, false, 200), ActionData(200)}},
        {"a reset starts a new pass and forgets the action-data step",
         {Reset(100, 0), ActionInfo(25, true, 0), ActionData(250), Report(25, 500), Reset(400, 0), ActionData(0),
          Report(100, 250)}},
        {"a sum of reports past the total stops at 100 %",
         {Reset(100, 0), Report(70, 700), Report(70, 1000), Report(1000000, 1000), ActionInfo(50, true, 1000),
          ActionData(1000)}},
        {"backward progress starts full and moves down to 0",
         {Reset(100, 1000, true), Report(30, 700), ActionInfo(20, true, 700), ActionData(500), Report(80, 0),
          Report(10, 0)}},
        {"a forward reset after a backward pass moves up again",
         {Reset(100, 1000, true), Report(40, 600), Reset(100, 0), Report(40, 400)}},
        {"a total of 0 or below keeps the bar at 0",
         {Reset(0, 0), Report(10, 0), Reset(-50, 0), Report(10, 0), AddTicks(-5, 0), Report(10, 0)}},
        {"ticks added to an empty pass make it countable",
         {Reset(0, 0), AddTicks(200, 0), Report(50, 250)}},
        {"a negative report does not go below the start", {Reset(100, 0), Report(30, 300), Report(-100, 0)}},
        {"unknown kinds, missing fields and fields that are no numbers move nothing",
         {Reset(100, 0), Report(10, 100), Fields({L"", L"4", L"50"}, 100), Fields({L"", L"2"}, 100),
          Fields({L"", L"2", L"ten"}, 100), Fields({}, 100), Fields({L""}, 100), Fields({L"", L"", L"50"}, 100),
          Fields({L"", L"x", L"50"}, 100), Report(10, 200)}},
        {"a total grown past 32 bits keeps its proportions",
         {Reset(2000000000, 0), Report(500000000, 250), AddTicks(2000000000, 125), Report(500000000, 250)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One meter serves all steps of a case, since each position depends on the messages before
        // it. Ignored messages are checked the same way: after them, 10 more ticks must lead from
        // 100 to exactly 200.
        wizard::ProgressMeter meter;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("after step " + std::to_string(i + 1));
            const Step& step = c.steps[i];
            if (step.actionData)
                meter.OnActionData();
            else
                meter.OnProgress(step.progressFields);
            // Does not stop the case on a mismatch, so the later steps still run and the trace
            // names each one that is off, counted from 1.
            EXPECT_EQ(step.position, meter.Position(kRange));
        }
    }
}

}  // namespace
