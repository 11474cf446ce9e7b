/*
 * Builds a SELECT piece by piece in the clause order that SQL demands: columns, FROM, WHERE, ORDER
 * BY. Every table and column name passes through QuoteIdentifier, and one refusal drops the whole
 * query, so a half-built text never gets out. With no column list, table Error and condition Error
 * = 1304, the result is SELECT * FROM `Error` WHERE Error = 1304.
 */
#include "database/QueryText.h"

namespace proxy {

std::optional<WideText> QuoteIdentifier(WideTextView name) {
    // A backtick inside would end the identifier early and turn the rest into SQL.
    if (name.find(WideChar('`')) != WideTextView::npos) return std::nullopt;
    WideText quoted;
    quoted.reserve(name.size() + 2);
    quoted += WideChar('`');
    quoted += name;
    quoted += WideChar('`');
    return quoted;
}

namespace {
bool AppendNames(WideText& query, const WideTextList& names) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto quoted = QuoteIdentifier(names[i]);
        if (!quoted) return false;
        if (i) query += WideChar(',');
        query += *quoted;
    }
    return true;
}
}  // namespace

std::optional<WideText> BuildSelect(WideTextView table, const std::optional<WideTextList>& columns,
                                    const WideTextList& order, WideTextView condition) {
    WideText query = Widen("SELECT ");
    if (!columns)
        query += WideChar('*');
    else if (!AppendNames(query, *columns))
        return std::nullopt;
    auto quotedTable = QuoteIdentifier(table);
    if (!quotedTable) return std::nullopt;
    query += Widen(" FROM ");
    query += *quotedTable;
    if (!condition.empty()) {
        query += Widen(" WHERE ");
        query += condition;
    }
    if (!order.empty()) {
        query += Widen(" ORDER BY ");
        if (!AppendNames(query, order)) return std::nullopt;
    }
    return query;
}

WideText ErrorCondition(std::uint32_t number) { return Widen("Error = ") + UnsignedDecimalText(number); }

}  // namespace proxy
