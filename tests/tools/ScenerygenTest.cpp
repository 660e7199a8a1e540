#include "tests/support/TempDir.h"
#include "tests/tools/GeneratorRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using tmtest::RunGenerator;

uint32_t U16(const std::string& b, size_t at)
{
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
}

uint32_t U32(const std::string& b, size_t at)
{
    return U16(b, at) | U16(b, at + 2) << 16;
}

bool PowerOfTwo(uint32_t v)
{
    return v != 0 && (v & (v - 1)) == 0;
}

// A decoded texture: B, G, R, A bytes, rows from the top down.
struct Picture {
    int width = 0;
    int height = 0;
    std::string bgra;

    const uint8_t* At(int x, int y) const
    {
        return reinterpret_cast<const uint8_t*>(bgra.data()) + (static_cast<size_t>(y) * width + x) * 4;
    }
};

// Reads a texture and checks that its header is exactly the form every image reader of the
// program accepts: TGA type 2, 32 bpp, bottom-left origin, no id, no colour map, no footer; or
// an uncompressed A8R8G8B8 DDS. Both in power-of-two sizes.
::testing::AssertionResult Load(const std::string& path, Picture* picture)
{
    std::string b;
    if (!tmtest::ReadFile(path, &b))
        return ::testing::AssertionFailure() << "missing " << path;
    const bool dds = path.size() > 4 && path.compare(path.size() - 4, 4, ".dds") == 0;
    size_t pixels = 0;
    if (dds) {
        if (b.size() < 128 || b.compare(0, 4, "DDS ") != 0 || U32(b, 4) != 124
            || (U32(b, 8) & 0x100F) != 0x100F || U32(b, 76) != 32 || U32(b, 80) != 0x41 || U32(b, 88) != 32
            || U32(b, 92) != 0x00ff0000 || U32(b, 96) != 0x0000ff00 || U32(b, 100) != 0x000000ff
            || U32(b, 104) != 0xff000000)
            return ::testing::AssertionFailure() << path << ": not an uncompressed A8R8G8B8 DDS";
        picture->height = static_cast<int>(U32(b, 12));
        picture->width = static_cast<int>(U32(b, 16));
        pixels = 128;
    } else {
        if (b.size() < 18 || b[0] != 0 || b[1] != 0 || b[2] != 2 || b.compare(3, 9, std::string(9, '\0')) != 0
            || b[16] != 32 || b[17] != 0x08)
            return ::testing::AssertionFailure() << path << ": not a plain 32-bpp bottom-up TGA";
        picture->width = static_cast<int>(U16(b, 12));
        picture->height = static_cast<int>(U16(b, 14));
        pixels = 18;
    }
    const size_t rowBytes = static_cast<size_t>(picture->width) * 4;
    if (!PowerOfTwo(picture->width) || !PowerOfTwo(picture->height))
        return ::testing::AssertionFailure() << path << ": " << picture->width << " x " << picture->height;
    if (b.size() != pixels + rowBytes * picture->height)
        return ::testing::AssertionFailure() << path << ": " << b.size() << " bytes";
    picture->bgra.clear();
    for (int y = 0; y < picture->height; ++y) {
        const int stored = dds ? y : picture->height - 1 - y;
        picture->bgra.append(b, pixels + rowBytes * stored, rowBytes);
    }
    return ::testing::AssertionSuccess();
}

Picture LoadOrFail(const std::string& path)
{
    Picture picture;
    EXPECT_TRUE(Load(path, &picture));
    return picture;
}

std::string CausticFrame(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "Waterfog%02d.tga", i);
    return name;
}

// Mean absolute byte difference between column (or row) a and b.
double LineDifference(const Picture& p, bool columns, int a, int b)
{
    const int length = columns ? p.height : p.width;
    double sum = 0;
    for (int i = 0; i < length; ++i) {
        const uint8_t* pa = columns ? p.At(a, i) : p.At(i, a);
        const uint8_t* pb = columns ? p.At(b, i) : p.At(i, b);
        for (int c = 0; c < 4; ++c)
            sum += std::abs(pa[c] - pb[c]);
    }
    return sum / (length * 4.0);
}

