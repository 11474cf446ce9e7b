/*
 * Tests the choice of the temporary folder and the making of files in it without touching the
 * disk. FakePlatform gives the answers each test sets and records the calls made on it, so a test
 * can check the resulting path as well as which questions were asked and what was created. The
 * ChooseTempRoot tests call the choice directly; the TempFolderManagerTest fixture goes through a
 * manager, which keeps using the same platform object after construction, so the platform has to
 * outlive it.
 */
#include "tempfiles/TempFolderManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

using proxy::PathResult;
using proxy::WideText;
using proxy::Widen;

namespace {

// Turns each wide character into one char, which is enough for the plain ASCII paths used here and
// lets them be compared with literals.
std::string Narrow(const WideText& text) { return std::string(text.begin(), text.end()); }

// Null becomes an empty optional, the form in which a failed system call is reported; an empty
// text would be a present but empty path.
PathResult Path(const char* text) {
    if (!text) return std::nullopt;
    return Widen(text);
}

// Stands in for the system: answers from its settings and records what the
// folder choice asked it to do. Files exist only in folders it knows.
class FakePlatform : public proxy::TempFolderPlatform {
public:
    bool localSystem = false;
    bool hasSystemCall = false;
    PathResult ordinary;
    PathResult system;
    PathResult windows;
    bool buildFails = false;
    std::set<WideText> folders;

    std::vector<WideText> existenceChecks;
    std::vector<WideText> accountsAdded;
    int buildersMade = 0;
    int windowsFolderAsked = 0;
    int systemFolderAsked = 0;
    struct Creation {
        WideText path;
        void* descriptor;
    };
    std::vector<Creation> created;
    std::vector<WideText> fileCalls;  // folder and prefix, joined by '|'
    std::set<WideText> files;
    int descriptor = 0;  // its address is the descriptor Build hands out

