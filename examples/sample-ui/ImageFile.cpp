/*
 * Judges a picture by its header bytes alone and works out the size to show it at. CheckImage
 * reads the sides as 64-bit values and narrows them to int only once they are within the limits.
 * FitImage divides by both sides, so it needs a header that CheckImage accepted.
 */
#include "ImageFile.h"

#include <cstdint>
#include <algorithm>
#include <cstdlib>

namespace wizard {

namespace {

std::uint32_t BigEndian32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

std::int64_t LittleEndian32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 4; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    // The signed cast keeps a negative height negative: four bytes FF give -1.
    return static_cast<std::int32_t>(v);
}

// a * b / c rounded half away from zero, for sizes (not negative), as Windows' MulDiv.
int ScaleSize(int a, int b, int c) {
    return static_cast<int>((static_cast<std::int64_t>(a) * b + c / 2) / c);
}

}  // namespace

ImageCheck CheckImage(std::string_view bytes) {
    if (bytes.size() > kImageFileLimit) return {std::nullopt, L"the file is larger than 16 MB"};
    ImageHeader header;
    std::int64_t width = 0, height = 0;
    if (bytes.size() >= 24 && bytes.substr(0, 8) == "\x89PNG\r\n\x1A\n" && bytes.substr(12, 4) == "IHDR") {
        header.png = true;
        width = BigEndian32(bytes, 16);
        height = BigEndian32(bytes, 20);
    } else if (bytes.size() >= 26 && bytes.substr(0, 2) == "BM") {
        const std::int64_t infoSize = LittleEndian32(bytes, 14);
        if (infoSize == 12) {  // the old core header: 16-bit sizes
            width = static_cast<unsigned char>(bytes[18]) | static_cast<unsigned char>(bytes[19]) << 8;
            height = static_cast<unsigned char>(bytes[20]) | static_cast<unsigned char>(bytes[21]) << 8;
        } else if (infoSize >= 40) {
            width = LittleEndian32(bytes, 18);
            // Taken in 64 bits, so that even the lowest 32-bit value has a positive counterpart.
            height = std::llabs(LittleEndian32(bytes, 22));  // negative: stored top-down
        } else {
            return {std::nullopt, L"not a BMP header the wizard knows"};
        }
    } else {
        return {std::nullopt, L"neither a BMP nor a PNG image"};
    }
    const std::wstring size = std::to_wstring(width) + L"x" + std::to_wstring(height);
    if (width < kImageMinSide || height < kImageMinSide)
        return {std::nullopt, size + L" pixels is smaller than " + std::to_wstring(kImageMinSide) + L" on a side"};
    if (width > kImageMaxSide || height > kImageMaxSide)
        return {std::nullopt, size + L" pixels is larger than " + std::to_wstring(kImageMaxSide) + L" on a side"};
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    return {header, L""};
}

ImageSize FitImage(const ImageHeader& picture, int width, int height) {
    ImageSize size;
    // The height follows from the width already limited to the room, which keeps the proportions.
    // A 200x100 picture in a 100x100 room gets the width min(100, 200) = 100, then the height
    // min(100, 50) = 50.
    size.width = std::max(1, std::min(width, ScaleSize(picture.width, height, picture.height)));
    size.height = std::max(1, std::min(height, ScaleSize(picture.height, size.width, picture.width)));
    return size;
}

}  // namespace wizard
