/*
 * Checks the text of the queries the program builds, without any database. Inputs are widened, the
 * builder returns wide text or, for a refused name, nothing, and the result is narrowed again for
 * comparison. Names are put in backticks, while a condition is copied through unchanged, so its
 * content stays the caller's responsibility.
 */
#include "database/QueryText.h"

#include <gtest/gtest.h>

#include <string>

using proxy::BuildSelect;
using proxy::Widen;
using proxy::WideText;
using proxy::WideTextList;

namespace {

// Converts unit by unit, which is right only for ASCII text such as these tests use.
std::string Narrow(const WideText& text) { return std::string(text.begin(), text.end()); }

WideTextList Names(std::initializer_list<const char*> names) {
    WideTextList list;
    for (const char* name : names) list.push_back(Widen(name));
    return list;
}

// Serves the accepted and the refused cases alike; query is null where no text is expected. A
// missing column list means all columns and gives SELECT *, whereas an empty list gives no names
// at all.
struct SelectCase {
    const char* what;
    std::optional<WideTextList> columns;
    WideTextList order;
    const char* table;
    const char* condition;
    const char* query;
};

TEST(BuildSelect, AssemblesTheQueryInItsFixedOrder) {
    const SelectCase cases[] = {
        {"two columns, condition, order", Names({"A", "B"}), Names({"A"}), "T", "X = 1",
         "SELECT `A`,`B` FROM `T` WHERE X = 1 ORDER BY `A`"},
        {"order without condition", Names({"Name", "Data"}), Names({"Name"}), "Binary", "",
         "SELECT `Name`,`Data` FROM `Binary` ORDER BY `Name`"},
        {"all columns with condition", std::nullopt, {}, "Error", "Error = 1603",
         "SELECT * FROM `Error` WHERE Error = 1603"},
        {"all columns, nothing else", std::nullopt, {}, "T", "", "SELECT * FROM `T`"},
        {"several order names", std::nullopt, Names({"B", "A"}), "T", "", "SELECT * FROM `T` ORDER BY `B`,`A`"},
        {"condition kept as it is, markers and quotes included", Names({"K"}), {}, "T",
         "`K` = ? AND `V` <> 'it''s'", "SELECT `K` FROM `T` WHERE `K` = ? AND `V` <> 'it''s'"},
        {"names with spaces and quotes stay inside the backticks", Names({"a b", "it's"}), {}, "my table", "",
         "SELECT `a b`,`it's` FROM `my table`"},
        // A list without names adds nothing; the installer rejects the result.
        {"column list without names", WideTextList{}, {}, "T", "", "SELECT  FROM `T`"},
    };
    for (const auto& c : cases) {
        const auto query = BuildSelect(Widen(c.table), c.columns, c.order, Widen(c.condition));
        // Must stop the test here, since the next line reads the optional and an empty one has no
        // value to read.
        ASSERT_TRUE(query.has_value()) << c.what;
        EXPECT_EQ(c.query, Narrow(*query)) << c.what;
    }
}

TEST(BuildSelect, RefusesAnyIdentifierHoldingABacktick) {
    // A backtick inside a name would end the quoting early: the table name in the first case would
    // close after T, and WHERE 1 = 1 would be read as part of the query. The position in a list
    // makes no difference.
    const SelectCase cases[] = {
        {"table", std::nullopt, {}, "T` WHERE 1 = 1 OR `T", "", nullptr},
        {"first column", Names({"A`", "B"}), {}, "T", "", nullptr},
        {"later column", Names({"A", "B` FROM `Secret"}), {}, "T", "", nullptr},
        {"order name", std::nullopt, Names({"A", "`"}), "T", "", nullptr},
        {"lone backtick as table", std::nullopt, {}, "`", "", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(BuildSelect(Widen(c.table), c.columns, c.order, Widen(c.condition)).has_value()) << c.what;
}

TEST(BuildSelect, TheConditionIsTheCallersOwnAndMayHoldBackticks) {
    const auto query = BuildSelect(Widen("T"), std::nullopt, {}, Widen("`A` = 1"));
    ASSERT_TRUE(query.has_value());
    EXPECT_EQ("SELECT * FROM `T` WHERE `A` = 1", Narrow(*query));
}

TEST(QuoteIdentifier, QuotesOrRefuses) {
    EXPECT_EQ("`Key`", Narrow(proxy::QuoteIdentifier(Widen("Key")).value()));
    // An empty name is quoted like any other and not refused. value() throws on an empty optional,
    // so a refusal would fail the test.
    EXPECT_EQ("``", Narrow(proxy::QuoteIdentifier(Widen("")).value()));
    EXPECT_FALSE(proxy::QuoteIdentifier(Widen("Ke`y")).has_value());
}

// -1 becomes 2^32 - 1 = 4294967295 and 0x80000000 is 2^31 = 2147483648. Written as signed numbers
// they would come out as -1 and -2147483648.
TEST(ErrorCondition, WritesTheNumberUnsigned) {
    const struct {
        std::uint32_t number;
        const char* condition;
    } cases[] = {
        {1603, "Error = 1603"},
        {0, "Error = 0"},
        {static_cast<std::uint32_t>(-1), "Error = 4294967295"},
        {0x80000000u, "Error = 2147483648"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.condition, Narrow(proxy::ErrorCondition(c.number))) << c.number;
}

}  // namespace
