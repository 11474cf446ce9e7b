/*
 * Compares the record services with the installer's own functions: the tests build records, call
 * the installer directly with large fixed buffers, and expect the same texts from the services.
 * One table of sample records, turned into real ones by MakeRecord, feeds the formatting and the
 * field tests. Literal texts are checked beside the computed ones, so that a mistake in the direct
 * helpers cannot hide one in the services. Each fixture test has an open package as its session
 * and must leave no installer handle open.
 */
#include "services/RecordServices.h"

#include "common/MsiHandleHolder.h"
#include "support/PackageBuilder.h"

#include <gtest/gtest.h>

#include <optional>
#include <variant>

using namespace proxy;
using namespace testsupport;

namespace {

// Direct calls with buffers larger than anything these tests store, so the
// expectations do not share the services' buffer logic.
std::wstring DirectFormat(MSIHANDLE install, MSIHANDLE record, UINT& status) {
    // Zeroed, so there is a terminated text to return even if the call fails; callers must look at
    // status before they trust it.
    wchar_t text[1024] = {};
    DWORD size = 1024;
    status = MsiFormatRecordW(install, record, text, &size);
    return text;
}

std::wstring DirectField(MSIHANDLE record, UINT field) {
    wchar_t text[1024] = {};
    DWORD size = 1024;
    // A failure is recorded but does not stop the test, and the zeroed buffer then gives empty
    // text.
    EXPECT_EQ(UINT(ERROR_SUCCESS), MsiRecordGetStringW(record, field, text, &size)) << field;
    return text;
}

// A field: no value, a text or an integer.
using Field = std::variant<std::monostate, std::wstring, int>;

// The fields are listed from record field 1 on, since the installer keeps the template in field 0.
struct RecordCase {
    const char* name;
    std::wstring formatTemplate;  // empty: none
    std::vector<Field> fields;
};

// Must stand before recordCases, which copies it: namespace-scope objects of one file are
// initialized in the order of their definitions.
const std::wstring long120 = SampleText(120);

const RecordCase recordCases[] = {
    {"no fields", L"[Greeting], [ProductName]", {}},
    {"no fields, no template", L"", {}},
    {"two fields", L"[1]-[2] [Greeting]", {std::wstring(L"abc"), std::wstring(L"def")}},
    {"two fields, no template", L"", {std::wstring(L"abc"), 42}},
    // After the long field: no value, a short text, and a text that needs the
    // grown buffer but not more.
    {"long field", L"<[1]>", {long120, std::monostate{}, std::wstring(L"short"), 7, SampleText(80)}},
};

UniqueMsiHandle MakeRecord(const RecordCase& c) {
    UniqueMsiHandle record(MsiCreateRecord(static_cast<UINT>(c.fields.size())));
    EXPECT_TRUE(record);
    // Without this call field 0 stays null, and the installer then formats the record as a list of
    // its numbered fields instead of filling in a template.
    if (!c.formatTemplate.empty()) {
        EXPECT_EQ(UINT(ERROR_SUCCESS), MsiRecordSetStringW(record.get(), 0, c.formatTemplate.c_str()));
    }
    // A monostate matches neither branch, so that field stays null. Index i goes to field i + 1,
    // so {"abc", 42} fills fields 1 and 2.
    for (UINT i = 0; i < c.fields.size(); ++i) {
        if (const auto* text = std::get_if<std::wstring>(&c.fields[i])) {
            EXPECT_EQ(UINT(ERROR_SUCCESS), MsiRecordSetStringW(record.get(), i + 1, text->c_str()));
        } else if (const int* number = std::get_if<int>(&c.fields[i])) {
            EXPECT_EQ(UINT(ERROR_SUCCESS), MsiRecordSetInteger(record.get(), i + 1, *number));
        }
    }
    return record;
}

class RecordServices : public ::testing::Test {
protected:
    void SetUp() override { package.emplace(PackageBuilder().Property(L"Greeting", L"hello").Open()); }
    void TearDown() override {
        package.reset();
        // Counts the handles still open, so the package has to be closed just before; an optional
        // allows that ahead of the fixture's destruction.
        EXPECT_EQ(0u, MsiCloseAllHandles());
    }
    MSIHANDLE Install() const { return package->Handle(); }
    // The number of a record that no longer exists.
    static MSIHANDLE ClosedHandle() {
        // Closing the record at once leaves a number that was valid a moment ago, a different
        // failure from handle 0.
        const MSIHANDLE record = MsiCreateRecord(1);
        MsiCloseHandle(record);
        return record;
    }

