// Texts and lists at and over what the request pipe carries, through every
// request argument that takes one, in both clients: the C interface
// (uikit.dll) and the kit's C++ request client. One over the bound is refused
// before anything is sent, with words that name the bound, and the next
// request is answered; one at the bound is sent and answered. This process
// plays the installer of a real package with the proxy's own request server
// and its client of the UI connection.

#include "kit/InProcessInstaller.h"
#include "kit/capi/LastFailure.h"
#include "protocol/Codec.h"
#include "protocol/PipeNames.h"
#include "support/TypedText.h"
#include "uikit/UIKit.h"
#include "uikit/uikit_c.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace testsupport;
using kittest::Installer;
using ::testing::HasSubstr;

namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::wstring>;
constexpr std::size_t kTextBound = wire::kMaxStringUnits;
constexpr std::size_t kListBound = wire::kMaxListCount;

std::string Narrow(const std::wstring& text) { return TypedText(text); }

// The argument a row puts where its text or its list goes, in both forms.
struct Given {
    const std::wstring& text;
    const Texts& list;
    std::vector<const wchar_t*> pointers;
    std::vector<uikit_uint32> lengths;

    Given(const std::wstring& t, const Texts& l) : text(t), list(l) {
        for (const std::wstring& item : list) {
            pointers.push_back(item.c_str());
            lengths.push_back(static_cast<uikit_uint32>(item.size()));
        }
    }
    const wchar_t* Chars() const { return text.c_str(); }
    uikit_uint32 Length() const { return static_cast<uikit_uint32>(text.size()); }
    const wchar_t* const* Items() const { return pointers.data(); }
    const uikit_uint32* ItemLengths() const { return lengths.data(); }
    uikit_uint32 Count() const { return static_cast<uikit_uint32>(list.size()); }
};

struct CClient {
    uikit_session session = nullptr;
    uikit_uint32 install = 0;
    uikit_uint32 database = 0;
};
struct CppClient {
    uikit::RequestClient& requests;
    uikit::InstallHandle install;
    uikit::DatabaseHandle database;
};

// What a reply's failure was, if it failed.
template <typename T>
std::optional<uikit::Error> FailureOf(const uikit::Result<T>& result) {
    if (result) return std::nullopt;
    return result.error();
}

// A C request whose reply is a text or a block: made, and what it handed out freed.
template <typename Out, typename Call>
uikit_status Freeing(Call call) {
    Out* out = nullptr;
    uikit_uint32 length = 0;
    const uikit_status status = [&] {
        if constexpr (std::is_same_v<Out, wchar_t>)
            return call(&out, &length);
        else
            return call(&out);
    }();
    uikit_free(out);
    return status;
}

enum class Shape {
    Text,    // the text goes over: one character more than the bound
    List,    // the list goes over: one text more than the bound
    InList,  // a text inside the list goes over
};

struct Row {
    const char* name;
    const wchar_t* request;  // what the C++ refusal names
    const wchar_t* what;     // what the C refusal names
    Shape shape;
    // What the reply adds after the text (an echo's number, the name of the
    // file written into a folder): at the bound the text leaves room for it,
    // so that the reply fits the bound too.
    std::size_t replyAdds;
    std::function<uikit_status(const CClient&, const Given&)> c;
    std::function<std::optional<uikit::Error>(const CppClient&, const Given&)> cpp;
};

const std::wstring kPairs = L"Pairs";
const Texts kColumn = {L"A"};
const uikit_uint32 kOne = 1;
const wchar_t* const kColumnChars[] = {L"A"};

