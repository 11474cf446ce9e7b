// What the wizard makes of a package's license file: shown as RTF or text,
// or refused (and then no License page), never anything in between.

#include "LicenseFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using wizard::ReadLicense;

TEST(LicenseFile, EachFileIsShownOrRefused) {
    struct Case {
        const char* name;
        std::string bytes;
        // Whether the file's name says RTF. The bytes alone decide how the license is shown; the
        // name only adds a note when the content turns out to be plain text.
        bool namedRtf;
        enum { Refused, Rtf, Text } shown;
        std::wstring text;  // when shown as text
        bool noted;         // a line for the log
    };
    const std::string rtf = "{\\rtf1\\ansi {\\b Terms}\\par Use it well.}";
    // Strings with zero bytes carry their length, or they would end at the first zero. The literal
    // is split before an "e" that follows a hex escape, because the compiler would otherwise read
    // the "e" as one more hex digit.
    const Case cases[] = {
        {"RTF", rtf, true, Case::Rtf, L"", false},
        {"RTF after a UTF-8 byte-order mark", "\xEF\xBB\xBF" + rtf, true, Case::Rtf, L"", false},
        {"RTF in a file named .txt", rtf, false, Case::Rtf, L"", false},
        {"plain UTF-8 text", "Terms\nUse it well.\n", false, Case::Text, L"Terms\r\nUse it well.\r\n", false},
        {"CRLF text stays CRLF", "a\r\nb", false, Case::Text, L"a\r\nb", false},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" "Gr\xC3\xBC\xC3\x9F" "e", false, Case::Text, L"Gr\u00FC\u00DFe", false},
        {"UTF-16 with its byte-order mark", std::string("\xFF\xFEO\0K\0\n\0", 8), false, Case::Text, L"OK\r\n", false},
        {"UTF-16 without a byte-order mark", std::string("O\0K\0", 4), false, Case::Text, L"OK", true},
        {"Latin-1, not UTF-8", "Gr\xFC\xDF" "e", false, Case::Text, L"Gr\u00FC\u00DFe", true},
        {"named RTF but it is not", "Just words.", true, Case::Text, L"Just words.", true},
        {"named RTF, UTF-16 text", std::string("\xFF\xFEH\0i\0", 6), true, Case::Text, L"Hi", true},
        {"empty", "", true, Case::Refused, L"", true},
        {"only blank lines", "\r\n \n\t", false, Case::Refused, L"", true},
        {"empty UTF-16", "\xFF\xFE", false, Case::Refused, L"", true},
        {"big-endian UTF-16", std::string("\xFE\xFF\0O\0K", 6), false, Case::Refused, L"", true},
        {"binary", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), false, Case::Refused, L"", true},
        {"10 MB", std::string(10 * 1024 * 1024, 'a'), false, Case::Refused, L"", true},
        {"one byte over the limit", std::string(wizard::kLicenseLimit + 1, 'a'), false, Case::Refused, L"", true},
    };
    for (const Case& c : cases) {
        const wizard::LicenseRead read = ReadLicense(c.bytes, c.namedRtf);
        // A note does not mean refusal: text whose encoding had to be guessed, or that was named
        // RTF, is shown and noted as well. An unexpected note fails just like a missing one.
        EXPECT_EQ(!read.note.empty(), c.noted) << c.name;
        if (c.shown == Case::Refused) {
            EXPECT_FALSE(read.license) << c.name;
            continue;
        }
        // Has to stop here on a mismatch, because the lines below read the license.
        ASSERT_TRUE(read.license) << c.name;
        EXPECT_EQ(read.license->rtf, c.shown == Case::Rtf) << c.name;
        // The RTF has to begin with its opening brace, so for the file with a byte-order mark this
        // also shows that the three mark bytes were taken off.
        if (c.shown == Case::Rtf) EXPECT_EQ(read.license->rtfBytes.substr(0, 5), "{\\rtf") << c.name;
        else EXPECT_EQ(read.license->text, c.text) << c.name;
    }
}

TEST(LicenseFile, AFileAtTheLimitIsShown) {
    // Together with the row one byte over the limit, this pins the limit as inclusive.
    const wizard::LicenseRead read = ReadLicense(std::string(wizard::kLicenseLimit, 'a'), false);
    ASSERT_TRUE(read.license);
    // Each ASCII byte becomes one wide character, so the text is as long as the file and nothing
    // was cut off.
    EXPECT_EQ(read.license->text.size(), wizard::kLicenseLimit);
}

}  // namespace
