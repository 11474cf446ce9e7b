// The built DLL driven through its three exports the way the installer drives
// it, on real packages whose resource folders ship the test embedded-UI
// libraries. The test plays the installer: it fills the resource folder, puts
// the Binary rows into the package, opens it and calls the entry points.

#include "support/PackageBuilder.h"
#include "support/uilibrary/EmbeddedUIHost.h"
#include "support/uilibrary/UILibraryRecorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace testsupport;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// These five bytes are no loadable module, so a library that answers must have been replaced
// first. In files that have to stay untouched, the same bytes show that nobody wrote to them.
const Bytes kStaleCopy = {'s', 't', 'a', 'l', 'e'};

// Empty content counts as missing. Without the exception a test could compare one empty read with
// another and pass.
Bytes BuiltFile(const std::wstring& name) {
    Bytes bytes = ReadFileBytes(BinaryFolder() + name);
    if (bytes.empty()) throw std::runtime_error("a built test file is missing");
    return bytes;
}

// A package and its resource folder as the installer prepares them.
struct Installation {
    // Tests declare the installation before the package and the host, so it is destroyed after
    // them: the folder outlasts the open package and the loaded DLL.
    TempFolder folder;
    PackageBuilder builder;

    // A library the package ships: the folder holds an outdated copy, the
    // Binary row of the same name the library itself.
    void ShipLibrary(const std::wstring& name, const wchar_t* variant = kUILibrary) {
        // The folder path ends in a backslash, so the name can be appended directly. The row
        // carries the same name as the file, because that is how a file and its newer content are
        // matched.
        WriteFileBytes(folder.Path() + name, kStaleCopy);
        builder.Binary(name, BuiltFile(variant));
    }

    // The given names in the order the folder lists them: the chain's order.
    std::vector<std::wstring> InFolderOrder(const std::vector<std::wstring>& names) const {
        // FindFirstFileW promises no sorting, as the order depends on the file system. Tests
        // therefore ask for the order and do not assume that alpha.dll comes before beta.dll. The
        // files must be in the folder before this is called.
        std::vector<std::wstring> order;
        WIN32_FIND_DATAW entry;
        proxy::UniqueFind find(FindFirstFileW((folder.Path() + L"*").c_str(), &entry));
        if (find) {
            do {
                if (std::find(names.begin(), names.end(), entry.cFileName) != names.end())
                    order.push_back(entry.cFileName);
            } while (FindNextFileW(find.get(), &entry));
        }
        // A name that was not found would leave the list short, and callers index it by position.
        if (order.size() != names.size()) throw std::runtime_error("a shipped file is not in the folder");
        return order;
    }
};

// Gives an address in decimal, the form in which the recorder's pointer fields are compared. Equal
// numbers show that the very same pointer was passed on, not a copy of what it points to.
std::wstring Number(const void* pointer) { return std::to_wstring(reinterpret_cast<std::uintptr_t>(pointer)); }

// What each library of order reports for every event, library by library.
std::vector<std::wstring> EachInOrder(const std::vector<std::wstring>& order,
                                      const std::vector<std::wstring>& events) {
    // Events form the outer loop: libraries a and b with events attach and init give a attach, b
    // attach, a init, b init. Comparing with this list therefore also proves that one event
    // reached all libraries before the next began.
    std::vector<std::wstring> summaries;
    for (const auto& event : events)
        for (const auto& library : order) summaries.push_back(library + L" " + event);
    return summaries;
}

std::vector<UILibraryCall> CallsOf(const UILibraryRecorder& recorder, const std::wstring& event) {
    // Keeps the order of recording, so the position of a call in the result can be matched with
    // the folder order.
    std::vector<UILibraryCall> selected;
    for (const auto& call : recorder.Calls())
        if (call.event == event) selected.push_back(call);
    return selected;
}

