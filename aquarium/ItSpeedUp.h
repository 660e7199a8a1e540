#pragma once
// A four-second burst along the fish's heading, with an optional pitch up or down that fades as the
// burst goes on and is dropped near the surface or the floor. The school sends it to a member that
// strays but already heads back.

#include "aquarium/ItWander.h"

namespace kiv {
namespace sev {

class ItSpeedUp : public ItWander {
public:
    explicit ItSpeedUp(FishAgent* agent) : ItWander(agent) { }

    // rate: the pitch rate (radians, positive turns the nose down) or null for none.
    bool Begin(const float* rate);
    bool MayBeInterruptedBy(const BehaviourItem& item) const override { return false; }
    void Steer(RigidFishBody& body) override;
    // Ends itself after 4 s.
    bool Decide() override;
    void Accept(ItemTypeVisitor& visitor) const override { visitor.Visit(*this); }

    float PitchRate() const { return m_pitchRate; }

private:
    float m_pitchRate = 0;
};

} // namespace sev
} // namespace kiv
