/*
 * Completes the caller's builder with one feature, component and file, then places the finished
 * package in the folder that already holds the file.
 */
#include "support/InstallablePackage.h"

#include <stdexcept>

namespace testsupport {

std::wstring WriteInstallablePackage(const std::wstring& folder, const std::wstring& packageName, const Bytes& file,
                                     PackageBuilder builder) {
    WriteFileBytes(folder + kInstalledFileName, file);
    // With no earlier File rows the file gets sequence 1, which is the last sequence given to the
    // media row.
    builder.FeatureWithComponent(L"Complete", L"MainComponent")
        .File(L"ReadmeFile", L"MainComponent", kInstalledFileName, static_cast<int>(file.size()), kUncompressedFile)
        .UncompressedMedia(1)
        .ExecuteSequence(kInstallActions);

    const std::wstring written = builder.Write();
    const std::wstring packagePath = folder + packageName;
    // The file is found beside the package.
    if (!MoveFileW(written.c_str(), packagePath.c_str())) {
        // Nobody else knows the temporary path, so it is deleted before throwing.
        DeleteFileW(written.c_str());
        throw std::runtime_error("cannot move the package beside its file");
    }
    return packagePath;
}

}  // namespace testsupport
