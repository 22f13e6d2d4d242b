#include "math/point_kd_tree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace zf;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const Vector3 everywhereMin{-1e30f, -1e30f, -1e30f};
const Vector3 everywhereMax{1e30f, 1e30f, 1e30f};

std::vector<std::size_t> queryAll(const PointKdTree& tree)
{
    std::vector<std::size_t> out;
    tree.query(everywhereMin, everywhereMax, out);
    return out;
}

TEST(PointKdTree, EmptyTreeFindsNothing)
{
    const PointKdTree tree;
    std::vector<std::size_t> out{7};
    tree.query(everywhereMin, everywhereMax, out);
    EXPECT_THAT(out, ElementsAre(7));
}

TEST(PointKdTree, ResultsComeInTreeOrderNotInsertionOrder)
{
    PointKdTree tree;
    tree.insert({5, 5, 5}, 0); // root, splits on x
    tree.insert({1, 0, 0}, 1); // left of the root, splits on y
    tree.insert({9, 0, 0}, 2); // right of the root
    tree.insert({2, 9, 0}, 3); // left of the root, then right of node 1
    EXPECT_THAT(queryAll(tree), ElementsAre(0, 1, 3, 2));
}

TEST(PointKdTree, EqualCoordinateGoesRight)
{
    PointKdTree tree;
    tree.insert({5, 5, 5}, 0);
    tree.insert({5, 0, 0}, 1); // same x as the root: right
    tree.insert({4, 9, 9}, 2); // smaller x: left
    EXPECT_THAT(queryAll(tree), ElementsAre(0, 2, 1));
}

TEST(PointKdTree, SplitAxisCyclesWithDepth)
{
    // Each point below the root would land on the other side if its parent split on x.
    PointKdTree tree;
    tree.insert({0, 0, 0}, 0);
    tree.insert({1, 5, 0}, 1);    // right of the root; splits on y
    tree.insert({2, 3, 0}, 2);    // smaller y: left of node 1; splits on z
    tree.insert({0.5f, 9, 0}, 3); // larger y: right of node 1
    tree.insert({3, 0, -1}, 4);   // smaller z: left of node 2
    tree.insert({1.5f, 0, 1}, 5); // larger z: right of node 2
    EXPECT_THAT(queryAll(tree), ElementsAre(0, 1, 2, 4, 5, 3));
}

TEST(PointKdTree, PointQueryReturnsEveryCoincidentPointAndNothingElse)
{
    const Vector3 p{0.25f, -3, 7};
    PointKdTree tree;
    std::vector<std::size_t> coincident;
    for (std::size_t i = 0; i < 3000; ++i) {
        if (i % 3 == 0) {
            tree.insert(p, i);
            coincident.push_back(i);
        } else {
            const float offset = (i % 3 == 1 ? 0.0001f : -0.0001f);
            tree.insert({p.x + (i % 2 ? offset : 0), p.y, p.z + offset}, i);
        }
    }

    std::vector<std::size_t> out;
    tree.query(p, p, out);
    // Coincident points form a chain down the right links, so they come in insertion order.
    EXPECT_EQ(out, coincident);
}

TEST(PointKdTree, QueryAppendsToTheResultList)
{
    PointKdTree tree;
    tree.insert({1, 1, 1}, 10);
    std::vector<std::size_t> out{3};
    tree.query({1, 1, 1}, {1, 1, 1}, out);
    EXPECT_THAT(out, ElementsAre(3, 10));
}

TEST(PointKdTree, InvertedBoxFindsNothing)
{
    PointKdTree tree;
    tree.insert({1, 1, 1}, 0);
    tree.insert({2, 2, 2}, 1);
    std::vector<std::size_t> out;
    tree.query({2, 2, 2}, {1, 1, 1}, out);
    EXPECT_THAT(out, IsEmpty());
}

TEST(PointKdTree, ClearEmptiesTheTreeForReuse)
{
    PointKdTree tree;
    for (std::size_t i = 0; i < 100; ++i)
        tree.insert({float(i), 0, 0}, i);
    tree.clear();
    EXPECT_EQ(tree.size(), 0u);
    EXPECT_THAT(queryAll(tree), IsEmpty());

    tree.insert({5, 5, 5}, 0);
    tree.insert({9, 0, 0}, 1);
    tree.insert({1, 0, 0}, 2);
    EXPECT_THAT(queryAll(tree), ElementsAre(0, 2, 1));
}

// Brute force over every point, for comparing whole query results.
std::vector<std::size_t> boxFilter(const std::vector<Vector3>& points, const Vector3& min, const Vector3& max)
{
    std::vector<std::size_t> inside;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector3& p = points[i];
        if (min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y && min.z <= p.z && p.z <= max.z)
            inside.push_back(i);
    }
    return inside;
}

void expectQueriesMatchBruteForce(float (*coordinate)(std::mt19937&))
{
    std::mt19937 random(20240607);
    std::vector<Vector3> points;
    PointKdTree tree;
    for (std::size_t i = 0; i < 2000; ++i) {
        points.push_back({coordinate(random), coordinate(random), coordinate(random)});
        tree.insert(points.back(), i);
    }

    for (int q = 0; q < 500; ++q) {
        // Corners are not sorted, so some boxes are inverted and must find nothing.
        const Vector3 min{coordinate(random), coordinate(random), coordinate(random)};
        const Vector3 max{coordinate(random), coordinate(random), coordinate(random)};
        std::vector<std::size_t> found;
        tree.query(min, max, found);
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found, boxFilter(points, min, max)) << "query " << q;
    }
}

TEST(PointKdTree, QueriesMatchABruteForceBoxFilterOnAGrid)
{
    // Few distinct values: many coincident points and many points on the box faces.
    expectQueriesMatchBruteForce([](std::mt19937& random) { return float(random() % 10); });
}

TEST(PointKdTree, QueriesMatchABruteForceBoxFilterOnScatteredPoints)
{
    expectQueriesMatchBruteForce([](std::mt19937& random) { return float(random() % 100000) / 1000.0f - 50.0f; });
}

} // namespace
