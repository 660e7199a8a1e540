#pragma once
// Every fish's default behaviour, at the bottom of its item stack for its whole life. A fish with a
// home spot hovers around it; the others school with their own kind, drift up and down with a slow
// noise, hunt smaller fish and go eating when hungry and there is food.

#include "aquarium/SteeredItem.h"

namespace kiv {
namespace sev {

class ItWander : public SteeredItem {
public:
    // What the school search found around the fish: the weighted centre and heading of the
    // neighbours that count, each divided by its weight when it has one.
    struct School {
        Vector3 centre {0, 0, 0};
        Vector3 heading {0, 0, 0};
        float centreWeight = 0;
        float headingWeight = 0;
        int count = 0;
    };

    explicit ItWander(FishAgent* agent) : SteeredItem(agent) { }

    // Anything, except that a fish at home only leaves for a meal.
    bool MayBeInterruptedBy(const BehaviourItem& item) const override;
    // Home, or the school with the drift; then the body steers without a speed limit.
    void Steer(RigidFishBody& body) override;
    // An attack on the chosen prey; else a meal when hungry and food is there.
    bool Decide() override;
    void Accept(ItemTypeVisitor& visitor) const override { visitor.Visit(*this); }

    // Towards the home spot, 0.5 to 2 long, until the fish is well inside it.
    Vector3 HomeForce() const;
    // Alignment with and cohesion towards the fish's school; zero for a solitary species or when no
    // school is near.
    Vector3 SchoolForce() const;
    // The fish of the same species (or both schooling with any) ahead of or beside the fish and
    // within reach of its speed.
    School GatherSchool() const;
};

} // namespace sev
} // namespace kiv
