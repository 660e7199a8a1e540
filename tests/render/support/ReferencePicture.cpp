/*
 * Compares a rendered picture with the PNG of the same name under the source tree's
 * tests/render/reference. The test fails when any channel strays too far or too many pixels stray
 * slightly.
 */
#include "tests/render/support/ReferencePicture.h"

#include "tests/render/support/PngFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace tmtest {

void ExpectLikeReference(const std::string& name, const Picture& picture)
{
    const char* source = std::getenv("TM_SOURCE_DIR");
    const char* switched = std::getenv("TM_RENDER_REFERENCES");
    // With no source folder, references switched off, or no file of that name, nothing is
    // compared.
    if (!source || (switched && std::string(switched) == "off"))
        return;
    const std::filesystem::path path = std::filesystem::path(source) / "tests/render/reference" / name;
    if (!std::filesystem::exists(path))
        return;
    int width = 0, height = 0;
    std::vector<uint32_t> reference;
    // ASSERT in a void function returns early, so a read or size mismatch skips the pixel loop.
    ASSERT_TRUE(ReadPng(path.string(), &width, &height, &reference)) << path;
    ASSERT_EQ(static_cast<UINT>(width), picture.width) << name;
    ASSERT_EQ(static_cast<UINT>(height), picture.height) << name;
    size_t slight = 0;
    int most = 0;
    UINT worstX = 0, worstY = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
        int difference = 0;
        // Shifts 0, 8 and 16 take blue, green and red, leaving alpha out; a pixel's difference is
        // its worst channel.
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = static_cast<int>(reference[i] >> shift & 0xFF);
            const int b = static_cast<int>(picture.pixels[i] >> shift & 0xFF);
            difference = std::max(difference, std::abs(a - b));
        }
        slight += difference > kSlightDifference ? 1 : 0;
        if (difference > most) {
            most = difference;
            worstX = static_cast<UINT>(i % picture.width);
            worstY = static_cast<UINT>(i / picture.width);
        }
    }
    EXPECT_LE(most, kMostDifference) << name << ": most at (" << worstX << ", " << worstY << ")";
    // At 256 x 256 pixels, a share of 0.003 allows up to 196 slight strays.
    EXPECT_LE(static_cast<double>(slight), kSlightShare * static_cast<double>(reference.size()))
        << name << ": " << slight << " pixels differ by more than " << kSlightDifference;
}

} // namespace tmtest