// Makes a folder the current directory for a scope.
class CurrentDirectory {
public:
    // The current directory belongs to the whole process, so it must be put back. If entering the
    // folder fails, the constructor throws before anything has changed, and no destructor has to
    // run.
    explicit CurrentDirectory(const std::wstring& folder) {
        GetCurrentDirectoryW(MAX_PATH, previous_);
        if (!SetCurrentDirectoryW(folder.c_str())) throw std::runtime_error("cannot enter folder");
    }
    ~CurrentDirectory() { SetCurrentDirectoryW(previous_); }
    // A copy would restore the old directory a second time, at the end of its own scope.
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    wchar_t previous_[MAX_PATH] = {};
};

}  // namespace

TEST(EntryPoints, EveryCallReachesEveryLibraryInFolderOrderAndAllEndBeforeAnyUnloads) {
    // The recorder sits outside the inner scope to outlive the host and the package. The handle
    // count after that scope then sees only what was really leaked.
    UILibraryRecorder recorder;
    {
        Installation installation;
        installation.ShipLibrary(L"alpha.dll");
        installation.ShipLibrary(L"beta.dll");
        const auto order = installation.InFolderOrder({L"alpha.dll", L"beta.dll"});
        // Each library answers with bits of its own, so a sum shows who was heard: 1 | 2 = 3 for
        // messages and 4 | 8 = 12 for the shutdown. A missing library would leave a gap in the
        // bits.
        recorder.Configure(order[0], {.message = 1, .shutdown = 4});
        recorder.Configure(order[1], {.message = 2, .shutdown = 8});
        Package package = installation.builder.Open();
        EmbeddedUIHost proxy(installation.folder.Path());

        // Before the chain exists nothing answers and nothing is loaded.
        EXPECT_EQ(0, proxy.Message(INSTALLMESSAGE_INFO, 0));
        EXPECT_EQ(0u, proxy.Shutdown());
        EXPECT_THAT(recorder.Calls(), IsEmpty());

        // Kept in a local so that its c_str() pointer stays the same until the recorded pathptr is
        // compared with it further down.
        const std::wstring resourcePath = installation.folder.Path();
        DWORD level = INSTALLUILEVEL_FULL;
        EXPECT_EQ(0u, proxy.Initialize(package.Handle(), resourcePath.c_str(), &level));
        // The libraries now hold the Binary rows' bytes, not the stale copies.
        for (const auto& library : order)
            EXPECT_EQ(BuiltFile(kUILibrary), ReadFileBytes(resourcePath + library));

        // Although a local variable is called proxy, the name before :: still means the namespace,
        // because that lookup ignores variables.
        proxy::UniqueMsiHandle record(MsiCreateRecord(1));
        // Message kind, buttons and icon share one number. The libraries must receive it whole, as
        // the type comparison below checks.
        const UINT warning = INSTALLMESSAGE_WARNING | MB_OKCANCEL | MB_ICONWARNING;
        EXPECT_EQ(3, proxy.Message(warning, record.get()));
        EXPECT_EQ(3, proxy.Message(INSTALLMESSAGE_PROGRESS, 0));
        EXPECT_EQ(12u, proxy.Shutdown());

        // Loading happens while the chain is built, before any Initialize;
        // every library's Shutdown runs before the first one is unloaded, and
        // the libraries are unloaded by ShutdownEmbeddedUI itself.
        EXPECT_THAT(recorder.Summaries(),
                    ElementsAreArray(EachInOrder(order, {L"attach", L"init", L"message", L"message", L"shutdown",
                                                         L"detach"})));
        // The install handle, the path pointer and the level pointer must arrive exactly as the
        // installer passed them.
        for (const auto& call : CallsOf(recorder, L"init")) {
            SCOPED_TRACE(call.library);
            EXPECT_EQ(std::to_wstring(package.Handle()), call.Field(L"install"));
            EXPECT_EQ(Number(resourcePath.c_str()), call.Field(L"pathptr"));
            EXPECT_EQ(Number(&level), call.Field(L"levelptr"));
        }
        const auto messages = CallsOf(recorder, L"message");
        // Two messages to two libraries make four calls. Entries 0 and 1 are the warning, 2 and 3
        // the progress message, which came with record 0.
        ASSERT_EQ(4u, messages.size());
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(std::to_wstring(warning), messages[i].Field(L"type"));
            EXPECT_EQ(std::to_wstring(record.get()), messages[i].Field(L"record"));
            EXPECT_EQ(std::to_wstring(INSTALLMESSAGE_PROGRESS), messages[2 + i].Field(L"type"));
            EXPECT_EQ(L"0", messages[2 + i].Field(L"record"));
        }

        // After the end nothing answers and no library hears anything more.
        const std::size_t heard = recorder.Calls().size();
        EXPECT_EQ(0, proxy.Message(warning, record.get()));
        EXPECT_EQ(0u, proxy.Shutdown());
        EXPECT_EQ(heard, recorder.Calls().size());
    }
    EXPECT_EQ(0u, MsiCloseAllHandles());
}

