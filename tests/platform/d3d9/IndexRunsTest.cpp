// Index runs: a triangle list cut into runs of rebased 16-bit indices that the software rasterizer
// shades once per vertex. Every triangle must come out once, with its own corners.

#include "platform/d3d9/backend/IndexRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace tmtest {
namespace {

using platform::d3d9::IndexRun;
using platform::d3d9::IndexRunPlan;
using platform::d3d9::kMaxRunIndices;
using platform::d3d9::PlanIndexRuns;
using Triangle = std::array<unsigned, 3>;

// A grid of columns x rows quads over row-major vertices, its quads listed column by column, as a
// mesh whose faces do not follow its vertices lists them.
std::vector<Triangle> ColumnMajorGrid(unsigned columns, unsigned rows)
{
    std::vector<Triangle> triangles;
    const unsigned across = columns + 1;
    for (unsigned c = 0; c < columns; ++c) {
        for (unsigned r = 0; r < rows; ++r) {
            const unsigned v = r * across + c;
            triangles.push_back({v, v + 1, v + across});
            triangles.push_back({v + across, v + 1, v + across + 1});
        }
    }
    return triangles;
}

template <typename Index>
std::vector<uint8_t> Bytes(const std::vector<Triangle>& triangles)
{
    std::vector<uint8_t> bytes;
    for (const Triangle& t : triangles) {
        for (unsigned corner : t) {
            const Index value = static_cast<Index>(corner);
            const auto* p = reinterpret_cast<const uint8_t*>(&value);
            bytes.insert(bytes.end(), p, p + sizeof value);
        }
    }
    return bytes;
}

// The triangles a plan draws, back in the buffer's vertices.
std::vector<Triangle> Drawn(const IndexRunPlan& plan)
{
    std::vector<Triangle> triangles;
    for (const IndexRun& run : plan.runs) {
        for (unsigned i = 0; i < run.count; i += 3) {
            Triangle t;
            for (unsigned c = 0; c < 3; ++c)
                t[c] = run.lowest + plan.indices[run.first + i + c];
            triangles.push_back(t);
        }
    }
    return triangles;
}

TEST(IndexRuns, EveryTriangleOnceInRunsTheRasterizerTakesWhole)
{
    const std::vector<Triangle> grid = ColumnMajorGrid(40, 40);
    for (unsigned size : {2u, 4u}) {
        const std::vector<uint8_t> bytes = size == 2 ? Bytes<uint16_t>(grid) : Bytes<uint32_t>(grid);
        IndexRunPlan plan;
        ASSERT_TRUE(PlanIndexRuns(bytes.data(), size, static_cast<unsigned>(grid.size() * 3), &plan)) << size;
        ASSERT_EQ(plan.runs.size(), 3u) << "9600 indices in runs of at most 4095";

        size_t next = 0;
        unsigned shaded = 0;
        for (const IndexRun& run : plan.runs) {
            EXPECT_EQ(run.first, next);
            next += run.count;
            EXPECT_LE(run.count, kMaxRunIndices);
            EXPECT_EQ(run.count % 3, 0u);
            // The rasterizer shades each run's whole span once: no wider than its indices.
            EXPECT_LT(run.highest - run.lowest, run.count);
            const auto first = plan.indices.begin() + static_cast<std::ptrdiff_t>(run.first);
            EXPECT_EQ(*std::min_element(first, first + run.count), 0u);
            EXPECT_EQ(*std::max_element(first, first + run.count), run.highest - run.lowest);
            shaded += run.highest - run.lowest + 1;
        }
        EXPECT_EQ(next, plan.indices.size());
        // 41 x 41 vertices: runs overlap by a row or so where they meet.
        EXPECT_LT(shaded, 41u * 41u + 2 * 2 * 41u) << size;

        std::vector<Triangle> drawn = Drawn(plan), wanted = grid;
        std::sort(drawn.begin(), drawn.end());
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(drawn, wanted) << "each triangle once, corners in their order";
    }
}

TEST(IndexRuns, TrianglesOnOneLowestVertexKeepTheirOrder)
{
    const std::vector<Triangle> fan = {{5, 7, 6}, {3, 9, 4}, {5, 6, 8}, {3, 4, 5}, {5, 8, 7}};
    const std::vector<uint8_t> bytes = Bytes<uint16_t>(fan);
    IndexRunPlan plan;
    ASSERT_TRUE(PlanIndexRuns(bytes.data(), 2, 15, &plan));
    ASSERT_EQ(plan.runs.size(), 1u);
    EXPECT_EQ(plan.runs[0].lowest, 3u);
    EXPECT_EQ(plan.runs[0].highest, 9u);
    const std::vector<Triangle> expected = {{3, 9, 4}, {3, 4, 5}, {5, 7, 6}, {5, 6, 8}, {5, 8, 7}};
    EXPECT_EQ(Drawn(plan), expected);
}

TEST(IndexRuns, RefusedWhereRunsWouldNotHelp)
{
    struct Case {
        const char* what;
        std::vector<Triangle> triangles;
        unsigned count; // indices asked for
        unsigned size;
    };
    const std::vector<Triangle> one = {{0, 1, 2}};
    const std::vector<Triangle> wide = {{0, 1, 70000}, {2, 3, 4}};
    const Case cases[] = {
        {"nothing", one, 0, 2},
        {"no whole triangle", one, 2, 2},
        {"an index of three bytes", one, 3, 3},
        {"a run spanning more vertices than it has indices", wide, 6, 4},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = Bytes<uint32_t>(c.triangles);
        IndexRunPlan plan;
        plan.indices = {1, 2, 3};
        EXPECT_FALSE(PlanIndexRuns(bytes.data(), c.size, c.count, &plan)) << c.what;
        EXPECT_TRUE(plan.indices.empty() && plan.runs.empty()) << c.what;
    }
}

} // namespace
} // namespace tmtest
