/*
 * Computes the placements that depend on sizes known only at run time: the feature page's columns,
 * in dialog units, and a page's heading, in pixels.
 */
#include "PageGeometry.h"

#include <algorithm>

namespace wizard::layout {

FeatureColumns PlaceFeatureColumns(int treeWidth) {
    constexpr int gap = kFeatureInfo.x - (kFeatureTree.x + kFeatureTree.width);
    // The gap is 206 - 200 = 6, so the tree may grow from 190 to 300 - 6 - 84 = 210. At 210 the
    // information column starts at 226 and keeps its 84.
    const int tree = std::clamp(treeWidth, kFeatureTree.width, kContentWidth - gap - kFeatureInfoMinWidth);
    const int infoX = kFeatureTree.x + tree + gap, infoWidth = kMargin + kContentWidth - infoX;
    return {{kFeatureLabel.x, kFeatureLabel.y, tree, kFeatureLabel.height},
            {kFeatureTree.x, kFeatureTree.y, tree, kFeatureTree.height},
            {infoX, kFeatureInfoLabel.y, infoWidth, kFeatureInfoLabel.height},
            {infoX, kFeatureInfo.y, infoWidth, kFeatureInfo.height},
            {infoX, kFeatureToggle.y, infoWidth, kFeatureToggle.height}};
}

Heading PlaceHeading(const DialogUnits& units, int clientWidth, int sideWidth, int bannerWidth, bool textOnly) {
    // The picture widths are already pixels; only the margins and the gap are converted.
    const int left = sideWidth > 0 ? sideWidth + units.X(kMargin) : units.X(kMargin);
    const int right = clientWidth - (bannerWidth > 0 ? bannerWidth + units.X(kBannerGap) : units.X(kMargin));
    // Pictures wider than the window leave a width of 0, never a negative one.
    const int width = right > left ? right - left : 0;
    return {{left, units.Y(kTitle.y), width, units.Y(kTitle.height)},
            {left, units.Y(kTextTop), width, units.Y(textOnly ? kTextOnlyHeight : kTextAboveFieldsHeight)}};
}

}  // namespace wizard::layout