double PictureDifference(const Picture& a, const Picture& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.bgra.size(); ++i)
        sum += std::abs(static_cast<uint8_t>(a.bgra[i]) - static_cast<uint8_t>(b.bgra[i]));
    return sum / static_cast<double>(a.bgra.size());
}

struct Expected {
    std::string name;
    int width, height;
};

std::vector<Expected> ExpectedFiles()
{
    std::vector<Expected> files = {{"sand.dds", 512, 512}, {"rock01.dds", 512, 512}, {"rock02.dds", 512, 512},
        {"rock03.dds", 512, 512}, {"WaterSurface.tga", 512, 512}, {"WaterDudv.tga", 256, 256},
        {"SB.dds", 64, 256}};
    for (int i = 0; i < 32; ++i)
        files.push_back({CausticFrame(i), 256, 256});
    return files;
}

class Scenerygen : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_out = new tmtest::TempDir;
        s_status = RunGenerator("scenerygen", "'" + s_out->path() + "/media'");
    }
    static void TearDownTestSuite()
    {
        delete s_out;
        s_out = nullptr;
    }
    void SetUp() override { ASSERT_EQ(s_status, 0); }

    static std::string Path(const std::string& name) { return s_out->path() + "/media/" + name; }

    static tmtest::TempDir* s_out;
    static int s_status;
};

tmtest::TempDir* Scenerygen::s_out = nullptr;
int Scenerygen::s_status = -1;

TEST_F(Scenerygen, WritesEveryTextureInItsFormatAndNothingElse)
{
    std::set<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(s_out->path() + "/media"))
        written.insert(entry.path().filename().string());
    std::set<std::string> expected;
    for (const Expected& file : ExpectedFiles()) {
        expected.insert(file.name);
        Picture picture;
        ASSERT_TRUE(Load(Path(file.name), &picture));
        EXPECT_EQ(picture.width, file.width) << file.name;
        EXPECT_EQ(picture.height, file.height) << file.name;
    }
    EXPECT_EQ(written, expected);
}

TEST_F(Scenerygen, WritesTheSameBytesOnEveryRun)
{
    tmtest::TempDir again;
    ASSERT_EQ(RunGenerator("scenerygen", "'" + again.path() + "'"), 0);
    for (const Expected& file : ExpectedFiles()) {
        std::string first, second;
        ASSERT_TRUE(tmtest::ReadFile(Path(file.name), &first));
        ASSERT_TRUE(tmtest::ReadFile(again.file(file.name), &second));
        EXPECT_TRUE(first == second) << file.name;
    }
}

// Averages blocks of factor x factor pixels, so fine grain does not hide larger shapes.
Picture Shrink(const Picture& p, int factor)
{
    Picture small;
    small.width = p.width / factor;
    small.height = p.height / factor;
    small.bgra.assign(static_cast<size_t>(small.width) * small.height * 4, '\0');
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int j = 0; j < factor; ++j)
                    for (int i = 0; i < factor; ++i)
                        sum += p.At(x * factor + i, y * factor + j)[c];
                small.bgra[(static_cast<size_t>(y) * small.width + x) * 4 + c]
                    = static_cast<char>(sum / (factor * factor));
            }
        }
    }
    return small;
}

// Across the wrap (last column to first, last row to first) and next to it, a tiling texture
// changes about as much as between the most different neighbouring columns or rows further
// inside (a little room for chance); a seam stands out well above that.
TEST_F(Scenerygen, TexturesTileWithoutSeams)
{
    // The grainy textures are checked with the grain averaged away too (the caustics have none).
    std::vector<std::pair<std::string, bool>> names = {{"sand.dds", true}, {"rock01.dds", true},
        {"rock02.dds", true}, {"rock03.dds", true}, {"WaterSurface.tga", true}, {"WaterDudv.tga", true}};
    for (int i = 0; i < 32; ++i)
        names.push_back({CausticFrame(i), false});
    for (const auto& [name, grainy] : names) {
        const Picture full = LoadOrFail(Path(name));
        std::vector<Picture> sizes = {full};
        if (grainy)
            sizes.push_back(Shrink(full, 4));
        for (const Picture& p : sizes) {
            for (bool columns : {true, false}) {
                const int count = columns ? p.width : p.height;
                auto step = [&](int i) { return LineDifference(p, columns, i, (i + 1) % count); };
                double inside = 0;
                for (int i = 2; i < count - 3; ++i)
                    inside = std::max(inside, step(i));
                // A seam also shows in the lines beside it (lighting taken across the edge).
                for (int i : {count - 2, count - 1, 0})
                    EXPECT_LE(step(i), 1.25 * inside)
                        << name << " at width " << p.width << (columns ? ", column " : ", row ") << i;
            }
        }
    }
}