std::vector<Row> Rows() {
    using C = const CClient&;
    using K = const CppClient&;
    using G = const Given&;
    // The calls whose list goes over in two ways: itself, or a text in it.
    const auto echoFirst = [](C c, G g) {
        return Freeing<wchar_t>([&](auto out, auto length) {
            return uikit_echo_first(c.session, g.Items(), g.ItemLengths(), g.Count(), out, length);
        });
    };
    const auto echoFirstCpp = [](K k, G g) { return FailureOf(k.requests.EchoFirst(g.list)); };
    const auto selectColumns = [](C c, G g) {
        return Freeing<uikit_rows>([&](auto rows) {
            return uikit_select_rows(c.session, c.database, kPairs.c_str(), 5, g.Items(), g.ItemLengths(), g.Count(),
                                     nullptr, nullptr, 0, nullptr, 0, rows);
        });
    };
    const auto selectColumnsCpp = [](K k, G g) {
        return FailureOf(k.requests.SelectRows(k.database, kPairs, g.list, {}, L""));
    };
    const auto selectOrder = [](C c, G g) {
        return Freeing<uikit_rows>([&](auto rows) {
            return uikit_select_rows(c.session, c.database, kPairs.c_str(), 5, kColumnChars, &kOne, 1, g.Items(),
                                     g.ItemLengths(), g.Count(), nullptr, 0, rows);
        });
    };
    const auto selectOrderCpp = [](K k, G g) {
        return FailureOf(k.requests.SelectRows(k.database, kPairs, kColumn, g.list, L""));
    };
    return {
        {"EchoFirst texts", L"EchoFirst", L"texts", Shape::List, 0, echoFirst, echoFirstCpp},
        {"EchoFirst a text of texts", L"EchoFirst", L"texts[1]", Shape::InList, 0, echoFirst, echoFirstCpp},
        {"EchoWithNumber text", L"EchoWithNumber", L"text", Shape::Text, 1,
         [](C c, G g) {
             return Freeing<wchar_t>([&](auto out, auto length) {
                 return uikit_echo_with_number(c.session, g.Chars(), g.Length(), 7, out, length);
             });
         },
         [](K k, G g) { return FailureOf(k.requests.EchoWithNumber(g.text, 7)); }},
        {"EchoPairWithNumber first", L"EchoPairWithNumber", L"first", Shape::Text, 1,
         [](C c, G g) {
             wchar_t *a = nullptr, *b = nullptr;
             uikit_uint32 aLength = 0, bLength = 0;
             const auto status =
                 uikit_echo_pair_with_number(c.session, 7, g.Chars(), g.Length(), L"b", 1, &a, &aLength, &b, &bLength);
             uikit_free(a);
             uikit_free(b);
             return status;
         },
         [](K k, G g) { return FailureOf(k.requests.EchoPairWithNumber(7, g.text, L"b")); }},
        {"EchoPairWithNumber second", L"EchoPairWithNumber", L"second", Shape::Text, 1,
         [](C c, G g) {
             wchar_t *a = nullptr, *b = nullptr;
             uikit_uint32 aLength = 0, bLength = 0;
             const auto status =
                 uikit_echo_pair_with_number(c.session, 7, L"a", 1, g.Chars(), g.Length(), &a, &aLength, &b, &bLength);
             uikit_free(a);
             uikit_free(b);
             return status;
         },
         [](K k, G g) { return FailureOf(k.requests.EchoPairWithNumber(7, L"a", g.text)); }},
        {"GetProperty name", L"GetProperty", L"name", Shape::Text, 0,
         [](C c, G g) {
             return Freeing<wchar_t>([&](auto out, auto length) {
                 return uikit_get_property(c.session, c.install, g.Chars(), g.Length(), out, length);
             });
         },
         [](K k, G g) { return FailureOf(k.requests.GetProperty(k.install, g.text)); }},
        {"FormatText text", L"FormatText", L"text", Shape::Text, 0,
         [](C c, G g) {
             return Freeing<wchar_t>([&](auto out, auto length) {
                 return uikit_format_text(c.session, c.install, g.Chars(), g.Length(), out, length);
             });
         },
         [](K k, G g) { return FailureOf(k.requests.FormatText(k.install, g.text)); }},
        {"GetComponentState component", L"GetComponentState", L"component", Shape::Text, 0,
         [](C c, G g) {
             uikit_int32 installed = 0, action = 0;
             return uikit_get_component_state(c.session, c.install, g.Chars(), g.Length(), &installed, &action);
         },
         [](K k, G g) { return FailureOf(k.requests.GetComponentState(k.install, g.text)); }},
        {"GetFeatureState feature", L"GetFeatureState", L"feature", Shape::Text, 0,
         [](C c, G g) {
             uikit_uint32 status = 0;
             uikit_int32 installed = 0, action = 0;
             return uikit_get_feature_state(c.session, c.install, g.Chars(), g.Length(), &status, &installed, &action);
         },
         [](K k, G g) { return FailureOf(k.requests.GetFeatureState(k.install, g.text)); }},
        {"EnumComponentCosts component", L"EnumComponentCosts", L"component", Shape::Text, 0,
         [](C c, G g) {
             uikit_uint32 status = 0, length = 0;
             wchar_t* drive = nullptr;
             uikit_int32 cost = 0, temporary = 0;
             const auto result = uikit_enum_component_costs(c.session, c.install, g.Chars(), g.Length(), 0, 3, &status,
                                                            &drive, &length, &cost, &temporary);
             uikit_free(drive);
             return result;
         },
         [](K k, G g) {
             return FailureOf(k.requests.EnumComponentCosts(k.install, g.text, 0, uikit::InstallState::Local));
         }},
        {"SelectRows table", L"SelectRows", L"table", Shape::Text, 0,
         [](C c, G g) {
             return Freeing<uikit_rows>([&](auto rows) {
                 return uikit_select_rows(c.session, c.database, g.Chars(), g.Length(), kColumnChars, &kOne, 1, nullptr,
                                          nullptr, 0, nullptr, 0, rows);
             });
         },
         [](K k, G g) { return FailureOf(k.requests.SelectRows(k.database, g.text, kColumn, {}, L"")); }},
        {"SelectRows columns", L"SelectRows", L"columns", Shape::List, 0, selectColumns, selectColumnsCpp},
        {"SelectRows a text of columns", L"SelectRows", L"columns[1]", Shape::InList, 0, selectColumns,
         selectColumnsCpp},
        {"SelectRows order", L"SelectRows", L"order", Shape::List, 0, selectOrder, selectOrderCpp},
        {"SelectRows a text of order", L"SelectRows", L"order[1]", Shape::InList, 0, selectOrder, selectOrderCpp},
        {"SelectRows condition", L"SelectRows", L"condition", Shape::Text, 0,
         [](C c, G g) {
             return Freeing<uikit_rows>([&](auto rows) {
                 return uikit_select_rows(c.session, c.database, kPairs.c_str(), 5, kColumnChars, &kOne, 1, nullptr,
                                          nullptr, 0, g.Chars(), g.Length(), rows);
             });
         },
         [](K k, G g) { return FailureOf(k.requests.SelectRows(k.database, kPairs, kColumn, {}, g.text)); }},
        // The reply's path is the folder, then "\Small".
        {"ExtractBinaries folder", L"ExtractBinaries", L"folder", Shape::Text, 6,
         [](C c, G g) {
             return Freeing<uikit_file_list>([&](auto files) {
                 return uikit_extract_binaries(c.session, c.database, g.Chars(), g.Length(), 1000, nullptr, 0, files);
             });
         },
         [](K k, G g) { return FailureOf(k.requests.ExtractBinaries(k.database, g.text, 1000, L"")); }},
        {"ExtractBinaries condition", L"ExtractBinaries", L"condition", Shape::Text, 0,
         [](C c, G g) {
             return Freeing<uikit_file_list>([&](auto files) {
                 return uikit_extract_binaries(c.session, c.database, L"C:\\", 3, 1000, g.Chars(), g.Length(), files);
             });
         },
         [](K k, G g) { return FailureOf(k.requests.ExtractBinaries(k.database, L"C:\\", 1000, g.text)); }},
        {"LookupValue key_column", L"LookupValue", L"key_column", Shape::Text, 0,
         [](C c, G g) {
             return Freeing<wchar_t>([&](auto out, auto length) {
                 return uikit_lookup_value(c.session, c.database, g.Chars(), g.Length(), L"Pairs", 5, L"B", 1, L"x", 1,
                                           out, length);
             });
         },
         [](K k, G g) { return FailureOf(k.requests.LookupValue(k.database, g.text, kPairs, L"B", L"x")); }},
        {"LookupValue table", L"LookupValue", L"table", Shape::Text, 0,
         [](C c, G g) {
             return Freeing<wchar_t>([&](auto out, auto length) {
                 return uikit_lookup_value(c.session, c.database, L"A", 1, g.Chars(), g.Length(), L"B", 1, L"x", 1, out,
                                           length);
             });
         },
         [](K k, G g) { return FailureOf(k.requests.LookupValue(k.database, L"A", g.text, L"B", L"x")); }},
        {"LookupValue value_column", L"LookupValue", L"value_column", Shape::Text, 0,
         [](C c, G g) {
             return Freeing<wchar_t>([&](auto out, auto length) {
                 return uikit_lookup_value(c.session, c.database, L"A", 1, L"Pairs", 5, g.Chars(), g.Length(), L"x", 1,
                                           out, length);
             });
         },
         [](K k, G g) { return FailureOf(k.requests.LookupValue(k.database, L"A", kPairs, g.text, L"x")); }},
        {"LookupValue key_value", L"LookupValue", L"key_value", Shape::Text, 0,
         [](C c, G g) {
             return Freeing<wchar_t>([&](auto out, auto length) {
                 return uikit_lookup_value(c.session, c.database, L"A", 1, L"Pairs", 5, L"B", 1, g.Chars(), g.Length(),
                                           out, length);
             });
         },
         [](K k, G g) { return FailureOf(k.requests.LookupValue(k.database, L"A", kPairs, L"B", g.text)); }},
        {"GetFeatureValidStates feature", L"GetFeatureValidStates", L"feature", Shape::Text, 0,
         [](C c, G g) {
             uikit_uint32 status = 0, mask = 0;
             return uikit_get_feature_valid_states(c.session, c.install, g.Chars(), g.Length(), &status, &mask);
         },
         [](K k, G g) { return FailureOf(k.requests.GetFeatureValidStates(k.install, g.text)); }},
        {"CountRows table", L"CountRows", L"table", Shape::Text, 0,
         [](C c, G g) {
             uikit_int64 count = 0;
             return uikit_count_rows(c.session, c.database, g.Chars(), g.Length(), &count);
         },
         [](K k, G g) { return FailureOf(k.requests.CountRows(k.database, g.text)); }},
        {"GetFeatureCost feature", L"GetFeatureCost", L"feature", Shape::Text, 0,
         [](C c, G g) {
             uikit_int32 cost = 0;
             return uikit_get_feature_cost(c.session, c.install, g.Chars(), g.Length(), 0, &cost);
         },
         [](K k, G g) { return FailureOf(k.requests.GetFeatureCost(k.install, g.text, uikit::CostTree::SelfOnly)); }},
        {"SetProperty name", L"SetProperty", L"name", Shape::Text, 0,
         [](C c, G g) {
             uikit_uint32 status = 0;
             return uikit_set_property(c.session, c.install, g.Chars(), g.Length(), L"v", 1, &status);
         },
         [](K k, G g) { return FailureOf(k.requests.SetProperty(k.install, g.text, L"v")); }},
        {"SetProperty value", L"SetProperty", L"value", Shape::Text, 0,
         [](C c, G g) {
             uikit_uint32 status = 0;
             return uikit_set_property(c.session, c.install, L"LONG_VALUE", 10, g.Chars(), g.Length(), &status);
         },
         [](K k, G g) { return FailureOf(k.requests.SetProperty(k.install, L"LONG_VALUE", g.text)); }},
        {"EvaluateCondition text", L"EvaluateCondition", L"text", Shape::Text, 0,
         [](C c, G g) {
             uikit_int32 condition = 0;
             return uikit_evaluate_condition(c.session, c.install, g.Chars(), g.Length(), &condition);
         },
         [](K k, G g) { return FailureOf(k.requests.EvaluateCondition(k.install, g.text)); }},
        {"SetTargetPath folder", L"SetTargetPath", L"folder", Shape::Text, 0,
         [](C c, G g) {
             uikit_uint32 status = 0;
             return uikit_set_target_path(c.session, c.install, g.Chars(), g.Length(), L"C:\\x", 4, &status);
         },
         [](K k, G g) { return FailureOf(k.requests.SetTargetPath(k.install, g.text, L"C:\\x")); }},
        {"SetTargetPath path", L"SetTargetPath", L"path", Shape::Text, 0,
         [](C c, G g) {
             uikit_uint32 status = 0;
             return uikit_set_target_path(c.session, c.install, L"NoSuchFolder", 12, g.Chars(), g.Length(), &status);
         },
         [](K k, G g) { return FailureOf(k.requests.SetTargetPath(k.install, L"NoSuchFolder", g.text)); }},
        {"SetFeatureState feature", L"SetFeatureState", L"feature", Shape::Text, 0,
         [](C c, G g) {
             uikit_uint32 status = 0;
             return uikit_set_feature_state(c.session, c.install, g.Chars(), g.Length(), 3, &status);
         },
         [](K k, G g) { return FailureOf(k.requests.SetFeatureState(k.install, g.text, uikit::InstallState::Local)); }},
        {"RunCustomAction action", L"RunCustomAction", L"action", Shape::Text, 0,
         [](C c, G g) {
             uikit_uint32 status = 0;
             return uikit_run_custom_action(c.session, c.install, g.Chars(), g.Length(), &status);
         },
         [](K k, G g) { return FailureOf(k.requests.RunCustomAction(k.install, g.text)); }},
    };
}

