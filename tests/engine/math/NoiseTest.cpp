/*
 * Checks Perlin noise against fixed reference values and against properties it must have: zero on
 * integer lattice points, values bounded by 1, repeatable output and a 256-unit period. The
 * gradient selector, the octave sums in Turbulence and RingTurbulence, and the NoiseRing sample
 * tables are covered next. The last test covers the terrain pass that writes turbulence-based
 * heights into vertex records. NoiseRing construction and BuildSceneNoiseRings draw from the C
 * rand stream, so the tests call srand before each construction whose output they compare.
 */
#include "engine/math/Noise.h"
#include "engine/math/NoiseRing.h"

#include <crtrand.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

TEST(PerlinNoise, MatchesTheReferenceAndVanishesOnTheLattice)
{
    // Values of the reference implementation.
    EXPECT_NEAR(PerlinNoise3(3.14, 42, 7), 0.13691995878400012, 1e-15);
    EXPECT_NEAR(PerlinNoise3(0.5, 0.5, 0.5), -0.25, 1e-15);

    // Negative, large and far-off lattice points are included, so the check covers the whole input
    // range.
    const double lattice[][3] = {{0, 0, 0}, {1, 2, 3}, {-1, -7, 4}, {255, 256, 257}, {-300, 12, 1e6}};
    for (const auto& p : lattice)
        EXPECT_EQ(PerlinNoise3(p[0], p[1], p[2]), 0.0) << p[0] << "," << p[1] << "," << p[2];

    // Stays within range, repeats for the same input, and tiles every 256 units.
    double lowest = 0, highest = 0;
    for (int i = 0; i < 2000; ++i) {
        const double x = i * 0.173 - 150, y = i * 0.071, z = -i * 0.037;
        const double n = PerlinNoise3(x, y, z);
        ASSERT_LE(std::fabs(n), 1.0);
        ASSERT_EQ(n, PerlinNoise3(x, y, z));
        // Shifting x by 256 and y by -512 must leave the value unchanged within 1e-9.
        ASSERT_NEAR(n, PerlinNoise3(x + 256, y - 512, z), 1e-9);
        lowest = std::min(lowest, n);
        highest = std::max(highest, n);
    }
    // This requires real spread, so a function that stays near zero fails.
    EXPECT_LT(lowest, -0.3);
    EXPECT_GT(highest, 0.3);
}

TEST(PerlinNoise, GradientPicksTheEdgeDirections)
{
    const struct {
        int hash;
        double expected;
    } cases[] = {{0, 1 + 2}, {1, -1 + 2}, {2, 1 - 2}, {3, -1 - 2}, {4, 1 + 3}, {8, 2 + 3}, {11, -2 - 3},
        {12, 2 + 1}, {13, -2 + 3}, {14, 2 - 1}, {15, -2 - 3}, {16 + 4, 1 + 3}};
    for (const auto& c : cases)
        EXPECT_EQ(PerlinGradient(c.hash, 1, 2, 3), c.expected) << "hash " << c.hash;
}

TEST(Turbulence, SumsOctavesUpToTheLimit)
{
    const double x = 0.37, y = 1.91, z = -2.2;
    const double twoOctaves
        = std::fabs(PerlinNoise3(x, y, z)) + std::fabs(PerlinNoise3(2 * x, 2 * y, 2 * z) / 2);
    // Starting at 1, the frequencies 1 and 2 are summed and 4 is not. Starting at 3, only
    // frequency 3 is used, because 6 passes the limit.
    EXPECT_DOUBLE_EQ(Turbulence(x, y, z, 1), twoOctaves);
    EXPECT_DOUBLE_EQ(Turbulence(x, y, z, 3), std::fabs(PerlinNoise3(3 * x, 3 * y, 3 * z) / 3));

    double ring = -0.5;
    // The sum starts at -0.5 and adds the frequencies 1, 2, 4 and so on up to 64, seven octaves in
    // all.
    for (double f = 1; f <= 64; f *= 2)
        ring += std::fabs(PerlinNoise3(f * x, f * y, f * z) / f);
    EXPECT_DOUBLE_EQ(RingTurbulence(x, y, z, 1), ring);

    // No octave at all: at or above the limit, and for a start that could never reach it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double start : {4.0, 10.0, 0.0, -1.0, nan})
        EXPECT_EQ(Turbulence(x, y, z, start), 0.0) << start;
    for (double start : {100.0, 0.0, -0.5, nan})
        EXPECT_EQ(RingTurbulence(x, y, z, start), -0.5) << start;
}

TEST(NoiseRing, SamplesSumToZeroAndFollowTheSeed)
{
    srand(1234);
    NoiseRing a(256);
    // b continues the same rand stream, so its samples differ from a's, while again reseeds and
    // repeats a exactly.
    NoiseRing b(256);
    srand(1234);
    NoiseRing again(256);
    ASSERT_EQ(a.Count(), 256);
    double sum = 0;
    bool differ = false;
    for (int i = 0; i < a.Count(); ++i) {
        sum += a.Sample(i);
        differ = differ || a.Sample(i) != b.Sample(i);
        ASSERT_EQ(a.Sample(i), again.Sample(i));
        ASSERT_LT(std::fabs(a.Sample(i)), 2.0f);
    }
    // The samples are expected to cancel out, with a sum of zero within 1e-4.
    EXPECT_NEAR(sum, 0, 1e-4);
    EXPECT_TRUE(differ);

    NoiseRing none(0);
    EXPECT_EQ(none.Count(), 0);

    srand(99);
    BuildSceneNoiseRings();
    srand(99);
    NoiseRing firstOfScene(256);
    // Scene ring 0 matches a 256-sample ring built right after the same srand, so it is the first
    // to draw from rand.
    EXPECT_EQ(std::memcmp(SceneNoiseRing(0).Samples(), firstOfScene.Samples(), 256 * sizeof(float)), 0);
    EXPECT_NE(SceneNoiseRing(1).Sample(0), SceneNoiseRing(2).Sample(0));
}

TEST(ApplyTerrainHeights, RaisesEachVertexAndKeepsTheRestOfTheRecord)
{
    struct Vertex {
        float x, y, z;
        float rest[5];
    };
    // Fixes the record at 32 bytes: three position floats, then five others that the end of the
    // test checks are left unchanged.
    static_assert(sizeof(Vertex) == 32, "32-byte vertices");
    Vertex vertices[3] = {{0, 0, 0, {1, 2, 3, 4, 5}}, {-20000, 10, 0, {6, 7, 8, 9, 10}}, {1500, -3, 800, {}}};
    float heights[3] = {};
    // Each y becomes its old y plus 500, minus 1508 times a turbulence taken at a point derived
    // from x and z. Vertex 1 lands on the noise origin, so its y becomes 10 + 500.
    ApplyTerrainHeights(vertices, 3, heights);

    EXPECT_FLOAT_EQ(vertices[1].y, 510.0f); // at the lattice origin of the noise: no turbulence
    const double t0 = Turbulence(20000.0 * 1.267 * 0.0002327, 0, 0, 1);
    EXPECT_FLOAT_EQ(vertices[0].y, static_cast<float>(500 - 1508 * t0));
    const double t2 = Turbulence(21500.0 * 1.267 * 0.0002327, 0, 800 * 1.267 * 0.0002324, 1);
    EXPECT_FLOAT_EQ(vertices[2].y, static_cast<float>(-3 + 500 - 1508 * t2));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(heights[i], vertices[i].y);
    EXPECT_EQ(vertices[0].rest[4], 5);
    EXPECT_EQ(vertices[1].x, -20000);
    EXPECT_EQ(vertices[1].rest[0], 6);
}