    bool IsLocalSystem() override { return localSystem; }
    PathResult OrdinaryTempFolder() override { return ordinary; }
    bool HasSystemTempFolderCall() override { return hasSystemCall; }
    PathResult SystemTempFolder() override {
        ++systemFolderAsked;
        return system;
    }
    PathResult WindowsFolder() override {
        ++windowsFolderAsked;
        return windows;
    }
    // Matches the text exactly, so a folder known with a trailing backslash is not found without
    // it. Tests have to insert the spelling that the code under test will ask for.
    bool FolderExists(const WideText& path) override {
        existenceChecks.push_back(path);
        return folders.count(path) != 0;
    }
    std::unique_ptr<proxy::FolderAccessBuilder> NewAccessBuilder() override {
        ++buildersMade;
        return std::make_unique<Builder>(*this);
    }
    void CreateFolder(const WideText& path, void* descriptorGiven) override {
        created.push_back({path, descriptorGiven});
        folders.insert(path);
    }
    PathResult CreateUniqueFile(const WideText& folder, const WideText& prefix) override {
        // Recorded before the folder is looked up, so a refused call is counted too.
        fileCalls.push_back(folder + Widen("|") + prefix);
        if (!folders.count(folder)) return std::nullopt;
        // A long-path form with a doubled separator, as a system may answer.
        const WideText file = Widen("\\\\?\\") + folder + Widen("\\\\") + prefix.substr(0, 3) +
                              Widen(std::to_string(files.size() + 1)) + Widen(".tmp");
        // The size of this set numbers the files: for C:\Temp and MyCa the first is
        // \\?\C:\Temp\\MyC1.tmp. A refused call adds nothing and so uses up no number.
        files.insert(file);
        return file;
    }

private:
    struct Builder : proxy::FolderAccessBuilder {
        // Holds a reference to the platform, so a builder must not outlive the one that made it.
        explicit Builder(FakePlatform& owner) : owner(owner) {}
        bool AddAccount(const WideText& sid) override {
            owner.accountsAdded.push_back(sid);
            return true;
        }
        // The address is just a mark that the tests compare; nothing in the fake reads a
        // descriptor through it.
        void* Build() override { return owner.buildFails ? nullptr : &owner.descriptor; }
        FakePlatform& owner;
    };
};

// One row of the table below: the system's answers first, then the expected outcome. An empty
// expectedRoot means that no folder could be chosen.
struct ChoiceCase {
    const char* name;
    bool localSystem;
    bool hasSystemCall;
    const char* system;   // null: the call answers 0
    const char* windows;  // null: the call answers 0
    bool folderPresent;
    bool buildFails;
    const char* expectedRoot;
    const char* expectedChecked;  // null: no existence test
    bool expectCreated;
};

TEST(ChooseTempRoot, PicksTheFolderByAccountAndCreatesAMissingSystemFolder) {
    const ChoiceCase cases[] = {
        {"ordinary account", false, true, R"(C:\Windows\SystemTemp\)", R"(C:\Windows)", false, false,
         R"(C:\Users\u\AppData\Local\Temp)", nullptr, false},
        {"LocalSystem, newer call, folder present", true, true, R"(C:\Windows\SystemTemp\)", R"(C:\W)", true, false,
         R"(C:\Windows\SystemTemp)", R"(C:\Windows\SystemTemp\)", false},
        {"LocalSystem, newer call, folder missing", true, true, R"(C:\Windows\SystemTemp\)", R"(C:\W)", false, false,
         R"(C:\Windows\SystemTemp)", R"(C:\Windows\SystemTemp\)", true},
        {"LocalSystem, newer call in long form", true, true, R"(\\?\D:\Sys\\Temp\)", R"(C:\W)", true, false,
         R"(D:\Sys\Temp)", R"(\\?\D:\Sys\\Temp\)", false},
        {"LocalSystem, Windows folder, missing", true, false, nullptr, R"(C:\Win)", false, false,
         R"(C:\Win\SystemTemp)", R"(C:\Win\SystemTemp\)", true},
        {"LocalSystem, Windows folder, present", true, false, nullptr, R"(C:\Win)", true, false,
         R"(C:\Win\SystemTemp)", R"(C:\Win\SystemTemp\)", false},
        {"LocalSystem, descriptor cannot be built", true, false, nullptr, R"(C:\Win)", false, true,
         R"(C:\Win\SystemTemp)", R"(C:\Win\SystemTemp\)", false},
        {"LocalSystem, newer call answers 0: no fallback", true, true, nullptr, R"(C:\Win)", false, false, "",
         nullptr, false},
        {"LocalSystem, Windows folder call answers 0", true, false, nullptr, nullptr, false, false, "", nullptr,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        platform.localSystem = c.localSystem;
        platform.hasSystemCall = c.hasSystemCall;
        // The same in each case, so a LocalSystem case that wrongly used the ordinary folder would
        // show in the root.
        platform.ordinary = Path(R"(C:\Users\u\AppData\Local\Temp\)");
        platform.system = Path(c.system);
        platform.windows = Path(c.windows);
        platform.buildFails = c.buildFails;
        // Inserted in the spelling of the existence test, trailing backslash included, since the
        // fake compares exact texts. The root expected from the choice has no such backslash.
        if (c.folderPresent && c.expectedChecked) platform.folders.insert(Widen(c.expectedChecked));

        EXPECT_EQ(c.expectedRoot, Narrow(proxy::ChooseTempRoot(platform)));

        if (c.expectedChecked) {
            ASSERT_EQ(1u, platform.existenceChecks.size());
            EXPECT_EQ(c.expectedChecked, Narrow(platform.existenceChecks[0]));
        } else {
            EXPECT_TRUE(platform.existenceChecks.empty());
        }
        // The newer call, when there, is the only source: never the Windows folder.
        EXPECT_EQ(c.localSystem && c.hasSystemCall ? 1 : 0, platform.systemFolderAsked);
        EXPECT_EQ(c.localSystem && !c.hasSystemCall ? 1 : 0, platform.windowsFolderAsked);

        // Not the same as expectCreated: when the descriptor cannot be built, a builder is still
        // made and given both accounts, but no folder is created and the root is still returned.
        const bool folderMissing = c.expectedChecked && !c.folderPresent;
        EXPECT_EQ(folderMissing ? 1 : 0, platform.buildersMade);
        if (folderMissing) {
            ASSERT_EQ(2u, platform.accountsAdded.size());
            EXPECT_EQ("S-1-5-18", Narrow(platform.accountsAdded[0]));
            EXPECT_EQ("S-1-5-32-544", Narrow(platform.accountsAdded[1]));
        } else {
            EXPECT_TRUE(platform.accountsAdded.empty());
        }
        if (c.expectCreated) {
            ASSERT_EQ(1u, platform.created.size());
            EXPECT_EQ(c.expectedChecked, Narrow(platform.created[0].path));
            // Shows that the folder gets the descriptor that Build returned, not null or another
            // one.
            EXPECT_EQ(&platform.descriptor, platform.created[0].descriptor);
        } else {
            EXPECT_TRUE(platform.created.empty());
        }
    }
}

TEST(ChooseTempRoot, OrdinaryFolderCallAnswering0GivesAnEmptyRoot) {
    FakePlatform platform;
    platform.ordinary = std::nullopt;
    EXPECT_TRUE(proxy::ChooseTempRoot(platform).empty());
    EXPECT_TRUE(platform.created.empty());
}

TEST(ChooseTempRoot, SystemFolderNameIsBoundedByThePathBuffer) {
    FakePlatform platform;
    platform.localSystem = true;
    platform.windows = WideText(250, u'w');
    const WideText root = proxy::ChooseTempRoot(platform);
    ASSERT_EQ(1u, platform.existenceChecks.size());
    EXPECT_EQ(proxy::kPathBufferLength - 1, platform.existenceChecks[0].size());
    EXPECT_EQ(Narrow(WideText(250, u'w')) + R"(\SystemTe)", Narrow(root));
}

class TempFolderManagerTest : public ::testing::Test {
protected:
    // The ordinary folder ends in a backslash but the known one does not, so files can be made
    // only if the manager passes on the normalised root.
    TempFolderManagerTest() {
        platform.ordinary = Path(R"(C:\Temp\)");
        platform.folders.insert(Widen(R"(C:\Temp)"));
    }
    FakePlatform platform;
};

TEST_F(TempFolderManagerTest, FileFolderIsTheRootAndFilesComeBackNormalised) {
    const proxy::TempFolderManager manager(platform);
    EXPECT_EQ(R"(C:\Temp)", Narrow(manager.tempRoot));
    EXPECT_EQ(manager.tempRoot, manager.fileFolder);

    const struct {
        const char* prefix;
        const char* expectedCall;
        const char* expectedPath;
    } cases[] = {
        {"MyCa", R"(C:\Temp|MyCa)", R"(C:\Temp\MyC1.tmp)"},
        {"", R"(C:\Temp|)", R"(C:\Temp\2.tmp)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        // Clears the record of calls but not the files, so numbering runs on through the cases:
        // the first file gets 1 and the second 2.
        platform.fileCalls.clear();
        EXPECT_EQ(c.expectedPath, Narrow(manager.NewFile(Widen(c.prefix)).value_or(proxy::WideText())));
        ASSERT_EQ(1u, platform.fileCalls.size());
        // The prefix arrives whole; cutting MyCa to MyC is left to the platform.
        EXPECT_EQ(c.expectedCall, Narrow(platform.fileCalls[0]));
    }
}

TEST_F(TempFolderManagerTest, MissingFolderGivesNoFileAndLeavesTheManagerAsItWas) {
    const proxy::TempFolderManager manager(platform);
    platform.folders.clear();  // the folder went away after the choice

    EXPECT_FALSE(manager.NewFile(Widen("MyCa")));
    // The manager did ask, so the refusal came from the platform and not from a check of its own.
    EXPECT_EQ(1u, platform.fileCalls.size());
    EXPECT_TRUE(platform.files.empty());
    EXPECT_EQ(R"(C:\Temp)", Narrow(manager.tempRoot));
    EXPECT_EQ(R"(C:\Temp)", Narrow(manager.fileFolder));

    // Nothing was remembered from the failure: once the folder is back, files come again.
    platform.folders.insert(Widen(R"(C:\Temp)"));
    EXPECT_EQ(R"(C:\Temp\MyC1.tmp)", Narrow(manager.NewFile(Widen("MyCa")).value_or(proxy::WideText())));
}

TEST_F(TempFolderManagerTest, NoRootMeansNoFileAndTheSystemIsNotAsked) {
    // Asked with an empty folder text, the system would use the root of the current drive.
    platform.ordinary = std::nullopt;
    // Makes the fake willing to create a file in an empty folder text. With no file and no
    // recorded call, it must be the manager that stops before asking.
    platform.folders.insert(WideText());
    const proxy::TempFolderManager manager(platform);
    EXPECT_TRUE(manager.tempRoot.empty());
    EXPECT_FALSE(manager.NewFile(Widen("MyCa")));
    EXPECT_TRUE(platform.fileCalls.empty());
}

}  // namespace
