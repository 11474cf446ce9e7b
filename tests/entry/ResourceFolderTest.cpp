// The scan of the resource folder on real packages, looked at from inside:
// which files are rewritten and how many handlers the chain gets, including
// handlers for refreshed files that are no library at all.

#include "entry/HandlerChain.h"
#include "entry/ResourceFolder.h"
#include "support/PackageBuilder.h"

#include <gtest/gtest.h>

#include <optional>

using namespace testsupport;

namespace {

// The scan skips the file of the module it runs in; linked into this test,
// that is the test program.
std::wstring OwnFileName() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring text = path;
    return text.substr(text.find_last_of(L'\\') + 1);
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

struct Entry {
    std::wstring name;
    bool directory = false;
    std::optional<Bytes> row = std::nullopt;  // the Binary row of the same name, if any
    bool refreshed = false;    // the file must hold the row afterwards
};

}  // namespace

TEST(ResourceFolder, RewritesFilesWithARowAndMakesEachALibraryHandler) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        DWORD handlers;
    };
    const Case cases[] = {
        {"a 0-byte row empties the file and still counts", {{L"empty.bin", false, Bytes{}, true}}, 1},
        {"a file without a row is left alone", {{L"readme.txt"}}, 0},
        {"the UI program's name in lower case is a plain file", {{L"corvelui.exe"}}, 0},
        {"a directory among the files, even one with a row",
         {{L"a.bin", false, Text("first"), true}, {L"m", true, Text("dir")}, {L"z.bin", false, Text("last"), true}},
         2},
        {"the library's own file is never rewritten", {{OwnFileName(), false, Text("not me"), false}}, 0},
        {"a data file with a row becomes a handler", {{L"data.bin", false, Text("just data"), true}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            TempFolder folder;
            PackageBuilder builder;
            for (const Entry& entry : c.entries) {
                const std::wstring path = folder.Path() + entry.name;
                if (entry.directory)
                    ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
                else
                    WriteFileBytes(path, Text("stale"));
                if (entry.row) builder.Binary(entry.name, *entry.row);
            }
            Package package = builder.Open();
            proxy::HandlerChain chain(package.Handle(), folder.Path().c_str());
            proxy::BuildHandlerChain(chain);

            EXPECT_EQ(c.handlers, chain.Count());
            for (const Entry& entry : c.entries) {
                SCOPED_TRACE(testing::PrintToString(entry.name));
                const std::wstring path = folder.Path() + entry.name;
                if (entry.directory) {
                    EXPECT_NE(0u, GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
                } else {
                    EXPECT_EQ(entry.refreshed ? *entry.row : Text("stale"), ReadFileBytes(path));
                }
            }
            // None of these files is a library: their handlers answer nothing
            // and none can be the UI, so the installer keeps its own.
            DWORD level = INSTALLUILEVEL_FULL;
            EXPECT_EQ(UINT{INSTALLUILEVEL_FULL}, chain.Initialize(&level));
            EXPECT_EQ(DWORD{INSTALLUILEVEL_FULL}, level);
            EXPECT_EQ(0, chain.HandleMessage(INSTALLMESSAGE_INFO, 0));
            EXPECT_EQ(0u, chain.Shutdown());
        }
        EXPECT_EQ(0u, MsiCloseAllHandles());
    }
}

TEST(ResourceFolder, RefreshReportsWhetherTheFileNowHoldsTheRow) {
    TempFolder folder;
    {
        Package package = PackageBuilder().Binary(L"ui.dll", PatternBytes(1000)).Open();
        EXPECT_TRUE(proxy::RefreshFromBinaryTable(package.Handle(), folder.Path(), L"ui.dll"));
        EXPECT_EQ(PatternBytes(1000), ReadFileBytes(folder.Path() + L"ui.dll"));
        // No row of that name, and a file that cannot be created.
        EXPECT_FALSE(proxy::RefreshFromBinaryTable(package.Handle(), folder.Path(), L"other.dll"));
        EXPECT_FALSE(proxy::RefreshFromBinaryTable(package.Handle(), folder.Path() + L"missing\\", L"ui.dll"));
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((folder.Path() + L"other.dll").c_str()));
    }
    {
        // A package without a Binary table: the query itself fails.
        Package package = PackageBuilder().Open();
        EXPECT_FALSE(proxy::RefreshFromBinaryTable(package.Handle(), folder.Path(), L"ui.dll"));
    }
    EXPECT_EQ(0u, MsiCloseAllHandles());
}
