// Fish left to themselves in a small tank: a lone fish wanders inside its box above the sand, a
// school holds together and swims one way, the young keep to their mother.

#include "aquarium/ItFollowMom.h"
#include "aquarium/ItWander.h"
#include "fishmodel/Finite.h"
#include "tests/aquarium/BehaviourScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tmtest {
namespace {

class WanderTest : public BehaviourScene {
protected:
    // The mean distance of the fish from their centre, and the length of their mean heading (1:
    // all one way).
    static void Measure(const std::vector<StrongHandle<Fish>>& fish, float& spread, float& alignment)
    {
        Vector3 centre(0, 0, 0), heading(0, 0, 0);
        for (const StrongHandle<Fish>& f : fish) {
            centre += f->GetMatrix().Row(3);
            heading += f->GetMatrix().Row(2);
        }
        const float count = static_cast<float>(fish.size());
        centre /= count;
        spread = 0;
        for (const StrongHandle<Fish>& f : fish)
            spread += Vector3(f->GetMatrix().Row(3) - centre).Length() / count;
        alignment = heading.Length() / count;
    }
};

TEST_F(WanderTest, ALoneFishStaysInItsBoxAboveTheSandForTenMinutes)
{
    // Set off low, diving towards the sand and a wall.
    StrongHandle<Fish> fish = Add(1100, Vector3(200, -640, 0), 1.2f);
    Matrix4 diving = fish->GetMatrix();
    diving.RotateAxis(diving.Row(0), 0.5f, false);
    fish->SetMatrix(diving);
    const float length = fish->Agent().Length();
    Vector3 low(1, 1, 1), high(-1, -1, -1), last = fish->GetMatrix().Row(3);
    float lowest = 0, travelled = 0;
    bool finite = true;
    Run(600, [&] {
        const Vector3 p = fish->GetMatrix().Row(3);
        finite = finite && IsFinite(fish->GetMatrix());
        const Vector3 local = InBox(p);
        low = Vector3(std::min(low.x, local.x), std::min(low.y, local.y), std::min(low.z, local.z));
        high = Vector3(std::max(high.x, local.x), std::max(high.y, local.y), std::max(high.z, local.z));
        lowest = std::min(lowest, p.y);
        travelled += Vector3(p - last).Length();
        last = p;
        return finite;
    });
    EXPECT_TRUE(finite);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GT(low.Component(axis), -0.5f) << axis;
        EXPECT_LT(high.Component(axis), 0.5f) << axis;
    }
    // Kept above the sand by most of its margin of two lengths.
    EXPECT_GT(lowest, kSand + length);
    // It swam about the box rather than hanging in a corner.
    EXPECT_GT(travelled, 1000);
    EXPECT_GT(high.x - low.x, 0.5f);
    EXPECT_GT(high.z - low.z, 0.5f);
}

TEST_F(WanderTest, ASchoolHoldsTogetherAndSwimsOneWay)
{
    // Six fish on a ring, heading every which way; the same without schooling drift apart.
    for (const float power : {1.0f, 0.0f}) {
        SCOPED_TRACE(power);
        m_world->Clear();
        std::vector<StrongHandle<Fish>> school;
        for (int i = 0; i < 6; ++i) {
            const float angle = static_cast<float>(i) * 1.047f;
            school.push_back(Add(6800,
                Vector3(60 * std::cos(angle), -480 + 10.0f * static_cast<float>(i % 3), 60 * std::sin(angle)),
                1.3f * static_cast<float>(i)));
            school.back()->Attributes()->block.fSchoolPower = power;
        }
        const float length = school[0]->Agent().Length();
        float spread, alignment;
        Measure(school, spread, alignment);
        const float startSpread = spread;
        EXPECT_LT(alignment, 0.3f);
        float widest = 0;
        Run(60, [&] {
            Measure(school, spread, alignment);
            widest = std::max(widest, spread);
            return true;
        });
        if (power > 0) {
            EXPECT_LT(widest, startSpread + 0.5f * length);
            EXPECT_LT(spread, 2 * length);
            EXPECT_GT(alignment, 0.9f);
        } else {
            EXPECT_GT(spread, 4 * length);
            EXPECT_LT(alignment, 0.6f);
        }
    }
}

TEST_F(WanderTest, TheYoungKeepCloseToTheirMother)
{
    StrongHandle<Fish> mother = Add(1900, Vector3(0, -480, 0), 0.5f);
    std::vector<StrongHandle<Fish>> young;
    for (int i = 0; i < 3; ++i) {
        young.push_back(
            Add(1900, Vector3(40.0f * static_cast<float>(i - 1), -470, -40), 2.0f * static_cast<float>(i)));
        young.back()->SetUniformScale(0.3f);
        ASSERT_TRUE(young.back()->Agent().Controller().PushItem<kiv::sev::ItFollowMom>(
            mother->Agent().GetOwnHandle()));
    }
    const float lengths = mother->Agent().Length() + young[0]->Agent().Length();
    // They catch up within a minute and then stay close while the mother swims on.
    Run(60);
    Vector3 last = mother->GetMatrix().Row(3);
    float farthest = 0, swum = 0;
    Run(120, [&] {
        for (const StrongHandle<Fish>& y : young) {
            const float distance = Vector3(y->GetMatrix().Row(3) - mother->GetMatrix().Row(3)).Length();
            farthest = std::max(farthest, distance);
        }
        swum += Vector3(mother->GetMatrix().Row(3) - last).Length();
        last = mother->GetMatrix().Row(3);
        return true;
    });
    EXPECT_LT(farthest, 1.5f * lengths);
    EXPECT_GT(swum, 4 * lengths);
    for (const StrongHandle<Fish>& y : young)
        EXPECT_TRUE(TypeTest<kiv::sev::ItFollowMom>(*y->Agent().TopItem()));

    // Without its mother a young fish wanders on.
    m_world->RemoveFish(mother.Get());
    mother.Reset();
    Run(5);
    EXPECT_TRUE(IsFinite(young[0]->GetMatrix()));
    EXPECT_TRUE(TypeTest<kiv::sev::ItFollowMom>(*young[0]->Agent().TopItem()));
}

} // namespace
} // namespace tmtest
