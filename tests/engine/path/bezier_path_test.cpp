#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/engine_types.h"
#include "engine/assets/registry.h"
#include "engine/assets/template.h"
#include "engine/path/bezier_path.h"
#include "engine/runtime/log.h"
#include "engine/runtime/world.h"

using namespace engine;

namespace {

float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }

// The cubic in double, straight from the Bernstein form, independent of the code under test.
glm::dvec3 Bernstein(const std::vector<Vector3>& p, double t) {
    double u = 1.0 - t;
    return u * u * u * glm::dvec3(p[0]) + 3.0 * u * u * t * glm::dvec3(p[1]) + 3.0 * u * t * t * glm::dvec3(p[2]) +
           t * t * t * glm::dvec3(p[3]);
}

// Arc length of one cubic at a dense grid of parameters, by summing very short chords.
struct DenseArc {
    explicit DenseArc(const std::vector<Vector3>& p, int steps = 400000) : points(p), n(steps) {
        lengths.resize(static_cast<size_t>(n) + 1, 0.0);
        glm::dvec3 prev = Bernstein(p, 0.0);
        for (int i = 1; i <= n; ++i) {
            glm::dvec3 cur = Bernstein(p, static_cast<double>(i) / n);
            lengths[static_cast<size_t>(i)] = lengths[static_cast<size_t>(i) - 1] + glm::length(cur - prev);
            prev = cur;
        }
    }
    double total() const { return lengths.back(); }
    // The point whose arc length from the start is d.
    glm::dvec3 PointAt(double d) const {
        auto it = std::lower_bound(lengths.begin(), lengths.end(), d);
        size_t i = std::max<size_t>(1, static_cast<size_t>(it - lengths.begin()));
        double f = (d - lengths[i - 1]) / (lengths[i] - lengths[i - 1]);
        return Bernstein(points, (static_cast<double>(i - 1) + f) / n);
    }
    std::vector<Vector3> points;
    int n;
    std::vector<double> lengths;
};

class BezierPathTest : public ::testing::Test {
protected:
    BezierPath* MakePath(std::vector<Vector3> points, bool closed = false, PathSpace space = PathSpace::World) {
        auto* path = world.CreateGameObject("Rail")->AddComponent<BezierPath>();
        path->SetSpace(space);
        path->SetClosed(closed);
        path->SetPoints(std::move(points));
        return path;
    }
    World world;
};

struct DistanceCase {
    float distance;
    EndOfPathInstruction end;
    Vector3 point;
};

