// Predators and their prey in a small tank: the hunter closes in on prey swimming away at its own
// speed and strikes, the prey dashes off and flees; hunts end when they are over, when the prey is
// gone, or after 15 s; hunters rest between hunts.

#include "aquarium/ItAttack.h"
#include "aquarium/ItEscape.h"
#include "aquarium/ItFollowPath.h"
#include "aquarium/ItWander.h"
#include "tests/aquarium/BehaviourScene.h"

#include <gtest/gtest.h>

namespace tmtest {
namespace {

using namespace kiv::sev;

class HuntTest : public BehaviourScene {
protected:
    // The sand well below the box: a hunter keeps two of its lengths off the sand, and would not
    // follow prey down into the box's lower part.
    void SetUp() override
    {
        BehaviourScene::SetUp();
        g_SandGround = &m_deepSand;
    }

    static float Distance(const StrongHandle<Fish>& a, const StrongHandle<Fish>& b)
    {
        return Vector3(a->GetMatrix().Row(3) - b->GetMatrix().Row(3)).Length();
    }
    template <class T>
    static bool On(const StrongHandle<Fish>& fish)
    {
        return TypeTest<T>(*fish->Agent().TopItem());
    }

    SandGround m_deepSand {20, 20, 2000, 2000, -900};
};

TEST_F(HuntTest, AHunterClosesInAndStrikesAndItsPreyDashesOffAndFlees)
{
    // A pike (predator rank 2) and a barb, out of each other's sight until the pike may hunt; then
    // the barb swims away ahead of it at its own speed, a few of their lengths off.
    StrongHandle<Fish> hunter = Add(2300, Vector3(-280, -480, -280), 1.5707964f);
    StrongHandle<Fish> prey = Add(1100, Vector3(280, -480, 280));
    Run(4.1);
    ASSERT_TRUE(On<ItWander>(hunter));
    Place(*hunter, Vector3(-250, -480, 0), 1.5707964f);
    Place(*prey, Vector3(-50, -480, 0), 1.5707964f);
    Frame();
    ASSERT_TRUE(On<ItAttack>(hunter));
    const ItAttack& attack = *hunter->Agent().Controller().Cached<ItAttack>();
    EXPECT_EQ(attack.Victim().Get(), &prey->Agent());

    // The chase: the distance shrinks until the strike, well before the hunter would give up.
    const float start = Distance(hunter, prey);
    const double chased = Run(ItAttack::kGiveUpTime, [&] { return !On<ItFollowPath>(hunter); });
    ASSERT_TRUE(On<ItFollowPath>(hunter)) << "no strike";
    EXPECT_LT(chased, 0.7 * ItAttack::kGiveUpTime);
    EXPECT_LT(Distance(hunter, prey), start);
    // The strike sends the prey off at once, on its dash.
    EXPECT_TRUE(On<ItFollowPath>(prey));
    ItEscape& escape = *prey->Agent().Controller().Cached<ItEscape>();
    EXPECT_EQ(escape.Threat().Get(), &hunter->Agent());

    // The lunge lasts 0.3 s, then the hunter's attack is done and goes.
    const double struck = SceneTime::Now();
    const Vector3 hunterAtStrike = hunter->GetMatrix().Row(3), preyAtStrike = prey->GetMatrix().Row(3);
    Run(1, [&] { return !On<ItWander>(hunter); });
    EXPECT_TRUE(On<ItWander>(hunter));
    EXPECT_NEAR(SceneTime::Now() - struck, 0.33, 0.07);
    EXPECT_FALSE(hunter->Body()->HasPath());

    // The dash (0.5 s) takes the prey away from where the hunter struck; then it flees on while
    // the hunter is near.
    Run(1, [&] { return !On<ItEscape>(prey); });
    EXPECT_TRUE(On<ItEscape>(prey));
    EXPECT_TRUE(escape.DashDone());
    const Vector3 away = prey->GetMatrix().Row(3) - preyAtStrike;
    EXPECT_GT(away.Length(), 0.5f * prey->Agent().Length());
    EXPECT_GT(away.Dot(preyAtStrike - hunterAtStrike), 0);
}

TEST_F(HuntTest, AHuntEndsWhenThePreyIsGoneOrWhenItCannotBeCaught)
{
    StrongHandle<Fish> hunter = Add(2300, Vector3(-60, -480, 0), 1.5707964f);
    StrongHandle<Fish> prey = Add(1100, Vector3(60, -480, 0));
    Run(30, [&] { return !On<ItAttack>(hunter); });
    ASSERT_TRUE(On<ItAttack>(hunter));

    // The prey leaves the world: the next frame ends the hunt.
    m_world->RemoveFish(prey.Get());
    prey.Reset();
    Frame();
    EXPECT_TRUE(On<ItWander>(hunter));
    EXPECT_FALSE(hunter->Body()->HasPath());

    // Prey within sight that always keeps as far ahead: the hunter gives up 15 s after it started,
    // rests 10 / rank seconds and hunts again.
    Run(6);
    Place(*hunter, Vector3(-250, -480, 0), 1.5707964f);
    StrongHandle<Fish> far = Add(1100, Vector3(100, -480, 0), 1.5707964f);
    const auto keepAhead = [&] {
        Place(*far, hunter->GetMatrix().Row(3) + Vector3(hunter->GetMatrix().Row(2)) * 350.0f, 1.5707964f);
    };
    Run(1, [&] { return !On<ItAttack>(hunter); });
    ASSERT_TRUE(On<ItAttack>(hunter));
    EXPECT_EQ(hunter->Agent().Controller().Cached<ItAttack>()->Victim().Get(), &far->Agent());
    const double start = SceneTime::Now();
    const double givenUp = start + Run(20, [&] {
        keepAhead();
        return On<ItAttack>(hunter);
    });
    EXPECT_NEAR(givenUp - start, ItAttack::kGiveUpTime, 0.05);
    EXPECT_FALSE(hunter->Body()->HasPath());
    const double again = givenUp + Run(10, [&] {
        keepAhead();
        return !On<ItAttack>(hunter);
    });
    EXPECT_NEAR(again - givenUp, 5.0, 0.05);
}

TEST_F(HuntTest, PreyWithinHalfTheTwoLengthsIsStruckAtOnceAndFleesOnlyWhileTheHunterIsNear)
{
    // Out of each other's sight until the hunter may hunt.
    StrongHandle<Fish> hunter = Add(2300, Vector3(-280, -480, -280), 1.5707964f);
    StrongHandle<Fish> prey = Add(1100, Vector3(280, -480, 280));
    Run(4.5);
    ASSERT_TRUE(On<ItWander>(hunter));
    // Just in front of the mouth, swimming away.
    Place(*hunter, Vector3(0, -480, 0), 1.5707964f);
    Place(*prey, hunter->Agent().MouthPoint() + Vector3(10, 0, 0), 1.5707964f);
    ASSERT_TRUE(hunter->Agent().Controller().PushItem<ItAttack>(prey->Agent().GetOwnHandle()));
    Frame();
    EXPECT_TRUE(On<ItFollowPath>(hunter));
    EXPECT_TRUE(On<ItFollowPath>(prey));

    // The hunter leaves the world: the prey stops fleeing on its next frame after the dash.
    Run(1, [&] { return !On<ItEscape>(prey); });
    ASSERT_TRUE(On<ItEscape>(prey));
    m_world->RemoveFish(hunter.Get());
    hunter.Reset();
    Frame();
    EXPECT_TRUE(On<ItWander>(prey));
}
TEST_F(HuntTest, AFishThatDoesNotHuntNeverAttacks)
{
    // Two barbs (rank 0) side by side for a while, and a barb given a victim by hand.
    StrongHandle<Fish> a = Add(1100, Vector3(0, -480, 0));
    StrongHandle<Fish> b = Add(1100, Vector3(30, -480, 0));
    Run(20, [&] { return On<ItWander>(a) && On<ItWander>(b); });
    EXPECT_TRUE(On<ItWander>(a));
    EXPECT_TRUE(On<ItWander>(b));
    EXPECT_FALSE(a->Agent().Controller().PushItem<ItAttack>(b->Agent().GetOwnHandle()));
}

} // namespace
} // namespace tmtest
