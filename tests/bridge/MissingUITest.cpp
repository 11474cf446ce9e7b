// Every way a UI program can fail to become the UI, alone and beside an
// in-process UI library: the installer is never told that a UI took over when
// none did, and the program is gone when InitializeEmbeddedUI returns. The
// installer is played with a real package, a real program process and real
// pipes; through the DLL's exports, or, for the faults that wait out a bound,
// through the chain and handlers the DLL makes, with short bounds.

#include "bridge/UIProgramHandler.h"
#include "common/DiagnosticLog.h"
#include "entry/HandlerChain.h"
#include "entry/UILibraryHandler.h"
#include "support/LogLines.h"
#include "support/ProxyInstallation.h"
#include "support/TimeFactor.h"
#include "support/WireBytes.h"
#include "support/uilibrary/UILibraryRecorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace testsupport;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

struct NoUICase {
    const char* name;
    std::vector<std::string> scenario;
    DWORD given;                  // the level the installer gives
    UINT answerAlone;             // InitializeEmbeddedUI's answer without a library
    Facts why;                    // the proxy's line that says what the program did
    bool notAProgram = false;     // the program's file holds no program
    bool waitsOutABound = false;  // driven through a chain of the test's, with short bounds
    const wchar_t* keep = L"kept";  // the property KEEP afterwards
};

// Short bounds for the faults that wait one out (scaled: a loaded machine
// raises them); the request pipe keeps the product's, so a proxy that waited
// on it for a program given up on would show in the log.
// 3 s: the program must still start and connect within it in the faults
// that wait out the answer's bound.
constexpr DWORD kShortBoundMs = 3000;
const proxy::UIProgramLimits kShortBounds{.connectMs = Scaled(kShortBoundMs), .initializeAnswerMs = Scaled(kShortBoundMs)};

constexpr DWORD kHideCancel = 0x20;

// A whole first pair, then the second pair's name and no value.
const std::string kCutOffAnswer =
    Hex(Encode(std::uint32_t{0}, std::uint32_t{5}, std::uint32_t{2}, std::wstring(L"KEEP"), std::wstring(L"changed"),
               std::wstring(L"OTHER")));
// A property count far beyond what the protocol allows.
const std::string kUnreadableAnswer = Hex(Encode(std::uint32_t{0}, std::uint32_t{5}, std::uint32_t{0x7FFFFFFF}));

const NoUICase kNoUICases[] = {
    {"CannotBeStarted", {}, 5, 5, {"program: cannot start"}, true},
    {"EndsBeforeItsPipe", {"exit-before-ui-pipe 3"}, 4, 4,
     {"connect: no connection", "ended by itself (exit code 3)", "is no UI"}},
    {"NeverCreatesItsPipe", {"ui-pipe-delay -1"}, 5, 5,
     {"connect: gave up", "did not create", "within " + ScaledText(kShortBoundMs)}, false, true},
    // The property in its scenario is never set: the answer never came.
    {"EndsBeforeAnswering", {"close-before-handshake", "property KEEP changed"}, 3 | kHideCancel, 3,
     {"handshake: the answer could not be read whole"}},
    {"ClosesItsPipeAndRunsOn", {"answer-raw-and-run"}, 5, 5,
     {"handshake: no whole answer", "ended at once (exit code 1460)", "is no UI"}},
    {"NeverAnswers", {"withhold-handshake", "property KEEP changed"}, 5, 5,
     {"handshake: no answer within " + ScaledText(kShortBoundMs)}, false, true},
    // Its whole first pair is set, as from any answer that breaks off; the cut-off one is not.
    {"AnswerCutOff", {"answer-raw-and-run " + kCutOffAnswer}, 4, 4,
     {"handshake: no whole answer", "ended at once (exit code 1460)"}, false, false, L"changed"},
    {"AnswerUnreadable", {"answer-raw-and-run " + kUnreadableAnswer}, 5, 5,
     {"handshake: no whole answer", "ended at once (exit code 1460)"}},
};

void PrintTo(const NoUICase& c, std::ostream* out) { *out << c.name; }

// The library beside the program, and what it answers.
const wchar_t kLibrary[] = L"Lib.dll";
constexpr DWORD kLibraryLevel = INSTALLUILEVEL_NONE;
constexpr INT kLibraryMessageAnswer = IDOK;
constexpr DWORD kLibraryShutdownAnswer = 8;

// The installer's calls, through the DLL's exports or through a chain made
// the way the DLL makes it, with short bounds.
class Installer {
public:
    virtual ~Installer() = default;
    virtual UINT Initialize(DWORD& level) = 0;
    virtual INT Message(UINT type) = 0;
    virtual DWORD Shutdown() = 0;
};

class ThroughTheExports final : public Installer {
public:
    explicit ThroughTheExports(ProxyInstallation& installation) : installation_(installation) {}
    UINT Initialize(DWORD& level) override { return installation_.Initialize(level); }
    INT Message(UINT type) override { return installation_.Message(type, 0); }
    DWORD Shutdown() override { return installation_.Shutdown(); }

private:
    ProxyInstallation& installation_;
};