// The answers are joined with a bitwise OR: IDCANCEL (2) beside IDOK (1) gives 3, and 0x10 beside
// 0x100 gives 0x110. With -1 all bits are set already, so IDYES changes nothing. A library whose
// initialisation fails stays in the chain and still answers messages, and its error does not show
// in the result of Initialize.
TEST(EntryPoints, AnswersAreCombinedBitByBitAndInitialiseAnswersAreNotPassedOn) {
    struct Case {
        const char* what;
        std::vector<UILibraryBehaviour> libraries;  // in folder order
        INT message;
        DWORD shutdown;
    };
    const Case cases[] = {
        {"a library that quits in its initialisation and cancels",
         {{.init = ERROR_INSTALL_USEREXIT, .message = IDCANCEL}},
         IDCANCEL,
         0},
        {"answers 1 and 2, a failing initialisation",
         {{.init = ERROR_INSTALL_FAILURE, .message = 1, .shutdown = 1}, {.message = 2, .shutdown = 2}},
         3,
         3},
        {"IDCANCEL beside IDOK", {{.message = IDCANCEL, .shutdown = 0x10}, {.message = IDOK, .shutdown = 0x100}},
         IDCANCEL | IDOK, 0x110},
        {"IDCANCEL beside a library that leaves the message alone", {{}, {.message = IDCANCEL}}, IDCANCEL, 0},
        {"an internal error beside IDYES", {{.init = INSTALLUILEVEL_BASIC, .message = -1}, {.message = IDYES}}, -1,
         0},
        {"nobody handles the message", {{}, {}}, 0, 0},
    };
    UILibraryRecorder recorder;
    {
        // One loaded DLL for every case: each case starts a new chain after the
        // previous one was shut down.
        TempFolder proxyFolder;
        // The host gets a folder of its own because it outlives the installations, which are
        // created and destroyed once per case.
        EmbeddedUIHost proxy(proxyFolder.Path());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Installation installation;
            std::vector<std::wstring> names;
            for (std::size_t i = 0; i < c.libraries.size(); ++i) {
                names.push_back(L"ui" + std::to_wstring(i) + L".dll");
                installation.ShipLibrary(names.back());
            }
            const auto order = installation.InFolderOrder(names);
            // The names ui0.dll and ui1.dll return in later cases, so the libraries of a case are
            // configured afresh before the chain is built.
            for (std::size_t i = 0; i < order.size(); ++i) recorder.Configure(order[i], c.libraries[i]);
            Package package = installation.builder.Open();
            DWORD level = INSTALLUILEVEL_FULL;
            // The recorder keeps the calls of earlier cases, hence the count taken before this
            // one.
            const std::size_t before = recorder.Calls().size();

            EXPECT_EQ(0u, proxy.Initialize(package.Handle(), installation.folder.Path().c_str(), &level));
            EXPECT_EQ(c.message, proxy.Message(INSTALLMESSAGE_ACTIONDATA, 0));
            EXPECT_EQ(c.shutdown, proxy.Shutdown());
            // Five calls per library: attach, init, message, shutdown and detach. With two
            // libraries the count grows by 10, so the case leaves no library loaded or skipped.
            EXPECT_EQ(before + 5 * order.size(), recorder.Calls().size());
        }
    }
    EXPECT_EQ(0u, MsiCloseAllHandles());
}