    std::optional<Package> package;
};

TEST_F(RecordServices, FormatTextResolvesReferencesLikeAMessageTemplate) {
    const struct {
        const wchar_t* text;
        const wchar_t* formatted;
    } cases[] = {
        {L"[Greeting] world", L"hello world"},
        {L"[Missing]x[Greeting][Greeting]", L"xhellohello"},
        {L"plain", L"plain"},
        {L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.formatted, FormatText(Install(), c.text));
    }
}

TEST_F(RecordServices, FormatTextOnOtherHandlesAnswersWhatTheInstallerFormats) {
    UniqueMsiHandle other(MsiCreateRecord(0));
    // No session, a handle of the wrong kind, and a closed one.
    for (const MSIHANDLE install : {MSIHANDLE(0), other.get(), ClosedHandle()}) {
        SCOPED_TRACE(install);
        UniqueMsiHandle record(MsiCreateRecord(1));
        ASSERT_EQ(UINT(ERROR_SUCCESS), MsiRecordSetStringW(record.get(), 0, L"[Greeting] world"));
        UINT status = 0;
        std::wstring expected = DirectFormat(install, record.get(), status);
        // The expected answer to a failed format is empty text, whatever the direct call left in
        // its buffer.
        if (status != ERROR_SUCCESS) expected.clear();
        const std::wstring formatted = FormatText(install, L"[Greeting] world");
        EXPECT_EQ(expected, formatted);
        // Whatever the installer makes of such a handle, no installation's property is read.
        EXPECT_EQ(std::wstring::npos, formatted.find(L"hello")) << formatted;
    }
}

TEST_F(RecordServices, BothRecordFormattersAnswerTheInstallersText) {
    for (const auto& c : recordCases) {
        SCOPED_TRACE(c.name);
        const UniqueMsiHandle record = MakeRecord(c);
        UINT status = 0;
        const std::wstring expected = DirectFormat(Install(), record.get(), status);
        ASSERT_EQ(UINT(ERROR_SUCCESS), status);
        EXPECT_EQ(expected, FormatRecord(Install(), record.get()));
        // The two formatters take their handles in opposite order, and both are plain MSIHANDLE
        // numbers, so the compiler would not notice a swap.
        EXPECT_EQ(expected, FormatRecordText(record.get(), Install()));
    }
    // Spot checks that the direct call is the installer's formatting at all.
    EXPECT_EQ(L"hello, Proxy test package", FormatRecord(Install(), MakeRecord(recordCases[0]).get()));
    EXPECT_EQ(L"abc-def hello", FormatRecordText(MakeRecord(recordCases[2]).get(), Install()));
    // The temporary record lives until the end of the full expression, so its handle is still open
    // during the call. The result has 122 characters: 120 and the two brackets.
    EXPECT_EQ(L"<" + long120 + L">", FormatRecord(Install(), MakeRecord(recordCases[4]).get()));
}

TEST_F(RecordServices, RecordFormattersOnWrongHandlesAreEmpty) {
    const struct {
        const char* name;
        MSIHANDLE install;
        MSIHANDLE record;
    } cases[] = {
        {"record 0", Install(), 0},
        {"record closed", Install(), ClosedHandle()},
        {"install handle as record", Install(), Install()},
        {"record 0, install 0", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UINT status = 0;
        DirectFormat(c.install, c.record, status);
        // Makes sure that the installer itself refuses the pair; otherwise the empty results below
        // would prove nothing.
        ASSERT_NE(UINT(ERROR_SUCCESS), status);
        EXPECT_EQ(L"", FormatRecord(c.install, c.record));
        EXPECT_EQ(L"", FormatRecordText(c.record, c.install));
    }
}

TEST_F(RecordServices, RecordStringReadsOneFieldWithAStatus) {
    const UniqueMsiHandle record = MakeRecord(recordCases[4]);
    // The record has five fields. Field 0 is the template, 2 is null, 4 is the integer 7, read as
    // text, and 9 lies past the end. Null and absent fields are no errors: status 0 and empty
    // text.
    for (const std::int32_t field : {0, 1, 2, 3, 4, 5, 9}) {
        SCOPED_TRACE(field);
        const RecordString result = GetRecordString(record.get(), field);
        EXPECT_EQ(0, result.status);
        EXPECT_EQ(DirectField(record.get(), UINT(field)), result.text);
    }
    EXPECT_EQ(L"<[1]>", GetRecordString(record.get(), 0).text);
    EXPECT_EQ(long120, GetRecordString(record.get(), 1).text);
    EXPECT_EQ(L"7", GetRecordString(record.get(), 4).text);

    // The statuses are Win32 errors as HRESULTs: 0x57 is 87, invalid parameter, and 6 is invalid
    // handle. Handle 0 is thus told apart from a closed handle or one of the wrong kind.
    const struct {
        const char* name;
        MSIHANDLE record;
        std::int32_t status;
    } failures[] = {
        {"record 0", 0, std::int32_t(0x80070057)},
        {"closed record", ClosedHandle(), std::int32_t(0x80070006)},
        {"install handle", Install(), std::int32_t(0x80070006)},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        const RecordString result = GetRecordString(c.record, 1);
        EXPECT_EQ(c.status, result.status);
        EXPECT_EQ(L"", result.text);
    }
}

TEST_F(RecordServices, RecordFieldsAreTheTemplateAndEveryField) {
    for (const auto& c : recordCases) {
        SCOPED_TRACE(c.name);
        const UniqueMsiHandle record = MakeRecord(c);
        std::vector<std::wstring> expected;
        // The bound is inclusive because of field 0, so a record of five fields gives six entries
        // and one without fields still gives one.
        for (UINT field = 0; field <= c.fields.size(); ++field) expected.push_back(DirectField(record.get(), field));
        EXPECT_EQ(expected, GetRecordFields(record.get()));
    }
    const std::vector<std::wstring> two{L"[1]-[2] [Greeting]", L"abc", L"def"};
    EXPECT_EQ(two, GetRecordFields(MakeRecord(recordCases[2]).get()));
    // The null and the short text come after 120 characters in the same record, so remains of the
    // long text would show here.
    const std::vector<std::wstring> longRecord{L"<[1]>", long120, L"", L"short", L"7", SampleText(80)};
    EXPECT_EQ(longRecord, GetRecordFields(MakeRecord(recordCases[4]).get()));
}

TEST_F(RecordServices, RecordFieldsOfANonRecordAreEmpty) {
    for (const MSIHANDLE handle : {MSIHANDLE(0), Install(), ClosedHandle()}) {
        SCOPED_TRACE(handle);
        // The installer reports a count of -1, the largest UINT, for a handle that is no record.
        // Taken as a real count it would mean billions of fields; the expected answer is a list
        // without even the template's entry.
        ASSERT_EQ(UINT(-1), MsiRecordGetFieldCount(handle));
        EXPECT_TRUE(GetRecordFields(handle).empty());
    }
}

}  // namespace
