#include "protocol/PreparationReport.h"

#include "protocol/UICalls.h"

#include <algorithm>

namespace wire {
namespace {

constexpr std::string_view kSkipped = "skipped";
constexpr std::string_view kRefused = "refused";
constexpr proxy::WideChar kEquals = '=';
constexpr proxy::WideChar kSeparator = kPrepareSeparator;

bool Is(proxy::WideTextView text, std::string_view ascii) {
    return std::equal(text.begin(), text.end(), ascii.begin(), ascii.end(),
                      [](proxy::WideChar a, char b) { return a == static_cast<proxy::WideChar>(b); });
}

std::optional<std::uint32_t> Decimal(proxy::WideTextView text) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    std::uint64_t value = 0;
    for (const proxy::WideChar c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value > UINT32_MAX) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

std::optional<PreparedEntry> ParseEntry(proxy::WideTextView entry) {
    // The outcome follows the last '=': a refused name may hold one itself.
    const std::size_t equals = entry.rfind(kEquals);
    if (equals == proxy::WideTextView::npos || equals == 0) return std::nullopt;
    PreparedEntry parsed{proxy::WideText(entry.substr(0, equals))};
    const proxy::WideTextView outcome = entry.substr(equals + 1);
    if (Is(outcome, kSkipped)) {
        parsed.outcome = PreparedEntry::Outcome::Skipped;
    } else if (Is(outcome, kRefused)) {
        parsed.outcome = PreparedEntry::Outcome::Refused;
    } else if (const std::optional<std::uint32_t> result = Decimal(outcome)) {
        parsed.result = *result;
    } else {
        return std::nullopt;
    }
    return parsed;
}

}  // namespace

bool IsPreparationAction(proxy::WideTextView name) {
    return std::any_of(kPreparationActions.begin(), kPreparationActions.end(),
                       [&](std::string_view action) { return Is(name, action); });
}

proxy::WideText PreparationReportText(const std::vector<PreparedEntry>& entries) {
    proxy::WideText text;
    for (const PreparedEntry& entry : entries) {
        if (!text.empty()) text += kSeparator;
        text += entry.name;
        text += kEquals;
        switch (entry.outcome) {
        case PreparedEntry::Outcome::Ran: text += proxy::UnsignedDecimalText(entry.result); break;
        case PreparedEntry::Outcome::Skipped: text += proxy::Widen(kSkipped); break;
        case PreparedEntry::Outcome::Refused: text += proxy::Widen(kRefused); break;
        }
    }
    return text;
}

std::optional<std::vector<PreparedEntry>> ParsePreparationReport(proxy::WideTextView text) {
    std::vector<PreparedEntry> entries;
    if (text.empty()) return entries;
    for (const proxy::WideTextView part : PreparationParts(text)) {
        std::optional<PreparedEntry> entry = ParseEntry(part);
        if (!entry) return std::nullopt;
        entries.push_back(std::move(*entry));
    }
    return entries;
}

}  // namespace wire