TEST(EntryPoints, AllLibrariesShareTheUILevelAndTheLastStoreWins) {
    UILibraryRecorder recorder;
    {
        Installation installation;
        for (const wchar_t* name : {L"one.dll", L"two.dll", L"three.dll"}) installation.ShipLibrary(name);
        const auto order = installation.InFolderOrder({L"one.dll", L"two.dll", L"three.dll"});
        // Libraries are configured by their place in the folder, not by name, since the outcome
        // depends on who stores last.
        recorder.Configure(order[0], {.level = INSTALLUILEVEL_BASIC});
        recorder.Configure(order[1], {.level = INSTALLUILEVEL_REDUCED});
        recorder.Configure(order[2], {});  // reads the level, stores nothing
        Package package = installation.builder.Open();
        EmbeddedUIHost proxy(installation.folder.Path());

        DWORD level = INSTALLUILEVEL_FULL;
        EXPECT_EQ(0u, proxy.Initialize(package.Handle(), installation.folder.Path().c_str(), &level));
        EXPECT_EQ(DWORD{INSTALLUILEVEL_REDUCED}, level);
        const auto inits = CallsOf(recorder, L"init");
        ASSERT_EQ(3u, inits.size());
        // The levels are FULL = 5, BASIC = 3 and REDUCED = 4. The first library sees the
        // installer's 5 and stores 3, the second sees 3 and stores 4, and the third sees 4 and
        // leaves it. The installer's own variable ends at 4, because all three work on the same
        // address.
        const wchar_t* seen[] = {L"5", L"3", L"4"};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(order[i], inits[i].library);
            EXPECT_EQ(seen[i], inits[i].Field(L"seen"));
            EXPECT_EQ(Number(&level), inits[i].Field(L"levelptr"));
        }
        EXPECT_EQ(0u, proxy.Shutdown());
    }
    EXPECT_EQ(0u, MsiCloseAllHandles());
}

// No handler is no UI: InitializeEmbeddedUI answers the level it was given
// ("not initialised, go on with your own UI"), never 0 ("a UI took over").
TEST(EntryPoints, AChainWithoutHandlersLeavesTheUIToTheInstallerAndEverythingAlone) {
    enum class Path { Folder, MissingFolder, Empty, Null };
    struct Case {
        const char* what;
        Path path;
    };
    const Case cases[] = {
        {"only the DLL itself, a file without a row and a subfolder", Path::Folder},
        {"a resource folder that does not exist", Path::MissingFolder},
        // With no folder named, the files of the current directory must not
        // be rewritten or loaded.
        {"an empty resource path", Path::Empty},
        {"no resource path", Path::Null},
    };
    UILibraryRecorder recorder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            Installation installation;
            // A stale library in the current directory, with a row of its name.
            TempFolder current;
            WriteFileBytes(current.Path() + L"stray.dll", kStaleCopy);
            installation.builder.Binary(L"stray.dll", BuiltFile(kUILibrary));
            WriteFileBytes(installation.folder.Path() + L"readme.txt", kStaleCopy);
            ASSERT_TRUE(CreateDirectoryW((installation.folder.Path() + L"sub").c_str(), nullptr));
            Package package = installation.builder.Open();
            EmbeddedUIHost proxy(installation.folder.Path());
            CurrentDirectory inCurrent(current.Path());

            const std::wstring missing = installation.folder.Path() + L"missing\\";
            const wchar_t* path = c.path == Path::Folder          ? installation.folder.Path().c_str()
                                  : c.path == Path::MissingFolder ? missing.c_str()
                                  : c.path == Path::Empty         ? L""
                                                                  : nullptr;
            DWORD level = INSTALLUILEVEL_FULL;
            EXPECT_EQ(UINT{INSTALLUILEVEL_FULL}, proxy.Initialize(package.Handle(), path, &level));
            EXPECT_EQ(DWORD{INSTALLUILEVEL_FULL}, level);
            EXPECT_EQ(0, proxy.Message(INSTALLMESSAGE_ERROR | MB_OK, 0));
            EXPECT_EQ(0u, proxy.Shutdown());

            EXPECT_THAT(recorder.Calls(), IsEmpty());
            EXPECT_EQ(kStaleCopy, ReadFileBytes(installation.folder.Path() + L"readme.txt"));
            EXPECT_EQ(kStaleCopy, ReadFileBytes(current.Path() + L"stray.dll"));
        }
        EXPECT_EQ(0u, MsiCloseAllHandles());
    }
}