class ThroughAChain final : public Installer {
public:
    ThroughAChain(const ProxyInstallation& installation, bool withLibrary, const std::wstring& logPath)
        : chain_(installation.Handle(), installation.Program().Folder().c_str()) {
        proxy::OpenDiagnosticLog(logPath);
        // The library first: a program after it that stored a level would overwrite the library's.
        if (withLibrary)
            chain_.Append(std::make_unique<proxy::UILibraryHandler>(installation.Program().Folder() + kLibrary));
        chain_.Append(std::make_unique<proxy::UIProgramHandler>(installation.Program().ProgramPath(), kShortBounds));
    }
    ~ThroughAChain() override { proxy::CloseDiagnosticLog(); }
    UINT Initialize(DWORD& level) override { return chain_.Initialize(&level); }
    INT Message(UINT type) override { return chain_.HandleMessage(type, 0); }
    DWORD Shutdown() override { return chain_.Shutdown(); }

private:
    proxy::HandlerChain chain_;
};

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class MissingUI : public ::testing::TestWithParam<std::tuple<NoUICase, bool>> {};

TEST_P(MissingUI, IsNeverReportedAsAUIAndItsProgramIsGoneAtOnce) {
    const auto& [c, withLibrary] = GetParam();
    UILibraryRecorder recorder;
    recorder.Configure(kLibrary, {.level = kLibraryLevel,
                                  .message = kLibraryMessageAnswer,
                                  .shutdown = kLibraryShutdownAnswer});
    const TempFolder logFolder;
    const std::wstring logPath = logFolder.Path() + L"proxy.log";
    const Bytes library = ReadFileBytes(BinaryFolder() + kUILibrary);
    PackageBuilder builder;
    builder.Property(L"KEEP", L"kept").Property(L"EMBEDDEDUIPROXYLOG", logPath);
    // The DLL loads a library refreshed from its Binary row; a chain of the
    // test's own loads the file as it is.
    if (withLibrary && !c.waitsOutABound) builder.Binary(kLibrary, library);
    ProxyInstallation installation(builder);
    if (withLibrary)
        WriteFileBytes(installation.Program().Folder() + kLibrary, c.waitsOutABound ? library : Bytes{'o', 'l', 'd'});
    installation.Program().WriteScenario(c.scenario);
    if (c.notAProgram)
        WriteFileBytes(installation.Program().ProgramPath(), Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'e', 'x', 'e'});

    std::unique_ptr<Installer> installer;
    if (c.waitsOutABound) installer = std::make_unique<ThroughAChain>(installation, withLibrary, logPath);
    else installer = std::make_unique<ThroughTheExports>(installation);

    DWORD level = c.given;
    const UINT answer = installer->Initialize(level);
    // Looked at before anything else happens: the proxy let go of it inside InitializeEmbeddedUI.
    const std::vector<std::string> pids = installation.Program().Events("pid");
    ASSERT_EQ(c.notAProgram ? 0u : 1u, pids.size()) << "the program ran";
    for (const std::string& pid : pids) {
        const proxy::UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, std::stoul(pid)));
        EXPECT_TRUE(!process || WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0)
            << "the program still runs after InitializeEmbeddedUI returned";
    }
    if (withLibrary) {
        // The library may be the UI: "initialised", with the level it left.
        EXPECT_EQ(0u, answer);
        EXPECT_EQ(kLibraryLevel, level);
        EXPECT_EQ(kLibraryMessageAnswer, installer->Message(INSTALLMESSAGE_INFO));
        EXPECT_EQ(kLibraryShutdownAnswer, installer->Shutdown());
        std::vector<std::wstring> heard;
        for (const UILibraryCall& call : recorder.Calls())
            if (call.event != L"attach" && call.event != L"detach") heard.push_back(call.event);
        EXPECT_EQ((std::vector<std::wstring>{L"init", L"message", L"shutdown"}), heard);
    } else {
        // "Not initialised, go on with your own UI at this level", the level untouched.
        EXPECT_EQ(c.answerAlone, answer);
        EXPECT_EQ(c.given, level);
        EXPECT_EQ(0, installer->Message(INSTALLMESSAGE_INFO));
        EXPECT_EQ(0u, installer->Shutdown());
    }
    installer.reset();

    EXPECT_EQ(c.keep, installation.Property(L"KEEP"));
    EXPECT_EQ(L"", installation.Property(L"OTHER"));
    const std::string log = Text(ReadFileBytes(logPath));
    EXPECT_TRUE(HasLineWith(log, c.why));
    if (withLibrary)
        EXPECT_TRUE(HasLineWith(log, {"chain: an in-process UI library is in the chain", "the answers are combined",
                                      "answers 0"}));
    else
        EXPECT_TRUE(HasLineWith(log, {"chain: no handler can be the UI", "answers ",
                                      "level " + std::to_string(c.answerAlone), "leaves the level unchanged"}));
    EXPECT_THAT(log, Not(HasSubstr("serving:"))) << "the request pipe was waited on";
}

INSTANTIATE_TEST_SUITE_P(NoUI, MissingUI, ::testing::Combine(::testing::ValuesIn(kNoUICases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "BesideALibrary" : "Alone");
                         });

}  // namespace