TEST_F(Scenerygen, CausticsMoveSmoothlyAndLoop)
{
    std::vector<Picture> frames;
    for (int i = 0; i < 32; ++i)
        frames.push_back(LoadOrFail(Path(CausticFrame(i))));
    // Every step, the one from the last frame back to the first included, changes the
    // picture; the step back to the start is no bigger than the others.
    double steps[32];
    for (int i = 0; i < 32; ++i) {
        steps[i] = PictureDifference(frames[i], frames[(i + 1) % 32]);
        EXPECT_GT(steps[i], 2.0) << "frames " << i << " and " << (i + 1) % 32 << " hardly differ";
    }
    const double largestStep = *std::max_element(steps, steps + 31);
    EXPECT_LE(steps[31], 1.25 * largestStep);
    // The pattern half a loop away has changed far more than one step.
    EXPECT_GT(PictureDifference(frames[0], frames[16]), 2.0 * largestStep);
}

TEST_F(Scenerygen, TexturesLookLikeWhatTheyAre)
{
    auto meanAndSpread = [](const Picture& p, int channel, double* mean, double* spread) {
        double sum = 0, squares = 0;
        const size_t n = static_cast<size_t>(p.width) * p.height;
        for (size_t i = 0; i < n; ++i) {
            const double v = static_cast<uint8_t>(p.bgra[i * 4 + channel]);
            sum += v;
            squares += v * v;
        }
        *mean = sum / n;
        *spread = std::sqrt(squares / n - *mean * *mean);
    };

    // Warm, textured sand: red over green over blue, with visible grain and ripples.
    const Picture sand = LoadOrFail(Path("sand.dds"));
    double b, g, r, spread;
    meanAndSpread(sand, 0, &b, &spread);
    meanAndSpread(sand, 1, &g, &spread);
    meanAndSpread(sand, 2, &r, &spread);
    EXPECT_GT(r, g);
    EXPECT_GT(g, b + 20);
    EXPECT_GT(spread, 6.0);

    // Three rocks of clearly different colour.
    double rock[3][3];
    for (int i = 0; i < 3; ++i) {
        const Picture p = LoadOrFail(Path("rock0" + std::to_string(i + 1) + ".dds"));
        for (int c = 0; c < 3; ++c)
            meanAndSpread(p, c, &rock[i][c], &spread);
    }
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const double distance = std::abs(rock[i][0] - rock[j][0]) + std::abs(rock[i][1] - rock[j][1])
            + std::abs(rock[i][2] - rock[j][2]);
        EXPECT_GT(distance, 40.0) << "rocks " << i + 1 << " and " << j + 1;
    }

    // The distortion map holds signed offsets around 128 in red and green.
    const Picture dudv = LoadOrFail(Path("WaterDudv.tga"));
    for (int channel : {1, 2}) {
        double mean;
        meanAndSpread(dudv, channel, &mean, &spread);
        EXPECT_NEAR(mean, 128.0, 6.0);
        EXPECT_GT(spread, 10.0);
    }
}

TEST(ScenerygenArguments, RefusesAMissingOrUnusableFolder)
{
    tmtest::TempDir dir;
    ASSERT_TRUE(tmtest::WriteFile(dir.file("plain"), "x"));
    EXPECT_EQ(RunGenerator("scenerygen", ""), 2);
    EXPECT_EQ(RunGenerator("scenerygen", "a b"), 2);
    EXPECT_EQ(RunGenerator("scenerygen", "'" + dir.file("plain") + "'"), 1);
    std::string kept;
    ASSERT_TRUE(tmtest::ReadFile(dir.file("plain"), &kept));
    EXPECT_EQ(kept, "x");
}

} // namespace
