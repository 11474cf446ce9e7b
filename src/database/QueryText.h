#pragma once
// SELECT text from a table name, column lists and a condition. Identifiers
// stand between backticks; one that holds a backtick yields no query.

#include "base/WideText.h"

#include <cstdint>
#include <optional>

namespace proxy {

// columns: nullopt selects every column. The condition is the caller's own
// SQL and is used as it is; values it compares against travel as parameters.
std::optional<WideText> BuildSelect(WideTextView table, const std::optional<WideTextList>& columns,
                                    const WideTextList& order, WideTextView condition);

// The identifier between backticks, or nullopt when it holds a backtick.
std::optional<WideText> QuoteIdentifier(WideTextView name);

// The condition that selects the Error table row of number, written as
// unsigned decimal text.
WideText ErrorCondition(std::uint32_t number);

}  // namespace proxy
