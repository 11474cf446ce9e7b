// The wizard's layout arithmetic: dialog units of a font, the places of
// every page's controls (nothing overlaps, everything fits, each label sits
// right above its field) and the heading's room beside the pictures.

#include "PageGeometry.h"

#include <gtest/gtest.h>

#include <iterator>
#include <utility>
#include <vector>

namespace {

using wizard::DialogUnits;
using wizard::Rect;
namespace layout = wizard::layout;

// The layout is kept in dialog units and turned into pixels by the base units of a font, which
// FromFont derives from its measures. X, Y and ToPixels scale by these, and UnitsAcross goes back
// from pixels to units. The page tests compare the layout's rectangles with each other in dialog
// units, also after PlaceFeatureColumns has widened the tree. The heading and window tests compare
// the pixels that given fonts lead to.
TEST(DialogUnits, AFontsMeasuresGiveItsUnits) {
    struct Case {
        const char* name;
        // The width is the sum over 52 letters, so baseX is that sum divided by 52 and rounded,
        // halves up: 450 / 52 = 8.65 gives 9 and 546 / 52 = 10.5 gives 11. The height becomes
        // baseY unchanged.
        int alphabetWidth, height;
        int baseX, baseY;
    };
    // Widths of the 52 letters and heights as fonts measure at each DPI.
    const Case cases[] = {
        {"9 point at 96 DPI", 364, 15, 7, 15},
        {"9 point at 120 DPI", 450, 19, 9, 19},
        {"9 point at 144 DPI", 546, 23, 11, 23},
        {"8 point at 96 DPI", 312, 13, 6, 13},
        {"rounded to the nearest half width", 338, 13, 7, 13},  // 13 a letter: 6.5 rounds up
        {"nothing measured keeps the defaults", 0, 0, 8, 16},
    };
    for (const Case& c : cases) {
        const DialogUnits units = DialogUnits::FromFont(c.alphabetWidth, c.height);
        EXPECT_EQ(units.baseX(), c.baseX) << c.name;
        EXPECT_EQ(units.baseY(), c.baseY) << c.name;
    }
}

TEST(DialogUnits, ConversionRoundsAsADialogDoes) {
    const DialogUnits units = DialogUnits::FromFont(364, 15);  // 7 x 15
    struct Case {
        int units, x, y;
    };
    // A unit across is a quarter of baseX and a unit down an eighth of baseY. Halves round away
    // from zero on both sides: X(10) is 70 / 4 = 17.5 and gives 18, X(-10) gives -18, and Y(4) is
    // 60 / 8 = 7.5 and gives 8.
    const Case cases[] = {{0, 0, 0}, {1, 2, 2}, {2, 4, 4}, {4, 7, 8}, {10, 18, 19}, {320, 560, 600}, {-1, -2, -2}, {-10, -18, -19}};
    for (const Case& c : cases) {
        EXPECT_EQ(units.X(c.units), c.x) << c.units;
        EXPECT_EQ(units.Y(c.units), c.y) << c.units;
    }
    // Across, 10 gives 17.5, so 18, and 300 gives 525. Down, 7 gives 13.1, so 13, and 12 gives
    // 22.5, so 23.
    EXPECT_EQ(units.ToPixels({10, 7, 300, 12}), (Rect{18, 13, 525, 23}));
}

TEST(DialogUnits, TheFewestUnitsAcrossThatTakeAWidth) {
    const DialogUnits units = DialogUnits::FromFont(364, 15);  // 7 x 15: X(1) 2, X(2) 4, X(320) 560
    // The result rounds up, never down: 3 pixels need 2 units because X(1) is only 2, and 561 need
    // 321 because X(320) is 560. Zero and negative widths need no units.
    const std::pair<int, int> cases[] = {{0, 0}, {-5, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {560, 320}, {561, 321}};
    for (const auto& [pixels, across] : cases) {
        EXPECT_EQ(units.UnitsAcross(pixels), across) << pixels;
        // This catches a result that is too small. That it is also the fewest possible comes from
        // the table's numbers alone.
        EXPECT_GE(units.X(units.UnitsAcross(pixels)), pixels) << pixels;
    }
}

// Edges are half open, so rectangles that only touch do not overlap: one at x 10 with width 5 ends
// where one at x 15 begins.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
// A rectangle may reach the right and bottom limits exactly, but must not start at a negative
// place.
bool Inside(const Rect& inner, int width, int height) {
    return inner.x >= 0 && inner.y >= 0 && inner.x + inner.width <= width && inner.y + inner.height <= height;
}

struct Named {
    const char* name;
    Rect rect;
};

TEST(PageGeometry, EachPagesControlsFitAndDoNotOverlap) {
    // The text above fields is the short form of a page's text. It is built here from the layout's
    // single measures, so a change to one of those moves it in the checks too.
    const Rect fieldsText{layout::kMargin, layout::kTextTop, layout::kContentWidth, layout::kTextAboveFieldsHeight};
    const std::vector<std::vector<Named>> pages = {
        {{"choice Change", layout::kChoiceChange}, {"choice Repair", layout::kChoiceRepair},
         {"choice Remove", layout::kChoiceRemove}},
        {{"license label", layout::kLicenseLabel}, {"license", layout::kLicenseText},
         {"accept", layout::kLicenseAccept}},
        {{"folder label", layout::kFolderLabel}, {"folder", layout::kFolderEdit}, {"browse", layout::kBrowse},
         {"folder status", layout::kFolderStatus}},
        {{"features label", layout::kFeatureLabel}, {"tree", layout::kFeatureTree}, {"info", layout::kFeatureInfo},
         {"toggle", layout::kFeatureToggle}},
        {{"disk label", layout::kDiskLabel}, {"disk list", layout::kDiskList}},
        {{"action", layout::kActionText}, {"action data", layout::kActionData},
         {"progress label", layout::kProgressLabel}, {"bar", layout::kProgressBar},
         {"percent", layout::kProgressText}},
    };
    const std::vector<Named> shared = {{"title", layout::kTitle}, {"text", fieldsText}};
    const std::vector<Named> buttons = {{"back", layout::kBack}, {"next", layout::kNext}, {"cancel", layout::kCancel}};
    for (const std::vector<Named>& page : pages) {
        // Each page gets its own copy of the title and text in front of its controls. Controls of
        // different pages are not compared with each other, so they may take the same place.
        std::vector<Named> all = shared;
        all.insert(all.end(), page.begin(), page.end());
        for (std::size_t i = 0; i < all.size(); ++i) {
            EXPECT_TRUE(Inside(all[i].rect, layout::kWidth, layout::kBandBottom)) << all[i].name << " leaves the band";
            // Starting at i + 1 tests each pair once and keeps a rectangle from being compared
            // with itself.
            for (std::size_t j = i + 1; j < all.size(); ++j)
                EXPECT_FALSE(Overlap(all[i].rect, all[j].rect)) << all[i].name << " and " << all[j].name;
        }
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_TRUE(Inside(buttons[i].rect, layout::kWidth, layout::kHeight)) << buttons[i].name;
        // Page controls are held above kBandBottom, while the buttons may use the full height but
        // must start below the separator's top.
        EXPECT_GT(buttons[i].rect.y, layout::kSeparator.y) << buttons[i].name << " is below the separator";
        for (std::size_t j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(Overlap(buttons[i].rect, buttons[j].rect)) << buttons[i].name << " and " << buttons[j].name;
    }
    // The compact window: the progress band and Cancel below it.
    EXPECT_TRUE(Inside(layout::kCompactCancel, layout::kWidth, layout::kCompactHeight));
    // Cancel has to start strictly below the bottom edge of the percent text; touching it is not
    // enough.
    EXPECT_GT(layout::kCompactCancel.y, layout::kProgressText.y + layout::kProgressText.height);
}

TEST(PageGeometry, TheFeatureTreeTakesTheWidthItsLabelsNeedWithinThePage) {
    // These are the two ends the asked width is held between. The upper one is what remains of the
    // content width after the gap of 6 units and the narrowest information column.
    const int fewest = layout::kFeatureTree.width, most = layout::kContentWidth - 6 - layout::kFeatureInfoMinWidth;
    // The third case expects fewest + 7 back unchanged, which holds only while the layout leaves
    // at least 7 units between the two ends. Keep that in mind when changing the constants.
    const std::pair<int, int> cases[] = {{0, fewest}, {fewest, fewest}, {fewest + 7, fewest + 7}, {most, most},
                                         {most + 1, most}, {1000, most}};
    const Rect fieldsText{layout::kMargin, layout::kTextTop, layout::kContentWidth, layout::kTextAboveFieldsHeight};
    for (const auto& [asked, width] : cases) {
        const layout::FeatureColumns c = layout::PlaceFeatureColumns(asked);
        EXPECT_EQ(c.tree.width, width) << asked;
        EXPECT_EQ(c.treeLabel.width, width) << asked;
        // The information column keeps to the page's right margin and never gets narrower than its least.
        for (const Rect& right : {c.infoLabel, c.info, c.toggle}) {
            // The right edge stays put while the left edge follows the tree, so each unit the tree
            // gains is one the information column loses. At the widest tree the column is exactly
            // at its minimum.
            EXPECT_EQ(right.x + right.width, layout::kMargin + layout::kContentWidth) << asked;
            EXPECT_GE(right.width, layout::kFeatureInfoMinWidth) << asked;
            EXPECT_EQ(right.x, c.tree.x + c.tree.width + 6) << asked;
        }
        const Named all[] = {{"title", layout::kTitle}, {"text", fieldsText},     {"features label", c.treeLabel},
                             {"tree", c.tree},          {"info label", c.infoLabel}, {"info", c.info},
                             {"toggle", c.toggle}};
        for (std::size_t i = 0; i < std::size(all); ++i) {
            EXPECT_TRUE(Inside(all[i].rect, layout::kWidth, layout::kBandBottom)) << all[i].name << " at " << asked;
            for (std::size_t j = i + 1; j < std::size(all); ++j)
                EXPECT_FALSE(Overlap(all[i].rect, all[j].rect)) << all[i].name << " and " << all[j].name << " at " << asked;
        }
    }
    // At its usual width the page is as it is made.
    const layout::FeatureColumns usual = layout::PlaceFeatureColumns(fewest);
    // Asking for the smallest width must give back the layout's own rectangles exactly, so the
    // constants and PlaceFeatureColumns have to be changed together.
    EXPECT_EQ(usual.tree, layout::kFeatureTree);
    EXPECT_EQ(usual.treeLabel, layout::kFeatureLabel);
    EXPECT_EQ(usual.infoLabel, layout::kFeatureInfoLabel);
    EXPECT_EQ(usual.info, layout::kFeatureInfo);
    EXPECT_EQ(usual.toggle, layout::kFeatureToggle);
}

TEST(PageGeometry, EachLabelSitsRightAboveItsField) {
    const Named pairs[][2] = {
        {{"license label", layout::kLicenseLabel}, {"license", layout::kLicenseText}},
        {{"folder label", layout::kFolderLabel}, {"folder", layout::kFolderEdit}},
        {{"features label", layout::kFeatureLabel}, {"tree", layout::kFeatureTree}},
        {{"disk label", layout::kDiskLabel}, {"disk list", layout::kDiskList}},
        {{"progress label", layout::kProgressLabel}, {"bar", layout::kProgressBar}},
    };
    for (const auto& [label, field] : pairs) {
        EXPECT_EQ(label.rect.x, field.rect.x) << label.name;
        // The gap runs from the label's bottom edge to the field's top. Zero means they touch, and
        // a negative gap would mean the label reaches into its field.
        const int gap = field.rect.y - (label.rect.y + label.rect.height);
        EXPECT_GE(gap, 0) << label.name;
        EXPECT_LE(gap, 2) << label.name;
        // One line of the font: eight vertical units.
        EXPECT_GE(label.rect.height, 8) << label.name;
    }
}

TEST(PageGeometry, TheHeadingMakesRoomForThePictures) {
    const DialogUnits units = DialogUnits::FromFont(364, 15);  // 7 x 15: margin 18, gap 7
    const int client = units.X(layout::kWidth);                 // 560
    struct Case {
        const char* name;
        int side, banner;
        // On a text-only page the text runs down the page, 263 pixels here, instead of stopping
        // after 34 to leave room for fields.
        bool textOnly;
        Rect title, text;
    };
    // A side image pushes the left edge: 200 + 18 = 218, which leaves 560 - 218 - 18 = 324. A
    // banner takes its width and the gap from the right: 560 - 150 - 7 = 403, less the margin of
    // 18 gives 385. With 400 and 300 the right end, 253, lies left of the start at 418, so the
    // width is held at 0.
    const Case cases[] = {
        {"no picture, text page", 0, 0, true, {18, 13, 524, 23}, {18, 45, 524, 263}},
        {"no picture, fields page", 0, 0, false, {18, 13, 524, 23}, {18, 45, 524, 34}},
        {"side image", 200, 0, true, {218, 13, 324, 23}, {218, 45, 324, 263}},
        {"banner", 0, 150, false, {18, 13, 385, 23}, {18, 45, 385, 34}},
        {"pictures wider than the window leave no room, not a negative one", 400, 300, false, {418, 13, 0, 23},
         {418, 45, 0, 34}},
    };
    for (const Case& c : cases) {
        const layout::Heading heading = layout::PlaceHeading(units, client, c.side, c.banner, c.textOnly);
        EXPECT_EQ(heading.title, c.title) << c.name;
        EXPECT_EQ(heading.text, c.text) << c.name;
    }
}

TEST(PageGeometry, TheWindowScalesWithTheDpi) {
    // The same layout at 96, 120 and 144 DPI: the client area grows with the font's units.
    const DialogUnits at96 = DialogUnits::FromFont(364, 15), at120 = DialogUnits::FromFont(450, 19),
                      at144 = DialogUnits::FromFont(546, 23);
    // The window is 320 by 200 units: 320 * 7 / 4 = 560 and 200 * 15 / 8 = 375. The larger fonts
    // give 320 * 9 / 4 = 720 and 320 * 11 / 4 = 880 across.
    EXPECT_EQ(at96.ToPixels({0, 0, layout::kWidth, layout::kHeight}), (Rect{0, 0, 560, 375}));
    EXPECT_EQ(at120.ToPixels({0, 0, layout::kWidth, layout::kHeight}), (Rect{0, 0, 720, 475}));
    EXPECT_EQ(at144.ToPixels({0, 0, layout::kWidth, layout::kHeight}), (Rect{0, 0, 880, 575}));
}

}  // namespace
