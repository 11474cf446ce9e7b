#pragma once
// The installer's progress protocol turned into a position: a reset gives the
// total ticks and the direction, report messages move by their ticks, "add
// ticks" grows the total, and the action-info message makes every following
// action-data message move by a fixed step.

#include <cstdint>
#include <string>
#include <vector>

namespace wizard {

class ProgressMeter {
public:
    // A PROGRESS message: fields 0 to its field count, as texts. One whose
    // kind (field 1) is missing or no number changes nothing.
    void OnProgress(const std::vector<std::wstring>& fields);
    // An ACTIONDATA message.
    void OnActionData();
    // 0 to range: how far the current pass has come.
    int Position(int range) const;

private:
    void Move(std::int64_t ticks);

    std::int64_t total_ = 0;
    std::int64_t done_ = 0;
    bool backward_ = false;
    bool stepOnActionData_ = false;
    std::int64_t actionDataStep_ = 0;
};

}  // namespace wizard
