/*
 * Loads the wizard's two pictures through GDI+ and hands their bitmaps to two static controls.
 * Start begins GDI+ and calls Reload, which decodes both pictures at the current size, places the
 * controls and swaps the bitmaps. Show then only switches visibility and reports widths. The
 * holders keep the bitmaps for as long as the controls use them.
 */
#include "PagePictures.h"

#include "BrandingFiles.h"

#include <objidl.h>
// After objidl.h, whose types it uses.
#include <gdiplus.h>

#include <tuple>

namespace wizard {

PagePictures::~PagePictures() {
    // The controls do not own the bitmaps: they let go of them before the holders delete them.
    for (HWND control : {sideControl_, bannerControl_})
        if (IsWindow(control)) SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP, 0);
    // Emptied by hand, since the members' own destructors would run only after GdiplusShutdown.
    side_.reset();
    banner_.reset();
    if (gdiplus_) Gdiplus::GdiplusShutdown(gdiplus_);
}

void PagePictures::Start(const std::wstring& folder, const DialogUnits& units, int clientWidth, const WizardLog& log) {
    folder_ = folder;
    Gdiplus::GdiplusStartupInput input;
    if (Gdiplus::GdiplusStartup(&gdiplus_, &input, nullptr) != Gdiplus::Ok) {
        // 0 makes Reload return at once and the destructor skip the shutdown.
        gdiplus_ = 0;
        log.Line(L"GDI+ did not start: no pictures");
        return;
    }
    Reload(units, clientWidth, log);
}

void PagePictures::Reload(const DialogUnits& units, int clientWidth, const WizardLog& log) {
    if (!gdiplus_) return;
    // The new pictures are in their holders before the controls let go of the old ones.
    const auto load = [&](const branding::PictureSlot& slot) {
        return LoadPicture(folder_, slot.name, units.X(slot.width), units.Y(slot.height), log);
    };
    std::optional<Picture> side = load(branding::kSidePicture);
    std::optional<Picture> banner = load(branding::kBannerPicture);
    for (const auto& [control, picture, atRight] :
         {std::tuple{sideControl_, &side, false}, std::tuple{bannerControl_, &banner, true}}) {
        // The banner keeps to the right edge: 500 wide with a 120 wide picture puts it at x 380.
        // Without a picture the control stays put and gets a null bitmap.
        if (*picture)
            SetWindowPos(control, nullptr, atRight ? clientWidth - (*picture)->width : 0, 0, (*picture)->width,
                         (*picture)->height, SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(control, STM_SETIMAGE, IMAGE_BITMAP,
                     reinterpret_cast<LPARAM>(*picture ? (*picture)->bitmap.get() : nullptr));
    }
    side_ = std::move(side);
    banner_ = std::move(banner);
}

PagePictures::Room PagePictures::Show(Page page, bool allowed) const {
    const bool sidePage = page == Page::Welcome || page == Page::Finish;
    // At most one of the two is true, so the pictures never show together.
    const bool side = allowed && sidePage && side_, banner = allowed && !sidePage && banner_;
    ShowWindow(sideControl_, side ? SW_SHOW : SW_HIDE);
    ShowWindow(bannerControl_, banner ? SW_SHOW : SW_HIDE);
    return {side ? side_->width : 0, banner ? banner_->width : 0};
}

}  // namespace wizard
