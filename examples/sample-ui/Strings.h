/*
 * Holds the wizard's built-in texts as compile-time constants, together with the tables that let
 * them be replaced by key. Single texts are constants of their own; those that differ by path are
 * rows of kPathTexts, found by position. kTextKeys ties a key to each of both sorts, and
 * kRetiredKeys leads from a dropped key to its successor. The tables name the constants, so they
 * have to come after them.
 */
#pragma once
// Every text the wizard shows, in one place, with the key by which a
// package's texts file replaces it (kTextKeys at the end; docs/authoring.md).
// %1, %2, ... are what the code fills in; a replacement may use those its
// built-in text uses, and no others.

namespace wizard::text {

// The leading space is part of the text: without it the suffix would run into the word before it.
inline constexpr wchar_t kTitleSuffix[] = L" Setup";
// In lower case, because it takes the place of a name inside a sentence, as in "Setup is ready to
// install this product."
inline constexpr wchar_t kUnnamedProduct[] = L"this product";
inline constexpr wchar_t kAppTitle[] = L"Setup";

// In a control's caption & is not shown: it underlines the next letter, which together with Alt
// works the control. Letters on one page should differ, so a changed or translated caption has to
// be checked against the others shown beside it.
inline constexpr wchar_t kBack[] = L"< &Back";
inline constexpr wchar_t kNext[] = L"&Next >";
inline constexpr wchar_t kFinish[] = L"&Finish";
inline constexpr wchar_t kCancel[] = L"Cancel";
// R and not B, which Back already has.
inline constexpr wchar_t kBrowse[] = L"B&rowse...";
// This pair is worded for a first installation; kAddFeature and kRemoveFeature are its
// counterparts for a product that is already there.
inline constexpr wchar_t kInstallFeature[] = L"&Install this feature";
inline constexpr wchar_t kSkipFeature[] = L"&Do not install";

inline constexpr wchar_t kWelcomeTitle[] = L"Welcome";
// %1 is the product, %2 the version to be installed and %3 whom it comes from. The two line breaks
// make an empty line between the paragraphs.
inline constexpr wchar_t kWelcomeText[] =
    L"This wizard installs %1 version %2 from %3 on this computer.\n\nClick Next to continue or Cancel to leave "
    L"without installing anything.";
// Reads as a value inside a sentence, as in "version (not given)"; the brackets keep it from being
// taken for a real one.
inline constexpr wchar_t kUnknown[] = L"(not given)";
// The numbers differ from kWelcomeText: %2 is here what is being replaced, %3 the new version and
// %4 whom it comes from. With kOlderVersion as %2 it reads "from an older version to version 2.0",
// so a replacement must not put a word such as "version" before %2.
inline constexpr wchar_t kUpgradeText[] =
    L"This wizard upgrades %1 from %2 to version %3 from %4. The package says what becomes of the older "
    L"version.\n\nClick Next to continue or Cancel to leave without changing anything.";
// The requests read no other product's properties, so the older version's number cannot be named.
inline constexpr wchar_t kOlderVersion[] = L"an older version";

inline constexpr wchar_t kLicenseTitle[] = L"License agreement";
inline constexpr wchar_t kLicenseText[] = L"Please read the license agreement. To continue, you must accept it.";
// A label's mnemonic moves the focus to the control that follows it in the tab order, so Alt+L
// leads to the license text and not to the label.
inline constexpr wchar_t kLicenseLabel[] = L"&License terms:";
inline constexpr wchar_t kLicenseAccept[] = L"I &accept the terms of the license agreement";

inline constexpr wchar_t kMaintenanceTitle[] = L"Change, repair or remove";
inline constexpr wchar_t kMaintenanceText[] = L"%1 version %2 is installed on this computer. What do you want to do?";
// Repair and remove begin with the same two letters, so they take P and M; C, P and M stay
// distinct from each other and from B and N of the buttons.
inline constexpr wchar_t kChoiceChange[] = L"&Change: add or remove features";
inline constexpr wchar_t kChoiceRepair[] = L"Re&pair: install every file and setting of the product again";
inline constexpr wchar_t kChoiceRemove[] = L"Re&move: remove the product from this computer";

inline constexpr wchar_t kFolderTitle[] = L"Install folder";
// For the case where the folder is known beforehand; kFolderChosenByPackageText is the one for
// when it is not.
inline constexpr wchar_t kFolderText[] = L"Setup installs the files into this folder. To choose another, type it or click Browse.";
inline constexpr wchar_t kFolderLabel[] = L"&Folder:";
// %1 is the error number. %2 ends the message with no full stop after it, so what is filled in
// brings its own.
inline constexpr wchar_t kFolderRefused[] = L"The installer refused this folder (error %1): %2";
// Belongs with kFolderText. Under kFolderChosenByPackageText an empty field is a valid answer and
// means the package's own folder.
inline constexpr wchar_t kFolderEmpty[] = L"Please enter a folder.";
// Without the installer's costing the package's folder is not known before the installation.
inline constexpr wchar_t kFolderChosenByPackageText[] =
    L"Setup installs the files into the folder the package chooses. To choose another, type it or click Browse; "
    L"leave the field empty to keep the package's.";
// A phrase without capital or full stop, so that it can stand where a path would, as after
// "Folder:" in kReadyText.
inline constexpr wchar_t kFolderChosenByPackage[] = L"the folder the package chooses";
inline constexpr wchar_t kBrowseCaption[] = L"Choose the install folder";

inline constexpr wchar_t kFeaturesTitle[] = L"Features";
inline constexpr wchar_t kFeaturesText[] =
    L"Select a feature to see what it is and what it needs; switch it on or off with its button or the Space key.";
inline constexpr wchar_t kNoFeatures[] = L"This package has no features to choose from.";
inline constexpr wchar_t kFeaturesLabel[] = L"&Features:";
inline constexpr wchar_t kFeatureInfoLabel[] = L"&Selected feature:";
// Speaks only of what is to come, which is enough when nothing is installed yet. A change needs
// the present state too: see kInstalled.
inline constexpr wchar_t kWillInstall[] = L"will be installed";
inline constexpr wchar_t kWillNotInstall[] = L"will not be installed";
// %1 a size (SizeWords below).
inline constexpr wchar_t kFeatureSizeIfChosen[] = L"%1 if installed";
// %1 carries no sign. SizeText turns a negative number into 0, so a cost of -2048 bytes has to be
// passed to it as 2048 to read "frees 2 KB".
inline constexpr wchar_t kFeatureFrees[] = L"frees %1";
inline constexpr wchar_t kFeatureFixed[] = L"This feature cannot be changed.";
inline constexpr wchar_t kFeatureRefused[] = L"The installer refused the change (error %1).";
inline constexpr wchar_t kChangeFeaturesText[] = L"Switch the features to add or remove; the others stay as they are.";
// These four cover the present state and the choice together: installed and kept is kInstalled,
// installed and switched off kWillBeRemoved, absent and switched on kWillBeAdded, absent and left
// alone kNotInstalled. Only the two that change something say "will".
inline constexpr wchar_t kInstalled[] = L"installed";
inline constexpr wchar_t kNotInstalled[] = L"not installed";
inline constexpr wchar_t kWillBeRemoved[] = L"installed, will be removed";
inline constexpr wchar_t kWillBeAdded[] = L"not installed, will be added";
inline constexpr wchar_t kAddFeature[] = L"&Add this feature";
inline constexpr wchar_t kRemoveFeature[] = L"&Remove this feature";

inline constexpr wchar_t kDiskTitle[] = L"Disk space";
inline constexpr wchar_t kDiskText[] = L"The selected features need this much space on each drive.";
inline constexpr wchar_t kDiskLabel[] = L"&Drives:";
// %2 and %3 are sizes (SizeWords below).
inline constexpr wchar_t kDiskSpaceLine[] = L"%1\trequired %2\tavailable %3";
// Has the same values and tabs as kDiskSpaceLine, so that both kinds of line keep the same
// columns. The warning is in the words themselves and needs no colour to be understood.
inline constexpr wchar_t kDiskSpaceShort[] = L"%1\trequired %2\tavailable %3 - NOT ENOUGH SPACE";
inline constexpr wchar_t kDiskNothing[] = L"(nothing to install)";

// Names the button to click, so it has to agree with readyButton of the Install row in kPathTexts.
// Whoever replaces one of the two texts should replace the other; the same goes for the ready
// texts of the other paths.
inline constexpr wchar_t kReadyText[] =
    L"Setup is ready to install %1.\n\nFolder: %2\nFeatures: %3\n\nClick Install to begin, Back to change "
    L"something, or Cancel to leave.";
// The version comes in as %2, which moves the folder to %3 and the features to %4, each one higher
// than in kReadyText.
inline constexpr wchar_t kUpgradeReadyText[] =
    L"Setup is ready to upgrade %1 to version %2.\n\nFolder: %3\nFeatures: %4\n\nClick Upgrade to begin, Back to "
    L"change something, or Cancel to leave.";
// Fills a list that would otherwise be blank, as in "Features: none".
inline constexpr wchar_t kNoFeatureChosen[] = L"none";
// A list of features cut short: %1 the features named, %2 how many more there are.
inline constexpr wchar_t kMoreFeatures[] = L"%1 and %2 more";
// %2 and %3 are two separate lists, what is added and what is removed. There is no folder here,
// unlike in the texts for installing and upgrading.
inline constexpr wchar_t kChangeReadyText[] =
    L"Setup is ready to change %1.\n\nAdd: %2\nRemove: %3\n\nThe other features stay as they are. Click Change "
    L"to begin, Back to change something, or Cancel to leave.";
// Mentions no Back, unlike the texts above: a repair has no features or folder to go back to.
inline constexpr wchar_t kRepairReadyText[] =
    L"Setup is ready to repair %1: every file and setting of it is installed again.\n\nClick Repair to begin, or "
    L"Cancel to leave.";
inline constexpr wchar_t kRemoveReadyText[] =
    L"Do you want to remove %1 and all of its features from this computer?\n\nClick Remove to remove it, or Cancel "
    L"to leave it as it is.";

// The words of sizes: %1 the number.
inline constexpr wchar_t kSizeUnderKb[] = L"less than 1 KB";
inline constexpr wchar_t kSizeKb[] = L"%1 KB";
// The number may hold a decimal: 2516582 bytes come to 24 tenths of a megabyte and read "2.4 MB".
inline constexpr wchar_t kSizeMb[] = L"%1 MB";
// The largest unit, so its number has no upper limit of 1023: two terabytes read "2048 GB".
inline constexpr wchar_t kSizeGb[] = L"%1 GB";
// Goes between the whole number and its tenth, and is left out with a tenth of 0: "2.4", but "2".
inline constexpr wchar_t kDecimalSeparator[] = L".";

// %1 is the verb of a kPathTexts row and %2 what it acts on, as in "Please wait while Setup
// repairs" and the product's name. A language with another word order can swap the two numbers.
inline constexpr wchar_t kProgressText[] = L"Please wait while Setup %1 %2.";
// The progress bar's name; it takes no focus, so its label has no mnemonic.
inline constexpr wchar_t kProgressLabel[] = L"Progress:";
// This title and the text below name neither product nor action, so they hold whatever the
// installer is doing.
inline constexpr wchar_t kBasicTitle[] = L"Please wait";
inline constexpr wchar_t kBasicText[] = L"Setup is at work.";
// The second % is followed by no digit and stands for itself: 42 reads "42 %".
inline constexpr wchar_t kProgressPercent[] = L"%1 %";
// Claims only that the stop was requested. The installer may still finish, which is what
// kNotStoppedText is for.
inline constexpr wchar_t kCancelling[] = L"Cancelling: the installer has been asked to stop...";

// This question and the next are put so that yes means leaving. A replacement that turns the
// question round would turn the meaning of the answer round with it.
inline constexpr wchar_t kConfirmCancel[] = L"Do you want to cancel the installation?";
inline constexpr wchar_t kConfirmCancelChange[] = L"Do you want to leave without changing anything?";

// For a cancel in the middle of the work. It promises no clean state, since undoing is the
// installer's part and not the wizard's.
inline constexpr wchar_t kCancelledText[] = L"The installation was cancelled before it was complete. Whatever the installer had already done "
    L"is for it to undo.";
// Here the installer did not stop but ran with no feature selected, so the text speaks only of the
// product's files.
inline constexpr wchar_t kCancelledNothingText[] =
    L"The installation was cancelled. The installer went on without any feature selected, so none of the "
    L"product's files were installed.";
// The opposite outcome to the cancelled titles: the user asked to stop, yet the product is there,
// so neither "cancelled" nor "complete" alone would be true.
inline constexpr wchar_t kNotStoppedTitle[] = L"Installation not stopped";
inline constexpr wchar_t kNotStoppedText[] =
    L"You asked to cancel, but the installer did not stop: %1 has been installed.";
inline constexpr wchar_t kFailedText[] = L"The installer reported a failure. What it had already done is for it to undo.";
// The reported success is that of changing nothing; a done text from kPathTexts would wrongly say
// that the work was carried out.
inline constexpr wchar_t kCancelledUnchangedText[] =
    L"You cancelled before anything began. The installer was asked to change nothing and reported success.";
// Neither success nor failure is known, so this must not be worded like kFailedText.
inline constexpr wchar_t kEndedUnknownText[] = L"The installer ended without saying whether the installation succeeded.";
inline constexpr wchar_t kLostTitle[] = L"Setup ended";
// %1 is the reason and stands before the full stop, so it should be a phrase without one of its
// own.
inline constexpr wchar_t kLostText[] = L"Setup ended before it finished: %1.";
// A whole sentence, which can follow kLostText without changing it.
inline constexpr wchar_t kLostAfterSuccess[] = L"Before it ended, the installer had reported success.";
inline constexpr wchar_t kLostClosing[] = L"This window closes by itself in %1 seconds.";
inline constexpr wchar_t kRefusedTitle[] = L"Setup cannot continue";
// %1 comes first as a paragraph of its own, so it has to be a complete message with its own full
// stop.
inline constexpr wchar_t kRefusedText[] =
    L"%1\n\nNothing was chosen, and the installer has been asked not to go on. Click Finish to close this wizard.";
// Heads the texts for a success that does not match what is found afterwards. Each of the three
// below gives the installer's report first and then what contradicts it: a removed product still
// registered, an installed one not registered, or features that differ from the choice.
inline constexpr wchar_t kNotDoneTitle[] = L"Not done as reported";
inline constexpr wchar_t kStillRegisteredText[] =
    L"The installer reported success, but %1 is still registered on this computer: it has not been removed.";
inline constexpr wchar_t kNotRegisteredText[] =
    L"The installer reported success, but %1 is not registered on this computer.";
// %1 is a list of features within the sentence, after the colon and before the full stop.
inline constexpr wchar_t kFeaturesNotAsChosenText[] =
    L"The installer reported success, but these features are not as you chose: %1.";

// The texts that name what a path does, by Path (Activation.h): Install,
// Upgrade, Maintenance, Change, Repair, Remove.
struct PathTexts {
    // The fields are filled by position and all have the same type, so two texts in the wrong
    // order still compile, and one left out moves the rest up and leaves failedTitle null.
    const wchar_t* readyTitle;
    // A caption with its own mnemonic; the ready text of the same path tells the user to click it
    // by this word.
    const wchar_t* readyButton;
    const wchar_t* progressTitle;
    const wchar_t* verb;  // "Please wait while Setup <verb> ..."
    const wchar_t* doneTitle;
    const wchar_t* doneText;  // %1 the product, %2 its version
    // The texts under these last two titles, such as kCancelledText and kFailedText, are shared by
    // the paths, so the title is what names the action that was cancelled or failed.
    const wchar_t* cancelledTitle;
    const wchar_t* failedTitle;
};
// The order of the rows is part of the data: kTextKeys picks them by number, 0 for Install to 5
// for Remove, so a new row belongs at the end or all numbers after it must change. The Maintenance
// row keeps to general words such as "Ready" and "works on", as it names no particular action.
inline constexpr PathTexts kPathTexts[] = {
    {L"Ready to install", L"&Install", L"Installing", L"installs", L"Installation complete",
     L"%1 has been installed. Click Finish to close this wizard.", L"Installation cancelled", L"Installation failed"},
    {L"Ready to upgrade", L"&Upgrade", L"Upgrading", L"upgrades", L"Upgrade complete",
     L"%1 version %2 has been installed: the installer reported success. Click Finish to close this wizard.",
     L"Upgrade cancelled", L"Upgrade failed"},
    {L"Ready", L"&Next >", L"Working", L"works on", L"Setup complete",
     L"The installer reported success for %1. Click Finish to close this wizard.", L"Setup cancelled", L"Setup failed"},
    {L"Ready to change", L"&Change", L"Changing", L"changes", L"Change complete",
     L"The features of %1 have been changed: the installer reported success. Click Finish to close this wizard.",
     L"Change cancelled", L"Change failed"},
    {L"Ready to repair", L"&Repair", L"Repairing", L"repairs", L"Repair complete",
     L"%1 has been repaired: the installer reported success. Click Finish to close this wizard.",
     L"Repair cancelled", L"Repair failed"},
    {L"Ready to remove", L"&Remove", L"Removing", L"removes", L"Removal complete",
     L"%1 has been removed from this computer: the installer reported success. Click Finish to close this wizard.",
     L"Removal cancelled", L"Removal failed"},
};

// Keys that are read no more, each with the key that replaced it: their
// values held a number of kilobytes with its unit word, where a size now
// comes with its unit.
struct RetiredKey {
    // The old name, which is no longer in kTextKeys.
    const char* key;
    // A key of kTextKeys, so that the old name can be answered with one that works.
    const char* replacement;
};
// The old texts cannot simply be taken over. One that said "%1 KB if installed" would now get "221
// KB" for %1 and read "221 KB KB if installed".
inline constexpr RetiredKey kRetiredKeys[] = {
    {"FeatureCost", "FeatureSizeIfChosen"},
    {"DiskLine", "DiskSpaceLine"},
    {"DiskShort", "DiskSpaceShort"},
};

// The keys of a texts file, each with the text it replaces.
struct TextKey {
    // Narrow, while the texts are wide, so one of the two has to be converted before a key is
    // compared with wide text.
    const char* key;
    // Points to the constant itself and not to a copy. Inline constants have one address in the
    // whole program, so the pointer for "Back" equals kBack in every source file.
    const wchar_t* builtIn;
};
// A text without a row here cannot be replaced, so a new constant needs one. The key is the
// constant's name without its k; for kPathTexts it is the path, a dot and the field. Nothing but
// care ties the path's name to the row number: "Repair.Verb" has to go with kPathTexts[4].verb,
// which is "repairs", and a wrong number would compile and replace another path's text.
inline constexpr TextKey kTextKeys[] = {
    {"TitleSuffix", kTitleSuffix},
    {"UnnamedProduct", kUnnamedProduct},
    {"AppTitle", kAppTitle},
    {"Back", kBack},
    {"Next", kNext},
    {"Finish", kFinish},
    {"Cancel", kCancel},
    {"Browse", kBrowse},
    {"InstallFeature", kInstallFeature},
    {"SkipFeature", kSkipFeature},
    {"WelcomeTitle", kWelcomeTitle},
    {"WelcomeText", kWelcomeText},
    {"Unknown", kUnknown},
    {"UpgradeText", kUpgradeText},
    {"OlderVersion", kOlderVersion},
    {"LicenseTitle", kLicenseTitle},
    {"LicenseText", kLicenseText},
    {"LicenseLabel", kLicenseLabel},
    {"LicenseAccept", kLicenseAccept},
    {"MaintenanceTitle", kMaintenanceTitle},
    {"MaintenanceText", kMaintenanceText},
    {"ChoiceChange", kChoiceChange},
    {"ChoiceRepair", kChoiceRepair},
    {"ChoiceRemove", kChoiceRemove},
    {"FolderTitle", kFolderTitle},
    {"FolderText", kFolderText},
    {"FolderLabel", kFolderLabel},
    {"FolderRefused", kFolderRefused},
    {"FolderEmpty", kFolderEmpty},
    {"FolderChosenByPackageText", kFolderChosenByPackageText},
    {"FolderChosenByPackage", kFolderChosenByPackage},
    {"BrowseCaption", kBrowseCaption},
    {"FeaturesTitle", kFeaturesTitle},
    {"FeaturesText", kFeaturesText},
    {"NoFeatures", kNoFeatures},
    {"FeaturesLabel", kFeaturesLabel},
    {"FeatureInfoLabel", kFeatureInfoLabel},
    {"WillInstall", kWillInstall},
    {"WillNotInstall", kWillNotInstall},
    {"FeatureSizeIfChosen", kFeatureSizeIfChosen},
    {"FeatureFrees", kFeatureFrees},
    {"FeatureFixed", kFeatureFixed},
    {"FeatureRefused", kFeatureRefused},
    {"ChangeFeaturesText", kChangeFeaturesText},
    {"Installed", kInstalled},
    {"NotInstalled", kNotInstalled},
    {"WillBeRemoved", kWillBeRemoved},
    {"WillBeAdded", kWillBeAdded},
    {"AddFeature", kAddFeature},
    {"RemoveFeature", kRemoveFeature},
    {"DiskTitle", kDiskTitle},
    {"DiskText", kDiskText},
    {"DiskLabel", kDiskLabel},
    {"DiskSpaceLine", kDiskSpaceLine},
    {"DiskSpaceShort", kDiskSpaceShort},
    {"DiskNothing", kDiskNothing},
    {"ReadyText", kReadyText},
    {"UpgradeReadyText", kUpgradeReadyText},
    {"NoFeatureChosen", kNoFeatureChosen},
    {"MoreFeatures", kMoreFeatures},
    {"ChangeReadyText", kChangeReadyText},
    {"RepairReadyText", kRepairReadyText},
    {"RemoveReadyText", kRemoveReadyText},
    {"SizeUnderKb", kSizeUnderKb},
    {"SizeKb", kSizeKb},
    {"SizeMb", kSizeMb},
    {"SizeGb", kSizeGb},
    {"DecimalSeparator", kDecimalSeparator},
    {"ProgressText", kProgressText},
    {"ProgressLabel", kProgressLabel},
    {"BasicTitle", kBasicTitle},
    {"BasicText", kBasicText},
    {"ProgressPercent", kProgressPercent},
    {"Cancelling", kCancelling},
    {"ConfirmCancel", kConfirmCancel},
    {"ConfirmCancelChange", kConfirmCancelChange},
    {"CancelledText", kCancelledText},
    {"CancelledNothingText", kCancelledNothingText},
    {"NotStoppedTitle", kNotStoppedTitle},
    {"NotStoppedText", kNotStoppedText},
    {"FailedText", kFailedText},
    {"CancelledUnchangedText", kCancelledUnchangedText},
    {"EndedUnknownText", kEndedUnknownText},
    {"LostTitle", kLostTitle},
    {"LostText", kLostText},
    {"LostAfterSuccess", kLostAfterSuccess},
    {"LostClosing", kLostClosing},
    {"RefusedTitle", kRefusedTitle},
    {"RefusedText", kRefusedText},
    {"NotDoneTitle", kNotDoneTitle},
    {"StillRegisteredText", kStillRegisteredText},
    {"NotRegisteredText", kNotRegisteredText},
    {"FeaturesNotAsChosenText", kFeaturesNotAsChosenText},
    {"Install.ReadyTitle", kPathTexts[0].readyTitle},
    {"Install.ReadyButton", kPathTexts[0].readyButton},
    {"Install.ProgressTitle", kPathTexts[0].progressTitle},
    {"Install.Verb", kPathTexts[0].verb},
    {"Install.DoneTitle", kPathTexts[0].doneTitle},
    {"Install.DoneText", kPathTexts[0].doneText},
    {"Install.CancelledTitle", kPathTexts[0].cancelledTitle},
    {"Install.FailedTitle", kPathTexts[0].failedTitle},
    {"Upgrade.ReadyTitle", kPathTexts[1].readyTitle},
    {"Upgrade.ReadyButton", kPathTexts[1].readyButton},
    {"Upgrade.ProgressTitle", kPathTexts[1].progressTitle},
    {"Upgrade.Verb", kPathTexts[1].verb},
    {"Upgrade.DoneTitle", kPathTexts[1].doneTitle},
    {"Upgrade.DoneText", kPathTexts[1].doneText},
    {"Upgrade.CancelledTitle", kPathTexts[1].cancelledTitle},
    {"Upgrade.FailedTitle", kPathTexts[1].failedTitle},
    {"Maintenance.ReadyTitle", kPathTexts[2].readyTitle},
    {"Maintenance.ReadyButton", kPathTexts[2].readyButton},
    {"Maintenance.ProgressTitle", kPathTexts[2].progressTitle},
    {"Maintenance.Verb", kPathTexts[2].verb},
    {"Maintenance.DoneTitle", kPathTexts[2].doneTitle},
    {"Maintenance.DoneText", kPathTexts[2].doneText},
    {"Maintenance.CancelledTitle", kPathTexts[2].cancelledTitle},
    {"Maintenance.FailedTitle", kPathTexts[2].failedTitle},
    {"Change.ReadyTitle", kPathTexts[3].readyTitle},
    {"Change.ReadyButton", kPathTexts[3].readyButton},
    {"Change.ProgressTitle", kPathTexts[3].progressTitle},
    {"Change.Verb", kPathTexts[3].verb},
    {"Change.DoneTitle", kPathTexts[3].doneTitle},
    {"Change.DoneText", kPathTexts[3].doneText},
    {"Change.CancelledTitle", kPathTexts[3].cancelledTitle},
    {"Change.FailedTitle", kPathTexts[3].failedTitle},
    {"Repair.ReadyTitle", kPathTexts[4].readyTitle},
    {"Repair.ReadyButton", kPathTexts[4].readyButton},
    {"Repair.ProgressTitle", kPathTexts[4].progressTitle},
    {"Repair.Verb", kPathTexts[4].verb},
    {"Repair.DoneTitle", kPathTexts[4].doneTitle},
    {"Repair.DoneText", kPathTexts[4].doneText},
    {"Repair.CancelledTitle", kPathTexts[4].cancelledTitle},
    {"Repair.FailedTitle", kPathTexts[4].failedTitle},
    {"Remove.ReadyTitle", kPathTexts[5].readyTitle},
    {"Remove.ReadyButton", kPathTexts[5].readyButton},
    {"Remove.ProgressTitle", kPathTexts[5].progressTitle},
    {"Remove.Verb", kPathTexts[5].verb},
    {"Remove.DoneTitle", kPathTexts[5].doneTitle},
    {"Remove.DoneText", kPathTexts[5].doneText},
    {"Remove.CancelledTitle", kPathTexts[5].cancelledTitle},
    {"Remove.FailedTitle", kPathTexts[5].failedTitle},
};

}  // namespace wizard::text
