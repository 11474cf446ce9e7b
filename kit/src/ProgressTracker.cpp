#include "uikit/ProgressTracker.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace uikit {

namespace {

// Positions are kept in millionths of the range.
constexpr std::int64_t kFull = 1'000'000;
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// A field's decimal number; none for an empty field, other characters or an overflow.
std::optional<std::int64_t> Parse(const std::wstring& text) {
    std::size_t i = text.size() > 1 && text[0] == L'-' ? 1 : 0;
    if (i == text.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
        const int digit = text[i] - L'0';
        if (value > (kMax - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return text[0] == L'-' ? -value : value;
}

// A field as a number, 0 when it is missing or holds none.
std::int64_t Field(const std::vector<std::wstring>& fields, std::size_t index) {
    return index < fields.size() ? Parse(fields[index]).value_or(0) : 0;
}

std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) { return b > 0 && a > kMax - b ? kMax : a + b; }

}  // namespace

void ProgressTracker::OnMessage(const Message& message) {
    switch (message.kind) {
    case MessageKind::Progress: OnProgress(message.fields); break;
    case MessageKind::ActionData: OnActionData(); break;
    case MessageKind::InstallEnd: OnInstallEnd(); break;
    default: break;
    }
}

void ProgressTracker::OnProgress(const std::vector<std::wstring>& fields) {
    const std::optional<std::int64_t> kind = fields.size() > 1 ? Parse(fields[1]) : std::nullopt;
    if (!kind || ended_) return;
    switch (*kind) {
    case 0: Reset(Field(fields, 2), Field(fields, 3) == 1, Field(fields, 4) == 1); break;
    case 1:
        actionDataStep_ = Field(fields, 2);
        stepOnActionData_ = Field(fields, 3) == 1;
        break;
    case 2: Advance(Field(fields, 2)); break;
    case 3:
        // The ticks done so far keep their place; the rest of the range is
        // shared by the ticks still to come, the new ones included.
        Rebase();
        total_ = SaturatingAdd(total_, std::max<std::int64_t>(Field(fields, 2), 0));
        break;
    default: break;
    }
}

void ProgressTracker::OnActionData() {
    if (stepOnActionData_ && !ended_) Advance(actionDataStep_);
}

void ProgressTracker::OnInstallEnd() {
    ended_ = true;
    shown_ = kFull;
}

void ProgressTracker::Reset(std::int64_t total, bool backward, bool generating) {
    // A new pass starts where the last one left the position. A backward pass
    // (a rollback) is work towards the end too: it moves the position on.
    total_ = std::max<std::int64_t>(total, 0);
    done_ = 0;
    backward_ = backward;
    generating_ = generating;
    stepOnActionData_ = false;
    started_ = true;
    doneAtOrigin_ = 0;
    origin_ = shown_;
    end_ = generating ? std::max(shown_, kGenerationShare * kFull / 1000) : kFull;
}

void ProgressTracker::Advance(std::int64_t ticks) {
    // A report of no ticks, or of negative ones, would move nothing forward.
    if (!started_ || ticks <= 0) return;
    // Reports past the total are the installer's estimate running over: the
    // pass stops at its end, and only the installation's end fills the range.
    done_ = std::min(SaturatingAdd(done_, ticks), total_);
    shown_ = std::max(shown_, std::min(Current(), kFull - 1));
}

void ProgressTracker::Rebase() {
    doneAtOrigin_ = done_;
    origin_ = shown_;
}

std::int64_t ProgressTracker::Current() const {
    std::int64_t part = done_ - doneAtOrigin_, whole = total_ - doneAtOrigin_;
    if (whole <= 0) return origin_;
    // (end_ - origin_) is at most kFull (2^20): keep the product within 63 bits.
    while (whole >= (std::int64_t{1} << 42)) {
        part >>= 1;
        whole >>= 1;
    }
    return origin_ + (end_ - origin_) * part / whole;
}

int ProgressTracker::Position(int range) const {
    if (range <= 0) return 0;
    return static_cast<int>(shown_ * range / kFull);
}

}  // namespace uikit