TEST(EntryPoints, ALibraryWithoutSomeEntryPointsWorksThroughTheOthers) {
    struct Case {
        const wchar_t* variant;
        // Tells which of the three functions the variant offers; the expected answers and events
        // below are derived from these flags.
        bool init, message, shutdown;
    };
    const Case cases[] = {
        {kUILibraryNoInit, false, true, true},
        {kUILibraryNoMessage, true, false, true},
        {kUILibraryNoShutdown, true, true, false},
        {kUILibraryNoEntries, false, false, false},
    };
    UILibraryRecorder recorder;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.variant)));
        {
            Installation installation;
            installation.ShipLibrary(L"partial.dll", c.variant);
            installation.ShipLibrary(L"whole.dll");
            // The answers use other bits than those of whole.dll. A message gives 1 | 0x10 = 17 if
            // partial.dll can handle it and 1 if not; the shutdown gives 2 | 0x20 = 34 or just 2.
            recorder.Configure(L"partial.dll", {.init = ERROR_INSTALL_FAILURE,
                                                .level = INSTALLUILEVEL_BASIC,
                                                .message = 0x10,
                                                .shutdown = 0x20});
            recorder.Configure(L"whole.dll", {.message = 1, .shutdown = 2});
            Package package = installation.builder.Open();
            EmbeddedUIHost proxy(installation.folder.Path());
            const std::size_t before = recorder.Calls().size();

            DWORD level = INSTALLUILEVEL_FULL;
            EXPECT_EQ(0u, proxy.Initialize(package.Handle(), installation.folder.Path().c_str(), &level));
            // Only partial.dll stores a level, so without its init function the installer's FULL
            // remains.
            EXPECT_EQ(DWORD(c.init ? INSTALLUILEVEL_BASIC : INSTALLUILEVEL_FULL), level);
            EXPECT_EQ(1 | (c.message ? 0x10 : 0), proxy.Message(INSTALLMESSAGE_INFO, 0));
            EXPECT_EQ(DWORD(2 | (c.shutdown ? 0x20 : 0)), proxy.Shutdown());

            // Attach and detach are expected even from the variant without any entry point: it is
            // loaded and unloaded like the others, and only the calls it cannot take are left out.
            std::vector<std::wstring> partial = {L"attach"};
            if (c.init) partial.push_back(L"init");
            if (c.message) partial.push_back(L"message");
            if (c.shutdown) partial.push_back(L"shutdown");
            partial.push_back(L"detach");
            const auto calls = recorder.Calls();
            std::vector<std::wstring> heardByPartial, heardByWhole;
            // Calls are split by library because the folder decides which of the two comes first.
            // The sequence within one library is the same either way.
            for (std::size_t i = before; i < calls.size(); ++i)
                (calls[i].library == L"partial.dll" ? heardByPartial : heardByWhole).push_back(calls[i].event);
            EXPECT_THAT(heardByPartial, ElementsAreArray(partial));
            EXPECT_THAT(heardByWhole, ElementsAreArray({L"attach", L"init", L"message", L"shutdown", L"detach"}));
        }
        EXPECT_EQ(0u, MsiCloseAllHandles());
    }
}

