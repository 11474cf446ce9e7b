#pragma once
// Where everything sits, in dialog units of the message font (DialogUnits.h),
// in one place: the client area, the heading, every page's fields and the
// buttons. A page's field comes right below its label, which names it for
// accessibility tools and carries its mnemonic. Plain C++ without Windows.

#include "DialogUnits.h"

namespace wizard::layout {

// The client area, and the band the pages share above the buttons.
inline constexpr int kWidth = 320, kHeight = 200;
inline constexpr int kMargin = 10;
inline constexpr int kBandBottom = 170;  // the separator above the buttons

inline constexpr Rect kTitle{kMargin, 7, kWidth - 2 * kMargin, 12};
inline constexpr int kTextTop = 24;
inline constexpr int kTextOnlyHeight = kBandBottom - 6 - kTextTop;  // Welcome, Ready, Finish: the text is the page
inline constexpr int kTextAboveFieldsHeight = 18;                   // two lines above a page's fields

// The fields' labels: one line, right above the field.
inline constexpr int kLabelTop = 44, kLabelHeight = 9, kFieldTop = kLabelTop + kLabelHeight + 1;
inline constexpr int kContentWidth = kWidth - 2 * kMargin;

inline constexpr Rect kChoiceChange{kMargin + 10, 48, kContentWidth - 10, 18};
inline constexpr Rect kChoiceRepair{kMargin + 10, 70, kContentWidth - 10, 18};
inline constexpr Rect kChoiceRemove{kMargin + 10, 92, kContentWidth - 10, 18};

inline constexpr Rect kLicenseLabel{kMargin, kLabelTop, kContentWidth, kLabelHeight};
inline constexpr Rect kLicenseText{kMargin, kFieldTop, kContentWidth, 96};
inline constexpr Rect kLicenseAccept{kMargin, 154, kContentWidth, 12};

inline constexpr Rect kFolderLabel{kMargin, kLabelTop, 240, kLabelHeight};
inline constexpr Rect kFolderEdit{kMargin, kFieldTop, 240, 14};
inline constexpr Rect kBrowse{254, kFieldTop - 1, 56, 15};
inline constexpr Rect kFolderStatus{kMargin, kFieldTop + 22, kContentWidth, 60};

inline constexpr Rect kFeatureLabel{kMargin, kLabelTop, 190, kLabelHeight};
inline constexpr Rect kFeatureTree{kMargin, kFieldTop, 190, 112};
inline constexpr Rect kFeatureInfoLabel{206, kLabelTop, 104, kLabelHeight};
inline constexpr Rect kFeatureInfo{206, kFieldTop, 104, 92};
inline constexpr Rect kFeatureToggle{206, kFieldTop + 97, 104, 15};
// The tree takes the width its labels need, from its own up to what leaves the
// information column this much: its labels are then read whole where they can be.
inline constexpr int kFeatureInfoMinWidth = 84;
struct FeatureColumns {
    Rect treeLabel, tree, infoLabel, info, toggle;
};
FeatureColumns PlaceFeatureColumns(int treeWidth);

inline constexpr Rect kDiskLabel{kMargin, kLabelTop, kContentWidth, kLabelHeight};
inline constexpr Rect kDiskList{kMargin, kFieldTop, kContentWidth, 112};

inline constexpr Rect kActionText{kMargin, 48, kContentWidth, 17};
inline constexpr Rect kActionData{kMargin, 67, kContentWidth, 26};
inline constexpr Rect kProgressLabel{kMargin, 96, kContentWidth, kLabelHeight};
inline constexpr Rect kProgressBar{kMargin, 106, kContentWidth, 12};
inline constexpr Rect kProgressText{kMargin, 121, kContentWidth, 10};

inline constexpr Rect kSeparator{0, kBandBottom, kWidth, 1};
inline constexpr int kButtonTop = kBandBottom + 8, kButtonWidth = 50, kButtonHeight = 15;
inline constexpr Rect kBack{150, kButtonTop, kButtonWidth, kButtonHeight};
inline constexpr Rect kNext{202, kButtonTop, kButtonWidth, kButtonHeight};
inline constexpr Rect kCancel{260, kButtonTop, kButtonWidth, kButtonHeight};

// The progress-only window of reduced and basic UI: the progress band and Cancel below it.
inline constexpr int kCompactButtonTop = kProgressText.y + kProgressText.height + 8;
inline constexpr int kCompactHeight = kCompactButtonTop + kButtonHeight + 7;
inline constexpr Rect kCompactCancel{kCancel.x, kCompactButtonTop, kButtonWidth, kButtonHeight};

// The pictures' room: the side image's column on Welcome and Finish (as tall
// as the band above the buttons), the banner's at the right of the inner
// pages' heading.
inline constexpr int kSideMaxWidth = 120, kBannerMaxWidth = 110, kBannerHeight = 40, kBannerGap = 4;

// The title and the text of a page in pixels: they make room for the page's
// picture (0: none) and, on pages with fields, keep to two lines above them.
struct Heading {
    Rect title, text;
};
Heading PlaceHeading(const DialogUnits& units, int clientWidth, int sideWidth, int bannerWidth, bool textOnly);

}  // namespace wizard::layout
