#pragma once
// The wizard's control ids: the program's own, each control's number among
// its window's children. Accessibility tools and test drivers find controls
// by id, class or name, as they find any program's.

namespace wizard {

enum ControlId : int {
    // The buttons of every page. Cancel has the number the dialog manager
    // sends for Escape (IDCANCEL), so that Escape presses it.
    IdBack = 10,
    IdNext = 11,  // the default button: Next, Install, Finish
    IdCancel = 2,

    IdPageTitle = 100,  // the page's title, what tests recognise a page by
    IdPageText = 101,   // the page's explanation

    IdFolderEdit = 200,
    IdBrowse = 201,
    IdFolderStatus = 202,  // the installer's refusal of a folder

    IdFeatureTree = 300,
    IdFeatureInfo = 301,  // the selected feature: title, state, cost, description
    IdFeatureToggle = 302,

    IdDiskList = 400,

    IdActionText = 500,
    IdActionData = 501,
    IdProgressBar = 502,
    IdProgressText = 503,

    // The maintenance page's choices, radio buttons.
    IdChoiceChange = 600,
    IdChoiceRepair = 601,
    IdChoiceRemove = 602,

    // The License page: the license (a read-only rich edit) and the choice that accepts it.
    IdLicenseText = 700,
    IdLicenseAccept = 701,

    // The package's pictures: the side image of Welcome and Finish, the banner of the other pages.
    IdSideImage = 800,
    IdBanner = 801,
};

// The top-level window's class.
inline constexpr wchar_t kWindowClass[] = L"CorvelSampleWizard";

// The progress bar's range: positions are thousandths of the installation.
inline constexpr int kProgressRange = 1000;

}  // namespace wizard