// The long stream has 4 * 102400 + 4321 = 413921 bytes, so its last piece is a short one; the
// other has exactly 204800. Both replace a five-byte file, and a copy that stopped early or
// repeated a piece would differ from the pattern.
TEST(EntryPoints, RefreshedDataFilesArriveByteForByteAndAnswerNothing) {
    // Longer than several copy pieces, and exactly two pieces (the last read
    // then delivers nothing).
    const Bytes longStream = PatternBytes(4 * 102400 + 4321);
    const Bytes twoPieces = PatternBytes(2 * 102400);
    UILibraryRecorder recorder;
    {
        Installation installation;
        WriteFileBytes(installation.folder.Path() + L"data.bin", kStaleCopy);
        installation.builder.Binary(L"data.bin", longStream);
        WriteFileBytes(installation.folder.Path() + L"pieces.bin", kStaleCopy);
        installation.builder.Binary(L"pieces.bin", twoPieces);
        installation.ShipLibrary(L"whole.dll");
        recorder.Configure(L"whole.dll", {.message = 4, .shutdown = 8});
        Package package = installation.builder.Open();
        EmbeddedUIHost proxy(installation.folder.Path());

        DWORD level = INSTALLUILEVEL_FULL;
        EXPECT_EQ(0u, proxy.Initialize(package.Handle(), installation.folder.Path().c_str(), &level));
        EXPECT_EQ(longStream, ReadFileBytes(installation.folder.Path() + L"data.bin"));
        EXPECT_EQ(twoPieces, ReadFileBytes(installation.folder.Path() + L"pieces.bin"));
        // The answers 4 and 8 are those of whole.dll alone. The data files are refreshed as well,
        // but since they are no modules they add neither answers nor recorded calls.
        EXPECT_EQ(4, proxy.Message(INSTALLMESSAGE_INFO, 0));
        EXPECT_EQ(8u, proxy.Shutdown());
        EXPECT_THAT(recorder.Summaries(), ElementsAreArray(EachInOrder({L"whole.dll"}, {L"attach", L"init", L"message",
                                                                                       L"shutdown", L"detach"})));
    }
    EXPECT_EQ(0u, MsiCloseAllHandles());
}

// A file is taken as a library for its content, not its extension. The apostrophe would end a
// quoted text if the name were written into a query, and a path without a final backslash needs
// one added before file names are appended.
TEST(EntryPoints, LibrariesAreFoundWhateverTheirNameAndHowThePathEnds) {
    struct Case {
        const char* what;
        std::wstring library;
        bool trailingBackslash;
    };
    const Case cases[] = {
        {"a path ending in a backslash", L"ui.dll", true},
        {"a path without the final backslash", L"ui.dll", false},
        {"a file name with an apostrophe", L"it's ui.dll", false},
        {"the UI program's name with a row of its own is refreshed as a library", L"CorvelUI.exe", true},
    };
    UILibraryRecorder recorder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            Installation installation;
            installation.ShipLibrary(c.library);
            recorder.Configure(c.library, {.message = IDNO, .shutdown = 1});
            Package package = installation.builder.Open();
            EmbeddedUIHost proxy(installation.folder.Path());
            const std::size_t before = recorder.Calls().size();

            // A copy that lives until the end of the case, so the pointer recorded by the library
            // can still be compared with path.c_str().
            std::wstring path = installation.folder.Path();
            if (!c.trailingBackslash) path.pop_back();
            DWORD level = INSTALLUILEVEL_FULL;
            EXPECT_EQ(0u, proxy.Initialize(package.Handle(), path.c_str(), &level));
            // With a single library its answer comes back unchanged: IDNO, although the message
            // number also carries the button flags.
            EXPECT_EQ(IDNO, proxy.Message(INSTALLMESSAGE_USER | MB_YESNO, 0));
            EXPECT_EQ(1u, proxy.Shutdown());

            const auto calls = recorder.Calls();
            std::vector<std::wstring> heard;
            for (std::size_t i = before; i < calls.size(); ++i) {
                heard.push_back(calls[i].Summary());
                if (calls[i].event == L"attach") {
                    // The full module path is the same whether or not the given path ended in a
                    // backslash, so exactly one separator stands before the file name.
                    EXPECT_EQ(installation.folder.Path() + c.library, calls[i].Field(L"module"));
                }
                // The library gets the installer's own path, not the folder
                // as the scan spelled it.
                if (calls[i].event != L"init") continue;
                EXPECT_EQ(path, calls[i].Field(L"path"));
                EXPECT_EQ(Number(path.c_str()), calls[i].Field(L"pathptr"));
            }
            EXPECT_THAT(heard, ElementsAreArray(EachInOrder({c.library}, {L"attach", L"init", L"message",
                                                                          L"shutdown", L"detach"})));
        }
        // Counted after each case, so a leaked handle is reported under the case that caused it
        // and does not disturb the next one.
        EXPECT_EQ(0u, MsiCloseAllHandles());
    }
}
