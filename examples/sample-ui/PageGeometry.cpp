#include "PageGeometry.h"

namespace wizard::layout {

Heading PlaceHeading(const DialogUnits& units, int clientWidth, int sideWidth, int bannerWidth, bool textOnly) {
    const int left = sideWidth > 0 ? sideWidth + units.X(kMargin) : units.X(kMargin);
    const int right = clientWidth - (bannerWidth > 0 ? bannerWidth + units.X(kBannerGap) : units.X(kMargin));
    const int width = right > left ? right - left : 0;
    return {{left, units.Y(kTitle.y), width, units.Y(kTitle.height)},
            {left, units.Y(kTextTop), width, units.Y(textOnly ? kTextOnlyHeight : kTextAboveFieldsHeight)}};
}

}  // namespace wizard::layout