TEST_F(BezierPathTest, StraightPathIsMeasuredByArcLengthNotParameter) {
    // Controls crowded near the start: the parameter runs fast at the end, the distance does not.
    BezierPath* path = MakePath({{0, 0, 0}, {0.1f, 0, 0}, {0.2f, 0, 0}, {3, 0, 0},
                                 {3, 0, 2}, {3, 0, 4}, {3, 0, 6}});
    ASSERT_EQ(path->NumSegments(), 2);
    ASSERT_EQ(path->NumAnchorPoints(), 3);
    EXPECT_NEAR(path->length(), 9.0f, 1e-4f);
    using E = EndOfPathInstruction;
    const DistanceCase cases[] = {
        {0.0f, E::Loop, {0, 0, 0}},      {1.0f, E::Loop, {1, 0, 0}},     {2.5f, E::Loop, {2.5f, 0, 0}},
        {3.0f, E::Loop, {3, 0, 0}},      {4.5f, E::Loop, {3, 0, 1.5f}},  {10.0f, E::Loop, {1, 0, 0}},
        {-1.0f, E::Loop, {3, 0, 5}},     {27.5f, E::Loop, {0.5f, 0, 0}}, {10.0f, E::Stop, {3, 0, 6}},
        {-2.0f, E::Stop, {0, 0, 0}},     {10.0f, E::Reverse, {3, 0, 5}}, {19.0f, E::Reverse, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        Vector3 p = path->GetPointAtDistance(c.distance, c.end);
        EXPECT_LT(Distance(p, c.point), 1e-3f) << "distance " << c.distance << " end " << static_cast<int>(c.end);
    }
    EXPECT_LT(Distance(path->GetDirectionAtDistance(1.0f), {1, 0, 0}), 1e-4f);
    EXPECT_LT(Distance(path->GetDirectionAtDistance(5.0f), {0, 0, 1}), 1e-4f);
    EXPECT_LT(Distance(path->GetDirectionAtDistance(9.0f + 1.0f), {1, 0, 0}), 1e-4f);
}

TEST_F(BezierPathTest, CurvedSegmentMatchesNumericArcLength) {
    std::vector<Vector3> p = {{0, 0, 0}, {0, 2, 5}, {6, -1, 5}, {4, 0, 0}};
    BezierPath* path = MakePath(p);
    DenseArc arc(p);
    EXPECT_NEAR(path->length(), arc.total(), 1e-3 * arc.total());
    for (double f : {0.0, 0.05, 0.21, 0.5, 0.77, 0.93, 0.999}) {
        double d = f * arc.total();
        glm::dvec3 expected = arc.PointAt(d);
        Vector3 got = path->GetPointAtDistance(static_cast<float>(d));
        EXPECT_LT(glm::length(glm::dvec3(got) - expected), 2e-3) << "at fraction " << f;
    }
    // Past the end wraps to the start.
    Vector3 wrapped = path->GetPointAtDistance(static_cast<float>(arc.total() + 0.25 * arc.total()));
    EXPECT_LT(glm::length(glm::dvec3(wrapped) - arc.PointAt(0.25 * arc.total())), 2e-3);
}

TEST_F(BezierPathTest, CoarseScanReachesEveryAnchorOfAnAwkwardClosedPath) {
    // Uneven segments: a very long one (past the per-segment vertex cap), a tiny one, a near-cusp, a loop
    // through a far control, and controls sitting on their anchors.
    std::vector<Vector3> points = {
        {0, 0, 0},         {60, 0, 90},          {120, 0, -90},        // a long S bend
        {180, 0, 0},       {180, 0, 0.01f},      {180.02f, 0, 0.02f},  // a tiny hop
        {180.03f, 0, 0.03f}, {190, 5, 40},       {150, 5, -30},        // a near-cusp
        {175, 0, 10},      {175, 0, 10},         {100, 30, 80},        // a control on its anchor, a far one
        {40, 0, 60},       {40, 0, 60},          {0, 0, 60},
        {-30, 0, 20},      {-30, 0, 0},          {-10, 0, -5},         // and back to point 0
    };
    BezierPath* path = MakePath(points, true);
    ASSERT_EQ(path->NumSegments(), 6);
    ASSERT_EQ(path->NumAnchorPoints(), 6);
    const VertexPath& vp = path->path();
    for (int a = 0; a < path->NumAnchorPoints(); ++a) {
        Vector3 anchor = path->GetPoint(3 * a);
        // The anchor is a vertex: the point at its distance is the anchor itself.
        EXPECT_LT(Distance(vp.GetPointAtDistance(vp.GetAnchorDistance(a)), anchor), 1e-3f) << "anchor " << a;
        bool reached = false;
        for (float d = 0.0f; d < path->length() && !reached; d += 0.05f)
            reached = Distance(path->GetPointAtDistance(d), anchor) <= 0.1f;
        EXPECT_TRUE(reached) << "anchor " << a;
    }
    // The loop closes on its first point.
    EXPECT_LT(Distance(path->GetPointAtDistance(path->length() - 1e-3f), points[0]), 0.01f);
}

TEST_F(BezierPathTest, LocalPathFollowsItsObjectAndComesFromTemplates) {
    Registry registry;
    RegisterEngineTypes(registry);
    std::string error;
    auto def = ParseTemplate(nlohmann::json::parse(R"({"objects": [{"name": "Level", "components": [
        {"type": "BezierPath", "fields": {"_points": [[0,0,0],[1,0,0],[2,0,0],[3,0,0]], "_space": "Local"}}]}]})"),
                             "level.json", registry, TreeKind::Template, error);
    ASSERT_TRUE(def) << error;
    InstantiateDef where;
    where.position = Vector3(10, 0, 0);
    GameObject* level = Instantiate(*def, world, where);
    ASSERT_TRUE(level);
    auto* path = level->GetComponent<BezierPath>();
    ASSERT_TRUE(path);
    EXPECT_LT(Distance(path->GetPoint(0), {10, 0, 0}), 1e-5f);
    EXPECT_LT(Distance(path->GetPointAtDistance(1.5f), {11.5f, 0, 0}), 1e-4f);

    // Turning the object turns the path; a world-space path ignores it.
    level->transform()->SetEulerAngles({0, 90, 0});
    EXPECT_LT(Distance(path->GetPointAtDistance(1.5f), {10, 0, -1.5f}), 1e-4f);
    path->SetSpace(PathSpace::World);
    EXPECT_LT(Distance(path->GetPointAtDistance(1.5f), {1.5f, 0, 0}), 1e-4f);
}

TEST_F(BezierPathTest, PointCountsThatMakeNoWholePath) {
    auto* go = world.CreateGameObject("Broken");
    auto* path = go->AddComponent<BezierPath>();
    EXPECT_EQ(path->length(), 0.0f);
    EXPECT_EQ(path->GetPointAtDistance(5.0f), Vector3(0.0f));
    EXPECT_EQ(path->GetDirectionAtDistance(5.0f), Vector3(0.0f));

    // Six points: one open segment and two left over.
    path->SetPoints({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {5, 0, 0}, {6, 0, 0}});
    EXPECT_EQ(path->NumSegments(), 1);
    EXPECT_NEAR(path->length(), 3.0f, 1e-4f);
    // A lone anchor is a path of length 0 that stays at it.
    path->SetPoints({{2, 0, 2}});
    EXPECT_EQ(path->GetPointAtDistance(7.0f), Vector3(2, 0, 2));

    LogCapture awake;
    auto* other = world.CreateGameObject("Short");
    other->SetActive(false);
    auto* bad = other->AddComponent<BezierPath>();
    bad->SetPoints({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    other->SetActive(true);
    EXPECT_TRUE(awake.Contains(LogLevel::Warning, "\"Short\": 5 points"));
    EXPECT_LT(Distance(bad->GetPoint(99), other->transform()->position()), 1e-6f);
    EXPECT_TRUE(awake.Contains(LogLevel::Error, "no point 99"));
}

} // namespace
