// A branding image's header, read before anything decodes it: BMP or PNG of a
// size the wizard scales, or refused (and then no picture), never decoded blind.

#include "ImageFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using wizard::CheckImage;

// Each cast keeps the lowest eight bits of the shifted value, so 150 becomes the bytes 00 00 00
// 96. The braces build the string from four separate characters, which keeps the zero bytes.
std::string BigEndian(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string LittleEndian(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}
// The start of a PNG: its signature and its IHDR chunk's size fields.
std::string Png(std::uint32_t width, std::uint32_t height) {
    // The lengths 8 and 5 are passed explicitly because a string built from a bare literal ends at
    // its first zero byte. 13 is the length of the IHDR data: four bytes of width, four of height
    // and the five that follow.
    return std::string("\x89PNG\r\n\x1A\n", 8) + BigEndian(13) + "IHDR" + BigEndian(width) + BigEndian(height) +
           std::string("\x08\x02\0\0\0", 5);
}
// The start of a BMP with a BITMAPINFOHEADER.
std::string Bmp(std::uint32_t width, std::uint32_t height) {
    // The file header takes 14 bytes and the info header 40, hence the pixel offset 54. The 28
    // zero bytes fill the info header after its size, width and height.
    return "BM" + LittleEndian(0) + LittleEndian(0) + LittleEndian(54) + LittleEndian(40) + LittleEndian(width) +
           LittleEndian(height) + std::string(28, '\0');
}

TEST(ImageFile, EachImageIsSizedOrRefused) {
    struct Case {
        const char* name;
        std::string bytes;
        bool shown;
        bool png;
        int width, height;
    };
    // Both sides must lie between 16 and 4096. A top-down BMP stores its height as a negative
    // number, so -314 must come back as 314. The core header has 16-bit sides: A4 00 is 164 and 3A
    // 01 is 314. The cut PNG keeps 20 bytes, which end after the width. For refused images the
    // png, width and height columns are not compared.
    const Case cases[] = {
        {"the banner's size as a PNG", Png(150, 57), true, true, 150, 57},
        {"the side image's size as a BMP", Bmp(164, 314), true, false, 164, 314},
        {"a top-down BMP", Bmp(164, static_cast<std::uint32_t>(-314)), true, false, 164, 314},
        {"an old core-header BMP", "BM" + std::string(12, '\0') + LittleEndian(12) + std::string("\xA4\0\x3A\x01", 4) + std::string(4, '\0'),
         true, false, 164, 314},
        {"the smallest size shown", Png(16, 16), true, true, 16, 16},
        {"the largest size shown", Bmp(4096, 4096), true, false, 4096, 4096},
        {"1x1", Png(1, 1), false, true, 0, 0},
        {"1x1 BMP", Bmp(1, 1), false, false, 0, 0},
        {"10000x10000", Png(10000, 10000), false, true, 0, 0},
        {"one side too long", Bmp(20000, 20), false, false, 0, 0},
        {"no width at all", Png(0, 57), false, true, 0, 0},
        {"a PNG whose size overflows an int", Png(0x80000000u, 57), false, true, 0, 0},
        {"not an image", "This is a text file, not a picture.", false, false, 0, 0},
        {"empty", "", false, false, 0, 0},
        {"a PNG cut in its header", Png(150, 57).substr(0, 20), false, true, 0, 0},
        {"a BMP with an unknown header", "BM" + std::string(12, '\0') + LittleEndian(20) + std::string(12, '\0'), false, false, 0, 0},
        {"a file larger than 16 MB", Png(150, 57) + std::string(16 * 1024 * 1024, '\0'), false, true, 0, 0},
    };
    for (const Case& c : cases) {
        const wizard::ImageCheck check = CheckImage(c.bytes);
        // ASSERT is needed because the lines below read through the optional header, which must
        // not be done when it is empty.
        ASSERT_EQ(check.header.has_value(), c.shown) << c.name;
        if (!c.shown) {
            EXPECT_FALSE(check.reason.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(check.header->png, c.png) << c.name;
        EXPECT_EQ(check.header->width, c.width) << c.name;
        EXPECT_EQ(check.header->height, c.height) << c.name;
    }
}

// A picture is scaled to the largest size that fits its room, proportions
// kept; the first two are the guide's pictures as seen under Wine at 96 DPI.
TEST(ImageFile, APictureIsFittedToItsRoom) {
    struct Case {
        const char* name;
        int width, height, roomWidth, roomHeight;
        int shownWidth, shownHeight;
    };
    // The smaller of the two ratios sets the scale. For the side image 276/314 is the smaller, and
    // 164 * 276 / 314 = 144.1 gives 144. Results are rounded to the nearest pixel, so 177.6
    // becomes 178, and then held to at least 1: 16 * 65 / 4096 = 0.25 would otherwise vanish.
    const Case cases[] = {
        {"the side image", 164, 314, 210, 276, 144, 276},
        {"the banner", 150, 57, 193, 65, 171, 65},
        {"a banner far wider than its room's proportions: a sliver", 2000, 57, 193, 65, 193, 6},
        {"a small picture, scaled up", 16, 16, 193, 65, 65, 65},
        {"as wide as the room and no taller", 500, 1000, 240, 340, 170, 340},
        {"rounded, never taller than the room", 164, 314, 240, 340, 178, 340},
        {"a line across, at least a pixel tall", 4096, 16, 193, 65, 193, 1},
        {"a line down, at least a pixel wide and no taller than the room", 16, 4096, 193, 65, 1, 65},
    };
    for (const Case& c : cases) {
        const wizard::ImageSize shown = wizard::FitImage({true, c.width, c.height}, c.roomWidth, c.roomHeight);
        EXPECT_EQ(shown.width, c.shownWidth) << c.name;
        EXPECT_EQ(shown.height, c.shownHeight) << c.name;
    }
}

}  // namespace
