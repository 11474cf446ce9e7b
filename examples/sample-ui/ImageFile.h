#pragma once
// What the wizard makes of a branding image before it decodes it: BMP or PNG,
// by its header, with a size the wizard will scale. A file that is no image,
// is too small to show anything or too large to decode at ease is refused,
// and the wizard shows no picture in its place.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wizard {

inline constexpr int kImageMinSide = 16;      // pixels: a smaller picture shows nothing worth scaling up
inline constexpr int kImageMaxSide = 4096;    // pixels: 64 MB of pixels at most, decoded
inline constexpr std::size_t kImageFileLimit = 16 * 1024 * 1024;

struct ImageHeader {
    bool png = false;
    int width = 0, height = 0;
};

struct ImageCheck {
    std::optional<ImageHeader> header;  // nothing: refused
    std::wstring reason;                // why it was refused
};

ImageCheck CheckImage(std::string_view bytes);

// The largest size that fits width x height with the picture's proportions
// kept: a small picture is scaled up as much as a large one down; at least
// a pixel on a side, never larger than the room.
struct ImageSize {
    int width = 0, height = 0;
};
ImageSize FitImage(const ImageHeader& picture, int width, int height);

}  // namespace wizard
