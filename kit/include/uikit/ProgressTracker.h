#pragma once
// The installer's progress messages turned into one position for the whole
// installation, for a progress bar: it never moves back, stays below the full
// range until the installation has ended, and is full once it has.
//
// Feed it every message (OnMessage picks what it needs: PROGRESS, ACTIONDATA
// and INSTALLEND) and read Position after each. It needs the records' texts
// (Options::messageRecords, the default). A PROGRESS record's fields:
//   field 1 the kind: 0 reset, 1 action info, 2 report, 3 add to the total;
//   reset:       field 2 the pass's total ticks, field 3 its direction (0
//                forward, 1 backward: a rollback), field 4 its phase (0 the
//                script's execution, 1 the script's generation);
//   action info: field 2 the ticks of each following ACTIONDATA message,
//                field 3 1 when those messages move the bar by them;
//   report:      field 2 the ticks done since the last report;
//   add:         field 2 the ticks added to the pass's total.
// How the passes share the range, and what a backward pass does to it, is
// in docs/ui-program.md ("Progress").

#include "uikit/Message.h"

#include <cstdint>
#include <string>
#include <vector>

namespace uikit {

class ProgressTracker {
public:
    // The share of the range the script's generation may fill, in thousandths:
    // the execution, which does the installation's work, gets the rest.
    static constexpr std::int64_t kGenerationShare = 100;

    // One installer message; kinds other than those above change nothing.
    void OnMessage(const Message& message);
    // A PROGRESS record's fields 0 to its field count, as texts. One whose kind
    // (field 1) is missing or no number changes nothing; other fields that are
    // missing or no number read as 0.
    void OnProgress(const std::vector<std::wstring>& fields);
    // An ACTIONDATA message.
    void OnActionData();
    // The installation has ended (INSTALLEND), whatever its outcome: the position is full.
    void OnInstallEnd();

    // 0 to range (range > 0): how far the installation has come. Below range
    // until the end, range after it; never less than an earlier answer.
    int Position(int range) const;
    // Position(100).
    int Percent() const { return Position(100); }
    // Whether the installation's end has come.
    bool Ended() const noexcept { return ended_; }
    // Whether the current pass is the script's generation (reset field 4 = 1).
    bool Generating() const noexcept { return generating_; }
    // Whether the current pass runs backward (reset field 3 = 1): a rollback.
    bool RollingBack() const noexcept { return backward_; }

private:
    void Reset(std::int64_t total, bool backward, bool generating);
    void Advance(std::int64_t ticks);
    void Rebase();
    std::int64_t Current() const;

    // The pass in ticks: total, and how far it has come (towards 0 when backward).
    std::int64_t total_ = 0;
    std::int64_t done_ = 0;
    bool backward_ = false;
    bool generating_ = false;
    bool stepOnActionData_ = false;
    std::int64_t actionDataStep_ = 0;
    bool started_ = false;  // a reset has come
    // The pass's ticks from doneAtOrigin_ to its end fill the range from
    // origin_ to end_ (in millionths of the range).
    std::int64_t doneAtOrigin_ = 0;
    std::int64_t origin_ = 0;
    std::int64_t end_ = 0;
    // What was shown last, in millionths: positions never fall below it.
    std::int64_t shown_ = 0;
    bool ended_ = false;
};

}  // namespace uikit