// The arguments of each shape, over the bound and at it.
struct Arguments {
    const std::wstring overText = std::wstring(kTextBound + 1, L'a');
    const std::wstring atText = std::wstring(kTextBound, L'a');
    const Texts overList = Texts(kListBound + 1, L"A");
    const Texts atList = Texts(kListBound, L"A");
    const Texts overInList = {L"A", overText};
    const Texts atInList = {L"A", atText};
    const std::wstring plain = L"A";

    Given Over(const Row& row) const {
        switch (row.shape) {
            case Shape::Text:
                return Given(overText, kColumn);
            case Shape::List:
                return Given(plain, overList);
            case Shape::InList:
                break;
        }
        return Given(plain, overInList);
    }
    Given At(const Row& row) const {
        switch (row.shape) {
            case Shape::Text:
                return Given(ShortOfTheBound(row.replyAdds), kColumn);
            case Shape::List:
                return Given(plain, atList);
            case Shape::InList:
                break;
        }
        return Given(plain, atInList);
    }
    // A text at the bound less count characters.
    const std::wstring& ShortOfTheBound(std::size_t count) const {
        if (count == 0) return atText;
        return shortened.try_emplace(count, kTextBound - count, L'a').first->second;
    }
    mutable std::map<std::size_t, std::wstring> shortened;

