/*
 * Counts messages by kind and by answer as they arrive, then renders the totals as one line; it
 * takes no lock of its own.
 */
#include "common/MessageTally.h"

#include "common/MessageNames.h"

namespace proxy {

bool MessageTally::Count(UINT messageType, std::optional<std::int32_t> answer) {
    ++total_;
    // A 32-bit type shifted by 24 is at most 255, so the index fits the array.
    ++byKind_[messageType >> 24];
    if (answer) {
        ++byAnswer_[*answer];
        return false;
    }
    return ++unreadable_ == 1;
}

std::wstring MessageTally::Summary() const {
    std::wstring text = std::to_wstring(total_) + L" messages";
    const wchar_t* separator = L": ";
    for (std::size_t kind = 0; kind < byKind_.size(); ++kind) {
        if (!byKind_[kind]) continue;
        text += separator + MessageKindName(static_cast<UINT>(kind << 24)) + L" " + std::to_wstring(byKind_[kind]);
        separator = L", ";
    }
    // Added only together with an answer, so the label is missing when no answer was readable.
    separator = L"; answers: ";
    for (const auto& [answer, count] : byAnswer_) {
        text += separator + std::to_wstring(answer) + L" x" + std::to_wstring(count);
        separator = L", ";
    }
    return text + L"; unreadable answers " + std::to_wstring(unreadable_);
}

}  // namespace proxy
