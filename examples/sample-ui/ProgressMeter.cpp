#include "ProgressMeter.h"

#include "Text.h"

#include <algorithm>
#include <optional>

namespace wizard {

namespace {
std::int64_t Field(const std::vector<std::wstring>& fields, std::size_t index) {
    return index < fields.size() ? Number(fields[index]) : 0;
}

// Field 1, the message's kind; none when it holds no number, since Number
// reads that as 0, which would be a reset.
std::optional<std::int64_t> Kind(const std::vector<std::wstring>& fields) {
    if (fields.size() < 2) return std::nullopt;
    const std::int64_t kind = Number(fields[1]);
    if (kind == 0 && fields[1] != L"0") return std::nullopt;
    return kind;
}
}  // namespace

void ProgressMeter::OnProgress(const std::vector<std::wstring>& fields) {
    const std::optional<std::int64_t> kind = Kind(fields);
    if (!kind) return;
    switch (*kind) {
    case 0:  // reset: a new pass with its own total
        total_ = std::max<std::int64_t>(Field(fields, 2), 0);
        backward_ = Field(fields, 3) == 1;
        done_ = backward_ ? total_ : 0;
        stepOnActionData_ = false;
        break;
    case 1:  // action info: ticks per action-data message, when field 3 asks for it
        actionDataStep_ = Field(fields, 2);
        stepOnActionData_ = Field(fields, 3) == 1;
        break;
    case 2:  // report: ticks done
        Move(Field(fields, 2));
        break;
    case 3:  // add ticks to the total
        total_ += std::max<std::int64_t>(Field(fields, 2), 0);
        break;
    default:
        break;
    }
}

void ProgressMeter::OnActionData() {
    if (stepOnActionData_) Move(actionDataStep_);
}

void ProgressMeter::Move(std::int64_t ticks) {
    done_ += backward_ ? -ticks : ticks;
    done_ = std::clamp<std::int64_t>(done_, 0, total_);
}

int ProgressMeter::Position(int range) const {
    if (total_ <= 0) return 0;
    return static_cast<int>(done_ * range / total_);
}

}  // namespace wizard
