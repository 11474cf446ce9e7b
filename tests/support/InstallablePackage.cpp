#include "support/InstallablePackage.h"

#include <stdexcept>

namespace testsupport {

std::wstring WriteInstallablePackage(const std::wstring& folder, const std::wstring& packageName, const Bytes& file,
                                     PackageBuilder builder) {
    WriteFileBytes(folder + kInstalledFileName, file);
    builder.FeatureWithComponent(L"Complete", L"MainComponent");
    builder.Table(L"File",
                  {{L"File", L"CHAR(72) NOT NULL"}, {L"Component_", L"CHAR(72) NOT NULL"},
                   {L"FileName", L"CHAR(255) NOT NULL"}, {L"FileSize", L"LONG NOT NULL"}, {L"Version", L"CHAR(72)"},
                   {L"Language", L"CHAR(20)"}, {L"Attributes", L"SHORT"}, {L"Sequence", L"SHORT NOT NULL"}},
                  {L"File"})
        .Row({std::wstring(L"ReadmeFile"), std::wstring(L"MainComponent"), std::wstring(kInstalledFileName),
              static_cast<int>(file.size()), Null{}, Null{}, 0x2000 /* not compressed */, 1});
    builder.Table(L"Media",
                  {{L"DiskId", L"SHORT NOT NULL"}, {L"LastSequence", L"SHORT NOT NULL"}, {L"DiskPrompt", L"CHAR(64)"},
                   {L"Cabinet", L"CHAR(255)"}, {L"VolumeLabel", L"CHAR(32)"}, {L"Source", L"CHAR(72)"}},
                  {L"DiskId"})
        .Row({1, 1, Null{}, Null{}, Null{}, Null{}});
    builder.Table(L"InstallExecuteSequence",
                  {{L"Action", L"CHAR(72) NOT NULL"}, {L"Condition", L"CHAR(255)"}, {L"Sequence", L"SHORT"}},
                  {L"Action"});
    int sequence = 0;
    for (const wchar_t* action : {L"CostInitialize", L"FileCost", L"CostFinalize", L"InstallValidate",
                                  L"InstallInitialize", L"ProcessComponents", L"InstallFiles", L"InstallFinalize"})
        builder.Row({std::wstring(action), Null{}, sequence += 100});

    const std::wstring written = builder.Write();
    const std::wstring packagePath = folder + packageName;
    // The file is found beside the package.
    if (!MoveFileW(written.c_str(), packagePath.c_str())) {
        DeleteFileW(written.c_str());
        throw std::runtime_error("cannot move the package beside its file");
    }
    return packagePath;
}

}  // namespace testsupport
