#pragma once
// Every text the wizard shows, in one place, so that a translation or an
// author's own wording changes one file.

namespace wizard::text {

inline constexpr wchar_t kTitleSuffix[] = L" Setup";
inline constexpr wchar_t kUnnamedProduct[] = L"this product";
inline constexpr wchar_t kAppTitle[] = L"Setup";

inline constexpr wchar_t kBack[] = L"< &Back";
inline constexpr wchar_t kNext[] = L"&Next >";
inline constexpr wchar_t kInstall[] = L"&Install";
inline constexpr wchar_t kFinish[] = L"&Finish";
inline constexpr wchar_t kCancel[] = L"Cancel";
inline constexpr wchar_t kBrowse[] = L"B&rowse...";
inline constexpr wchar_t kInstallFeature[] = L"&Install this feature";
inline constexpr wchar_t kSkipFeature[] = L"&Do not install";

inline constexpr wchar_t kWelcomeTitle[] = L"Welcome";
inline constexpr wchar_t kWelcomeText[] =
    L"This wizard installs %1 version %2 from %3 on this computer.\n\nClick Next to continue or Cancel to leave "
    L"without installing anything.";
inline constexpr wchar_t kUnknown[] = L"(not given)";

inline constexpr wchar_t kFolderTitle[] = L"Install folder";
inline constexpr wchar_t kFolderText[] = L"Setup installs the files into this folder. To choose another, type it or click Browse.";
inline constexpr wchar_t kFolderRefused[] = L"The installer refused this folder (error %1): %2";
inline constexpr wchar_t kFolderEmpty[] = L"Please enter a folder.";
inline constexpr wchar_t kBrowseCaption[] = L"Choose the install folder";

inline constexpr wchar_t kFeaturesTitle[] = L"Features";
inline constexpr wchar_t kNoFeatures[] = L"This package has no features to choose from.";
inline constexpr wchar_t kWillInstall[] = L"will be installed";
inline constexpr wchar_t kWillNotInstall[] = L"will not be installed";
inline constexpr wchar_t kFeatureCost[] = L"%1 KB";
inline constexpr wchar_t kFeatureFixed[] = L"This feature cannot be changed.";
inline constexpr wchar_t kFeatureRefused[] = L"The installer refused the change (error %1).";

inline constexpr wchar_t kDiskTitle[] = L"Disk space";
inline constexpr wchar_t kDiskText[] = L"The selected features need this much space on each drive.";
inline constexpr wchar_t kDiskLine[] = L"%1\trequired %2 KB\tavailable %3 KB";
inline constexpr wchar_t kDiskShort[] = L"%1\trequired %2 KB\tavailable %3 KB - NOT ENOUGH SPACE";
inline constexpr wchar_t kDiskNothing[] = L"(nothing to install)";

inline constexpr wchar_t kReadyTitle[] = L"Ready to install";
inline constexpr wchar_t kReadyText[] =
    L"Setup is ready to install %1.\n\nFolder: %2\nFeatures: %3\n\nClick Install to begin, Back to change "
    L"something, or Cancel to leave.";
inline constexpr wchar_t kNoFeatureChosen[] = L"none";

inline constexpr wchar_t kProgressTitle[] = L"Installing";
inline constexpr wchar_t kProgressText[] = L"Please wait while Setup installs %1.";
inline constexpr wchar_t kProgressPercent[] = L"%1 %";
inline constexpr wchar_t kCancelling[] = L"Cancelling: the installer has been asked to stop...";

inline constexpr wchar_t kConfirmCancel[] = L"Do you want to cancel the installation?";

inline constexpr wchar_t kFinishedTitle[] = L"Installation complete";
inline constexpr wchar_t kFinishedText[] = L"%1 has been installed. Click Finish to close this wizard.";
inline constexpr wchar_t kCancelledTitle[] = L"Installation cancelled";
inline constexpr wchar_t kCancelledText[] = L"The installation was cancelled before it was complete. Whatever the installer had already done "
    L"is for it to undo.";
inline constexpr wchar_t kCancelledNothingText[] =
    L"The installation was cancelled. The installer went on without any feature selected, so none of the "
    L"product's files were installed.";
inline constexpr wchar_t kNotStoppedTitle[] = L"Installation not stopped";
inline constexpr wchar_t kNotStoppedText[] =
    L"You asked to cancel, but the installer did not stop: %1 has been installed.";
inline constexpr wchar_t kFailedTitle[] = L"Installation failed";
inline constexpr wchar_t kFailedText[] = L"The installation failed; the installer has undone its changes.";
inline constexpr wchar_t kEndedUnknownText[] = L"The installer ended without saying whether the installation succeeded.";
inline constexpr wchar_t kLostText[] = L"The installer ended unexpectedly: %1";

}  // namespace wizard::text
