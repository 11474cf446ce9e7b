#pragma once
// The package's pictures (Branding.h) on the wizard's pages: the side image
// of Welcome and Finish and the banner of the other pages, decoded by GDI+ at
// the size the window's dialog units give them, each shown in its static
// control on the pages it belongs to.

#include "Branding.h"
#include "DialogUnits.h"
#include "WizardFlow.h"
#include "WizardLog.h"

#include <windows.h>

#include <optional>
#include <string>

namespace wizard {

class PagePictures {
public:
    PagePictures(HWND side, HWND banner) : sideControl_(side), bannerControl_(banner) {}
    ~PagePictures();
    PagePictures(const PagePictures&) = delete;
    PagePictures& operator=(const PagePictures&) = delete;

    // Starts GDI+ and loads the pictures of folder; without GDI+ (logged) there are none.
    void Start(const std::wstring& folder, const DialogUnits& units, int clientWidth, const WizardLog& log);
    // Loads them again, at a new size or on a new face colour (a transparent
    // picture lies on it); nothing before Start.
    void Reload(const DialogUnits& units, int clientWidth, const WizardLog& log);

    // The widths a page's heading leaves to its pictures (0: none shown).
    struct Room {
        int side = 0, banner = 0;
    };
    // Shows the page's picture, where pictures are allowed (not in high
    // contrast, not in the compact window), and hides the other.
    Room Show(Page page, bool allowed) const;

private:
    HWND sideControl_, bannerControl_;
    std::wstring folder_;
    ULONG_PTR gdiplus_ = 0;  // 0 while GDI+ has not started
    std::optional<Picture> side_, banner_;
};

}  // namespace wizard
