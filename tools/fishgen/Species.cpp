#include "tools/fishgen/Species.h"

namespace fishgen {

namespace {

Rgba C(float r, float g, float b, float a = 1.0f)
{
    return {r, g, b, a};
}

Marking Bars(Rgba colour, float s0, float s1, int count, float half, float h0 = 0.1f, float h1 = 1.1f)
{
    Marking m;
    m.kind = Marking::Kind::Bars;
    m.colour = colour;
    m.s0 = s0;
    m.s1 = s1;
    m.count = count;
    m.size = half;
    m.h0 = h0;
    m.h1 = h1;
    return m;
}

Marking Tint(Rgba colour, float s0, float s1, float amount, float h0 = -1.0f, float h1 = 2.0f)
{
    Marking m;
    m.kind = Marking::Kind::Tint;
    m.colour = colour;
    m.s0 = s0;
    m.s1 = s1;
    m.amount = amount;
    m.h0 = h0;
    m.h1 = h1;
    return m;
}

Species EmberBarb()
{
    Species s;
    s.number = 1100;
    s.stem = "KQ1100";
    s.name = "Ember Tiger Barb";
    s.description = "A lively, deep-bodied barb of warm amber with four coal-black bars and fins edged in "
                    "ember red. It swims in small, busy groups and nips at anything that drifts past.";
    s.seed = 1100;
    s.length = 24.0f;
    s.top = {{0.0f, 0.05f}, {0.1f, 0.12f}, {0.2f, 0.18f}, {0.33f, 0.215f}, {0.46f, 0.2f}, {0.62f, 0.15f},
        {0.8f, 0.09f}, {0.92f, 0.066f}, {1.0f, 0.06f}};
    s.bottom = {{0.0f, 0.04f}, {0.12f, 0.1f}, {0.25f, 0.155f}, {0.38f, 0.175f}, {0.5f, 0.165f},
        {0.65f, 0.12f}, {0.82f, 0.075f}, {0.93f, 0.058f}, {1.0f, 0.055f}};
    s.width = {{0.0f, 0.04f}, {0.15f, 0.075f}, {0.3f, 0.085f}, {0.5f, 0.075f}, {0.7f, 0.05f}, {0.9f, 0.03f},
        {1.0f, 0.024f}};
    s.noseRound = 0.07f;
    s.mouthY = -0.01f;
    s.sectionTop = 1.8f;
    s.sectionBottom = 2.0f;
    s.eyeS = 0.085f;
    s.eyeH = 0.64f;
    s.eyeSize = 0.045f;
    s.jawS = 0.06f;
    s.pectoralS = 0.25f;
    s.dorsal = {true, 0.38f, 0.56f, 0.2f, {{0.0f, 0.55f}, {0.15f, 1.0f}, {0.5f, 0.75f}, {1.0f, 0.25f}},
        {{0.0f, 0.3f}, {0.5f, 0.55f}, {1.0f, 0.6f}}, 10};
    s.anal = {true, 0.62f, 0.76f, 0.13f, {{0.0f, 0.8f}, {0.3f, 1.0f}, {1.0f, 0.45f}},
        {{0.0f, 0.25f}, {1.0f, 0.45f}}, 8};
    s.tail = {TailKind::Forked, 0.3f, 0.55f, 1.0f};
    s.pectoral
        = {true, 0.24f, 0.3f, 0.16f, 0.05f, 0.55f, 0.35f, {{0.0f, 0.8f}, {0.4f, 1.0f}, {1.0f, 0.6f}}, 8};
    s.pelvic
        = {true, 0.42f, 0.15f, 0.14f, 0.05f, 0.3f, 0.9f, {{0.0f, 0.85f}, {0.3f, 1.0f}, {1.0f, 0.55f}}, 7};

    Looks& l = s.looks;
    l.back = C(0.3f, 0.3f, 0.12f);
    l.flank = C(0.95f, 0.66f, 0.25f);
    l.belly = C(0.97f, 0.92f, 0.8f);
    l.lateral = C(1.0f, 0.85f, 0.55f);
    l.scaleSize = 0.035f;
    l.fin = C(0.95f, 0.58f, 0.32f);
    l.finRay = C(0.85f, 0.45f, 0.2f);
    l.finEdge = C(0.92f, 0.12f, 0.06f);
    l.finEdgeWidth = 0.22f;
    l.iris = C(0.9f, 0.5f, 0.12f);
    l.gill = C(0.9f, 0.6f, 0.4f);
    l.marks = {Bars(C(0.04f, 0.04f, 0.05f), 0.04f, 0.98f, 4, 0.03f, 0.1f),
        Tint(C(0.9f, 0.25f, 0.12f), -0.1f, 0.05f, 0.55f)};

    s.road = Road::Skinned;
    s.spineFrames = 6;
    s.subFrames = {"S02a", "S03A"};
    s.tags = {"ta", "do", "ab", "py", "pel", "per", "ey", "mo"};
    s.swim.period = 1.0f;
    s.swim.pushes = {{0.1f, 0.3f}, {0.6f, 0.75f}};
    s.animBlocks = 2;
    s.firstBlockSets = 2;
    return s;
}

} // namespace

std::vector<Species> ShippedSpecies()
{
    return {EmberBarb()};
}

Species FoodPellet()
{
    Species s;
    s.stem = "food";
    return s;
}

} // namespace fishgen
