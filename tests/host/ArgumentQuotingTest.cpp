// The command line the client starts the installation's process with: each
// word quoted so that the C runtime reads back the same word. Under Wine the
// words also go through Windows's own parser, CommandLineToArgvW.

#include "host/ArgumentQuoting.h"
#include "host/HostText.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

#include <string>
#include <vector>

using namespace host;
using namespace hosttest;
using proxy::WideText;
using proxy::Widen;

namespace {

struct Quoting {
    const char* name;
    std::string word;
    std::string quoted;
};

void PrintTo(const Quoting& value, std::ostream* out) { *out << value.name; }

// Backslashes double only where a quote follows them; a quote is escaped.
const Quoting kQuotings[] = {
    {"PlainWordAsItIs", "/i", "/i"},
    {"PathWithBackslashesAsItIs", "C:\\a\\b.msi", "C:\\a\\b.msi"},
    {"EmptyWordIsTwoQuotes", "", "\"\""},
    {"SpaceIsQuoted", "GREETING=hello there", "\"GREETING=hello there\""},
    {"TabIsQuoted", "a\tb", "\"a\tb\""},
    {"QuoteIsEscaped", "say \"hi\"", "\"say \\\"hi\\\"\""},
    {"QuoteWithoutSpaceIsQuotedToo", "a\"b", "\"a\\\"b\""},
    {"TrailingBackslashDoublesBeforeTheClosingQuote", "DIR=C:\\My Files\\", "\"DIR=C:\\My Files\\\\\""},
    {"BackslashesBeforeAQuoteDoubleAndOneMore", "a\\\\\"b c", "\"a\\\\\\\\\\\"b c\""},
    {"BackslashesInsideStayAsTheyAre", "a\\\\b c", "\"a\\\\b c\""},
};

class QuotedArgumentTest : public ::testing::TestWithParam<Quoting> {};

TEST_P(QuotedArgumentTest, QuotesOnlyWhatMustBe) {
    EXPECT_EQ(Narrow(QuotedArgument(Widen(GetParam().word))), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuotedArgumentTest, ::testing::ValuesIn(kQuotings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JoinedArguments, WordsOneSpaceApart) {
    EXPECT_EQ(Narrow(JoinedArguments({Widen("/i"), Widen("a b.msi"), Widen("")})), "/i \"a b.msi\" \"\"");
    EXPECT_EQ(Narrow(JoinedArguments({})), "");
}

#ifdef _WIN32
// Windows's parser reads every word of the table back, in one command line.
TEST(JoinedArguments, WindowsReadsBackTheSameWords) {
    std::vector<WideText> words = {Widen("program.exe")};
    for (const Quoting& quoting : kQuotings) words.push_back(Widen(quoting.word));
    int count = 0;
    LPWSTR* read = CommandLineToArgvW(JoinedArguments(words).c_str(), &count);
    ASSERT_NE(read, nullptr);
    const std::vector<WideText> back(read, read + count);
    LocalFree(read);
    EXPECT_EQ(back, words);
}
#endif

}  // namespace