    // The bound a row's refusal names.
    static std::string Bound(const Row& row) {
        return std::to_string(row.shape == Shape::List ? kListBound : kTextBound);
    }
};

// The request after each row: answered, so the connection is as it was.
std::wstring Greeting(const CClient& c) {
    wchar_t* value = nullptr;
    uikit_uint32 length = 0;
    if (uikit_get_property(c.session, c.install, L"Greeting", 8, &value, &length) != UIKIT_OK)
        return L"(failed: " + LastFailure(c.session) + L")";
    std::wstring copy(value, length);
    uikit_free(value);
    return copy;
}
std::wstring Greeting(const CppClient& k) {
    const uikit::Result<std::wstring> value = k.requests.GetProperty(k.install, L"Greeting");
    return value ? *value : L"(failed: " + value.error().message + L")";
}

uikit_intptr UIKIT_CALL TakeOver(void*, const uikit_initialize_call*, uikit_handshake) { return 0; }
uikit_intptr UIKIT_CALL NotHandled(void*, const uikit_message*) { return 0; }

// Each row through the C interface, over the bound (over true) or at it.
void ThroughTheCInterface(bool over) {
    const Arguments arguments;
    Installer installer;
    const std::wstring line = L"CorvelUI.exe /embeddedui " + std::to_wstring(GetCurrentProcessId());
    const uikit_callbacks callbacks{sizeof(uikit_callbacks), TakeOver, NotHandled, nullptr, nullptr, nullptr};
    const uikit_options options{sizeof(uikit_options), 0, 10000};
    CClient c;
    ASSERT_EQ(UIKIT_OK, uikit_start(line.c_str(), static_cast<uikit_uint32>(line.size()), &callbacks, nullptr, &options,
                                    &c.session));
    ASSERT_TRUE(installer.Initialize());
    ASSERT_EQ(UIKIT_OK, uikit_open_requests(c.session, 10000));
    c.install = installer.Install();
    ASSERT_EQ(UIKIT_OK, uikit_get_active_database(c.session, c.install, &c.database));
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        if (over) {
            EXPECT_EQ(UIKIT_BAD_ARGUMENT, row.c(c, arguments.Over(row)));
            const std::string failure = Narrow(LastFailure(c.session));
            EXPECT_THAT(failure, HasSubstr(Narrow(row.what) + " holds "));
            EXPECT_THAT(failure, HasSubstr(Arguments::Bound(row)));
        } else {
            EXPECT_EQ(UIKIT_OK, row.c(c, arguments.At(row))) << Narrow(LastFailure(c.session));
        }
        EXPECT_EQ(Greeting(c), L"hello");
    }
    EXPECT_EQ(UIKIT_OK, uikit_close_requests(c.session));
    installer.Shutdown();
    EXPECT_EQ(UIKIT_OK, uikit_wait_for_end_within(c.session, 10000));
    EXPECT_EQ(UIKIT_OK, uikit_session_free(c.session));
}

class TakeOverHandler final : public uikit::Handler {
public:
    uikit::HandshakeAnswer OnInitialize(const uikit::InitializeCall&) override {
        return uikit::HandshakeAnswer::TakeOver();
    }
    uikit::Answer OnMessage(const uikit::Message&) override { return uikit::Answer::NotHandled; }
};

// Each row through the kit's C++ request client.
void ThroughTheCppClient(bool over) {
    const Arguments arguments;
    Installer installer;
    TakeOverHandler handler;
    uikit::Options options;
    options.messageRecords = false;
    uikit::Result<uikit::Session> session =
        uikit::Session::Start(uikit::CommandLine{GetCurrentProcessId()}, handler, options);
    ASSERT_TRUE(session) << Narrow(session.error().message);
    ASSERT_TRUE(installer.Initialize());
    uikit::Result<uikit::RequestClient> requests = session->OpenRequests();
    ASSERT_TRUE(requests) << Narrow(requests.error().message);
    const uikit::Result<uikit::DatabaseHandle> database = requests->GetActiveDatabase({installer.Install()});
    ASSERT_TRUE(database);
    const CppClient k{*requests, {installer.Install()}, *database};
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        const std::optional<uikit::Error> failure = row.cpp(k, over ? arguments.Over(row) : arguments.At(row));
        if (over) {
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->failure, uikit::Failure::BadArgument);
            EXPECT_THAT(Narrow(failure->message), HasSubstr("(" + Narrow(row.request) + ") was not sent"));
            EXPECT_THAT(Narrow(failure->message), HasSubstr(Arguments::Bound(row)));
        } else {
            EXPECT_FALSE(failure) << Narrow(failure->message);
        }
        EXPECT_EQ(Greeting(k), L"hello");
    }
    EXPECT_EQ(requests->Failed(), nullptr);
    requests->EndServing();
    installer.Shutdown();
    EXPECT_TRUE(session->WaitForEnd(10s));
}

TEST(RequestBounds, OverTheBoundTheCInterfaceRefusesBeforeSendingAndGoesOn) { ThroughTheCInterface(true); }
TEST(RequestBounds, AtTheBoundTheCInterfaceSendsAndIsAnswered) { ThroughTheCInterface(false); }
TEST(RequestBounds, OverTheBoundTheCppClientRefusesBeforeSendingAndGoesOn) { ThroughTheCppClient(true); }
TEST(RequestBounds, AtTheBoundTheCppClientSendsAndIsAnswered) { ThroughTheCppClient(false); }

}  // namespace
