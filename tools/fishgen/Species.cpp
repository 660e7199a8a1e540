/*
 * Defines the shipped species and the food pellet as filled-in Species records: body outlines,
 * fins, looks and markings, the build road and spine frames, swim values and an attributes
 * callback. Small helpers keep the records short: C builds a colour, Make and its wrappers fill a
 * Marking with parameters in different orders, Glowing and Faint adjust a copy, and Common and
 * LightPulse write values into an AttributeFile block at fixed offsets. ShippedSpecies builds
 * every shipped species afresh on each call; FoodPellet stands apart and is not in that list.
 */
#include "tools/fishgen/Species.h"

namespace fishgen {

namespace {

Rgba C(float r, float g, float b, float a = 1.0f)
{
    // Alpha defaults to 1, so only translucent or clear colours pass a fourth value, such as the
    // fin edges with alpha 0.
    return {r, g, b, a};
}

Marking Make(
    Marking::Kind kind, Rgba colour, float s0, float s1, float h0, float h1, float size, int count = 1)
{
    // Fills every positional parameter of a Marking; glow, amount and second keep the values of a
    // default-constructed Marking unless a wrapper or the caller sets them.
    Marking m;
    m.kind = kind;
    m.colour = colour;
    m.s0 = s0;
    m.s1 = s1;
    m.h0 = h0;
    m.h1 = h1;
    m.size = size;
    m.count = count;
    return m;
}

Marking Bars(Rgba colour, float s0, float s1, int count, float half, float h0 = 0.1f, float h1 = 1.1f)
{
    // Parameter order differs from Make: count and half-width come before the height range, and
    // the half-width is stored in size. Heights default to 0.1..1.1.
    return Make(Marking::Kind::Bars, colour, s0, s1, h0, h1, half, count);
}

Marking Stripe(Rgba colour, float s0, float s1, float h0, float h1, float half)
{
    return Make(Marking::Kind::Stripe, colour, s0, s1, h0, h1, half);
}

Marking Spots(Rgba colour, float s0, float s1, float h0, float h1, float radius, int count)
{
    // The radius is stored in size and the count comes last, as in Make.
    return Make(Marking::Kind::Spots, colour, s0, s1, h0, h1, radius, count);
}

Marking Tint(Rgba colour, float s0, float s1, float amount, float h0 = -1.0f, float h1 = 2.0f)
{
    // Size is 0 and amount holds the strength; the default height range -1..2 is wider than every
    // explicit height range in these records, which all lie within -0.2..1.3.
    Marking m = Make(Marking::Kind::Tint, colour, s0, s1, h0, h1, 0.0f);
    m.amount = amount;
    return m;
}

Marking Glowing(Marking m, int bits)
{
    // Glowing and Faint take the Marking by value and return the changed copy, so they can wrap a
    // helper call in place.
    m.glow = bits;
    return m;
}

Marking Faint(Marking m, float amount)
{
    m.amount = amount;
    return m;
}

// Behaviour values most species share; each species sets what sets it apart.
void Common(AttributeFile& f, float speed, float waveSize, float frequency, int group)
{
    // Writes the first three arguments as floats at offsets 4, 12 and 16 and group as an int at
    // 68; each callback that calls it writes its own offsets afterwards.
    f.block.SetFloat(4, speed);
    f.block.SetFloat(12, waveSize);
    f.block.SetFloat(16, frequency);
    f.block.SetInt(68, group);
}

void LightPulse(AttributeFile& f, float base, float high, float low, float frequency, float shift)
{
    // The five values go to float offsets 32 to 52, skipping 48. Each call here passes low < base
    // < high, and each species that calls it also sets byte 26 and a nonzero lightmaps mask.
    f.block.SetFloat(32, base);
    f.block.SetFloat(36, high);
    f.block.SetFloat(40, low);
    f.block.SetFloat(44, frequency);
    f.block.SetFloat(52, shift);
}

// ---------------------------------------------------------------------------------------------

Species EmberBarb()
{
    // As in every shipped species, seed equals number and stem is "KQ" followed by it. The top,
    // bottom and width tables are (s, value) points with s rising from 0 to 1.
    Species s;
    s.number = 1100;
    s.stem = "KQ1100";
    s.name = "Ember Tiger Barb";
    s.description = "A lively, deep-bodied barb of warm amber with four coal-black bars and fins edged in "
                    "ember red. It swims in small, busy groups and noses into every corner of the tank.";
    s.seed = 1100;
    s.length = 24.0f;
    s.top = {{0.0f, 0.06f}, {0.1f, 0.14f}, {0.22f, 0.22f}, {0.36f, 0.255f}, {0.5f, 0.23f}, {0.66f, 0.16f},
        {0.82f, 0.095f}, {0.93f, 0.07f}, {1.0f, 0.064f}};
    s.bottom = {{0.0f, 0.05f}, {0.12f, 0.12f}, {0.26f, 0.19f}, {0.4f, 0.21f}, {0.52f, 0.19f}, {0.66f, 0.13f},
        {0.83f, 0.08f}, {0.93f, 0.06f}, {1.0f, 0.057f}};
    s.width = {{0.0f, 0.045f}, {0.15f, 0.08f}, {0.3f, 0.09f}, {0.5f, 0.078f}, {0.7f, 0.05f}, {0.9f, 0.03f},
        {1.0f, 0.024f}};
    s.noseRound = 0.08f;
    s.mouthY = -0.01f;
    s.sectionTop = 1.8f;
    s.eyeS = 0.085f;
    s.eyeH = 0.64f;
    s.eyeSize = 0.048f;
    s.jawS = 0.06f;
    s.pectoralS = 0.25f;
    // Fins are positional aggregates: a leading flag, three numbers, two (s, value) curves and a
    // final count; the pectoral and pelvic form has six numbers before its single curve.
    s.dorsal = {true, 0.38f, 0.56f, 0.2f, {{0.0f, 0.55f}, {0.15f, 1.0f}, {0.5f, 0.75f}, {1.0f, 0.25f}},
        {{0.0f, 0.3f}, {0.5f, 0.55f}, {1.0f, 0.6f}}, 10};
    s.anal = {true, 0.63f, 0.77f, 0.14f, {{0.0f, 0.8f}, {0.3f, 1.0f}, {1.0f, 0.45f}},
        {{0.0f, 0.25f}, {1.0f, 0.45f}}, 8};
    s.tail = {TailKind::Forked, 0.3f, 0.55f, 1.0f};
    s.pectoral
        = {true, 0.24f, 0.3f, 0.16f, 0.05f, 0.55f, 0.35f, {{0.0f, 0.8f}, {0.4f, 1.0f}, {1.0f, 0.6f}}, 8};
    s.pelvic
        = {true, 0.44f, 0.15f, 0.15f, 0.05f, 0.3f, 0.9f, {{0.0f, 0.85f}, {0.3f, 1.0f}, {1.0f, 0.55f}}, 7};

    Looks& l = s.looks;
    l.back = C(0.32f, 0.3f, 0.12f);
    l.flank = C(0.96f, 0.68f, 0.26f);
    l.belly = C(0.97f, 0.92f, 0.8f);
    l.lateral = C(1.0f, 0.85f, 0.55f);
    l.scaleSize = 0.03f;
    l.scaleContrast = 0.18f;
    l.scaleDepth = 0.7f;
    l.fin = C(0.95f, 0.6f, 0.35f);
    l.finRay = C(0.85f, 0.45f, 0.2f);
    l.finEdge = C(0.92f, 0.12f, 0.06f);
    l.finEdgeWidth = 0.22f;
    l.iris = C(0.9f, 0.5f, 0.12f);
    l.gill = C(0.92f, 0.62f, 0.4f);
    // Four black bars spread over an s span of exactly 1.0 starting at -0.035 with half-width
    // 0.03, plus a red tint over s -0.1..0.05 at strength 0.55 with the full default height range.
    l.marks = {Bars(C(0.04f, 0.04f, 0.05f), -0.035f, 0.965f, 4, 0.03f, 0.08f, 1.0f),
        Tint(C(0.9f, 0.25f, 0.12f), -0.1f, 0.05f, 0.55f)};

    s.road = Road::Skinned;
    s.spineFrames = 6;
    s.subFrames = {"S02a", "S03A"};
    s.tags = {"ta", "do", "ab", "py", "pel", "per", "ey", "mo"};
    // The fifth swim member is a list of pairs; this species and the tetra have two, every other
    // shipped species one.
    s.swim = {0.9f, 0.35f, 0.25f, 0.0f, {{0.1f, 0.3f}, {0.6f, 0.75f}}, 0.5f};
    // Only this species sets animBlocks and firstBlockSets, and its callback is the only one
    // filling strings and pairs, each pair giving one of those strings a letter.
    s.animBlocks = 2;
    s.firstBlockSets = 2;
    s.attributes = [](AttributeFile& f) {
        Common(f, 0.4f, 0.2f, 1.4f, 3);
        f.strings = {"Swim", "Dart"};
        f.pairs = {{"Swim", "A"}, {"Dart", "B"}};
    };
    return s;
}

Species BubblePuffer()
{
    // Built on the Unskinned road with no spine frames, bump or translucent pairs, and it sets no
    // pelvic fin and no swim values.
    Species s;
    s.number = 1203;
    s.stem = "KQ1203";
    s.name = "Dotted Bubble Puffer";
    s.description
        = "A round little loner with big, watchful eyes and a coat of chocolate dots over olive and "
          "lemon. It hovers on whirring fins and turns on the spot to inspect its neighbours.";
    s.seed = 1203;
    s.length = 16.0f;
    s.top = {{0.0f, 0.1f}, {0.12f, 0.22f}, {0.3f, 0.3f}, {0.45f, 0.3f}, {0.62f, 0.23f}, {0.8f, 0.12f},
        {0.92f, 0.075f}, {1.0f, 0.07f}};
    s.bottom = {{0.0f, 0.08f}, {0.12f, 0.2f}, {0.3f, 0.29f}, {0.45f, 0.3f}, {0.62f, 0.22f}, {0.8f, 0.1f},
        {0.92f, 0.065f}, {1.0f, 0.06f}};
    s.width = {{0.0f, 0.09f}, {0.15f, 0.22f}, {0.35f, 0.27f}, {0.5f, 0.25f}, {0.7f, 0.15f}, {0.9f, 0.06f},
        {1.0f, 0.04f}};
    s.noseRound = 0.12f;
    s.mouthY = 0.0f;
    s.eyeS = 0.14f;
    s.eyeH = 0.72f;
    s.eyeSize = 0.075f;
    s.jawS = 0.07f;
    s.pectoralS = 0.3f;
    // Dorsal and anal are identical except for their fourth value, 0.16 against 0.15.
    s.dorsal = {
        true, 0.7f, 0.8f, 0.16f, {{0.0f, 0.6f}, {0.4f, 1.0f}, {1.0f, 0.5f}}, {{0.0f, 0.3f}, {1.0f, 0.5f}}, 7};
    s.anal = {
        true, 0.7f, 0.8f, 0.15f, {{0.0f, 0.6f}, {0.4f, 1.0f}, {1.0f, 0.5f}}, {{0.0f, 0.3f}, {1.0f, 0.5f}}, 7};
    s.tail = {TailKind::Rounded, 0.28f, 0.6f, 1.3f};
    s.pectoral = {true, 0.3f, 0.5f, 0.12f, 0.09f, 0.8f, 0.0f, {{0.0f, 0.7f}, {0.5f, 1.0f}, {1.0f, 0.7f}}, 9};
    Looks& l = s.looks;
    l.back = C(0.42f, 0.45f, 0.22f);
    l.flank = C(0.88f, 0.84f, 0.38f);
    l.belly = C(0.98f, 0.97f, 0.9f);
    l.bellyLine = 0.42f;
    l.backLine = 0.62f;
    l.lateral = C(0.9f, 0.9f, 0.6f);
    l.lateralShine = 0.0f;
    l.scaleSize = 0.0f; // puffers have skin, not scales
    l.fin = C(0.9f, 0.88f, 0.7f);
    l.finRay = C(0.8f, 0.75f, 0.5f);
    l.finEdge = C(0.95f, 0.95f, 0.9f, 0.0f);
    l.finAlphaBase = 0.55f;
    l.finAlphaEdge = 0.25f;
    l.iris = C(0.35f, 0.8f, 0.45f);
    l.gill = l.flank;
    l.gillLine = 0.0f;
    // Two spot layers: 110 small dots of radius 0.028 over heights 0.38..1.0, and 14 larger ones
    // of 0.045 only in the top band 0.85..1.0.
    l.marks = {Spots(C(0.25f, 0.17f, 0.08f), 0.05f, 0.95f, 0.38f, 1.0f, 0.028f, 110),
        Spots(C(0.3f, 0.2f, 0.1f), 0.05f, 0.95f, 0.85f, 1.0f, 0.045f, 14)};

    s.road = Road::Unskinned;
    s.bump = false;
    s.translucentPairs = false;
    s.tags = {"ta", "do", "ab", "pel", "per", "ey"};
    s.attributes = [](AttributeFile& f) {
        // The short form: six numbers, four flags and the first thirteen reserved words.
        f.shortForm = true;
        // Assigning a fresh AttBlock discards anything already in the block, so only the six
        // floats at offsets 0 to 20 written here remain; Common is not called.
        f.block = AttBlock();
        f.block.SetFloat(0, 0.0f); // solitary
        f.block.SetFloat(4, 0.15f);
        f.block.SetFloat(8, 2.0f);
        f.block.SetFloat(12, 0.15f);
        f.block.SetFloat(16, 1.3f);
        f.block.SetFloat(20, 12.0f);
    };
    return s;
}

// Dorsal and anal share the same two curves and count and differ only in their second and fourth
// values.
Species MoonfinAngel()
{
    Species s;
    s.number = 1900;
    s.stem = "KQ1900";
    s.name = "Veiled Moonfin Angel";
    s.description = "A tall, silver angel with dusky bars and long veils of fin that trail like smoke behind "
                    "it. Young moonfins keep to themselves and drift through every hour of the day.";
    s.seed = 1900;
    s.length = 22.0f;
    s.top = {{0.0f, 0.05f}, {0.1f, 0.16f}, {0.25f, 0.33f}, {0.4f, 0.4f}, {0.55f, 0.35f}, {0.72f, 0.2f},
        {0.88f, 0.09f}, {1.0f, 0.075f}};
    s.bottom = {{0.0f, 0.04f}, {0.12f, 0.14f}, {0.28f, 0.3f}, {0.42f, 0.37f}, {0.56f, 0.32f}, {0.72f, 0.18f},
        {0.88f, 0.085f}, {1.0f, 0.07f}};
    s.width = {{0.0f, 0.03f}, {0.15f, 0.06f}, {0.35f, 0.07f}, {0.55f, 0.06f}, {0.75f, 0.04f}, {1.0f, 0.02f}};
    s.noseRound = 0.06f;
    s.mouthY = 0.015f;
    s.sectionTop = 1.6f;
    s.sectionBottom = 1.6f;
    s.eyeS = 0.11f;
    s.eyeH = 0.68f;
    s.eyeSize = 0.05f;
    s.jawS = 0.06f;
    s.pectoralS = 0.3f;
    s.dorsal = {true, 0.34f, 0.78f, 0.6f, {{0.0f, 0.2f}, {0.25f, 0.7f}, {0.55f, 1.0f}, {1.0f, 0.3f}},
        {{0.0f, 0.15f}, {0.55f, 0.55f}, {1.0f, 0.45f}}, 14};
    s.anal = {true, 0.4f, 0.78f, 0.55f, {{0.0f, 0.2f}, {0.25f, 0.7f}, {0.55f, 1.0f}, {1.0f, 0.3f}},
        {{0.0f, 0.15f}, {0.55f, 0.55f}, {1.0f, 0.45f}}, 14};
    s.tail = {TailKind::Lyre, 0.42f, 0.5f, 1.0f};
    s.pectoral
        = {true, 0.3f, 0.42f, 0.16f, 0.05f, 0.45f, 0.3f, {{0.0f, 0.7f}, {0.5f, 1.0f}, {1.0f, 0.7f}}, 8};
    s.pelvic
        = {true, 0.33f, 0.1f, 0.6f, 0.025f, 0.15f, 1.05f, {{0.0f, 1.0f}, {0.5f, 0.85f}, {1.0f, 0.4f}}, 2};
    Looks& l = s.looks;
    l.back = C(0.62f, 0.64f, 0.6f);
    l.flank = C(0.86f, 0.88f, 0.86f);
    l.belly = C(0.96f, 0.96f, 0.94f);
    l.lateral = C(0.75f, 0.85f, 1.0f);
    l.lateralShine = 0.4f;
    l.scaleSize = 0.022f;
    l.scaleContrast = 0.14f;
    l.scaleDepth = 0.5f;
    l.fin = C(0.82f, 0.85f, 0.86f);
    l.finRay = C(0.55f, 0.58f, 0.6f);
    l.finEdge = C(0.95f, 0.97f, 1.0f, 0.6f);
    l.finEdgeWidth = 0.1f;
    l.finAlphaBase = 0.9f;
    l.finAlphaEdge = 0.5f;
    l.iris = C(0.85f, 0.2f, 0.15f);
    l.gill = C(0.75f, 0.78f, 0.78f);
    // Two bar layers, four dark bars and three thinner, paler ones between s 0.12 and 0.98 at
    // Faint amount 0.6, plus a warm tint limited to s -0.1..0.3 and heights 0.7..1.2.
    l.marks = {Bars(C(0.12f, 0.12f, 0.14f), -0.07f, 1.05f, 4, 0.022f, -0.2f, 1.3f),
        Faint(Bars(C(0.25f, 0.25f, 0.28f), 0.12f, 0.98f, 3, 0.012f, -0.2f, 1.3f), 0.6f),
        Tint(C(0.9f, 0.75f, 0.45f), -0.1f, 0.3f, 0.35f, 0.7f, 1.2f)};

    s.road = Road::Skinned;
    s.spineFrames = 5;
    s.subFrames = {"S02A"};
    s.tags = {"ta", "do", "ab", "pel", "per", "ey", "mo"};
    // customPart "fil" is not in tags but has its own entry in controls, which pairs each name
    // with a control name.
    s.customPart = "fil";
    s.customFins = "pelvic";
    s.controls = {{"ta", "hinge1"}, {"pel", "hinge"}, {"per", "hinge"}, {"fil", "wave"}, {"ey", "none"},
        {"do", "fishtype"}, {"mo", "morph"}};
    s.swim = {1.3f, 0.3f, 0.2f, 0.0f, {{0.2f, 0.45f}}, 0.4f};
    s.attributes = [](AttributeFile& f) {
        Common(f, 0.2f, 0.18f, 0.9f, 1);
        f.block.SetByte(25, 1); // layered
        f.block.SetByte(27, 1); // sort the translucent fins
        f.block.SetByte(141, 1); // young
    };
    return s;
}

// The longest body after the eel (52 against 60), it sets headS and has the only nonzero fourth
// swim value (0.09) among the shipped species.
Species SpearPike()
{
    Species s;
    s.number = 2300;
    s.stem = "KQ2300";
    s.name = "Bronze Spear Pike";
    s.description = "A long, bronze ambusher with a duckbill snout and rows of pale spots along its flanks. "
                    "It hangs almost still among the others, then darts on anything small enough to catch.";
    s.seed = 2300;
    s.length = 52.0f;
    s.top = {{0.0f, 0.02f}, {0.1f, 0.04f}, {0.2f, 0.06f}, {0.4f, 0.08f}, {0.6f, 0.08f}, {0.8f, 0.06f},
        {0.92f, 0.04f}, {1.0f, 0.035f}};
    s.bottom = {{0.0f, 0.02f}, {0.1f, 0.04f}, {0.2f, 0.055f}, {0.4f, 0.075f}, {0.6f, 0.072f}, {0.8f, 0.052f},
        {0.92f, 0.036f}, {1.0f, 0.032f}};
    s.width
        = {{0.0f, 0.03f}, {0.1f, 0.045f}, {0.25f, 0.06f}, {0.5f, 0.065f}, {0.75f, 0.045f}, {1.0f, 0.022f}};
    s.noseRound = 0.05f;
    s.mouthY = -0.003f;
    s.sectionTop = 2.1f;
    s.eyeS = 0.11f;
    s.eyeH = 0.75f;
    s.eyeSize = 0.022f;
    s.jawS = 0.12f;
    s.pectoralS = 0.22f;
    s.dorsal = {true, 0.72f, 0.86f, 0.1f, {{0.0f, 0.6f}, {0.3f, 1.0f}, {1.0f, 0.6f}},
        {{0.0f, 0.3f}, {1.0f, 0.5f}}, 9};
    s.anal = {true, 0.73f, 0.86f, 0.09f, {{0.0f, 0.6f}, {0.3f, 1.0f}, {1.0f, 0.6f}},
        {{0.0f, 0.3f}, {1.0f, 0.5f}}, 9};
    s.tail = {TailKind::Forked, 0.2f, 0.6f, 1.0f};
    s.pectoral
        = {true, 0.21f, 0.2f, 0.08f, 0.025f, 0.5f, 0.3f, {{0.0f, 0.8f}, {0.4f, 1.0f}, {1.0f, 0.6f}}, 8};
    s.pelvic = {true, 0.5f, 0.1f, 0.08f, 0.03f, 0.25f, 0.7f, {{0.0f, 0.9f}, {0.3f, 1.0f}, {1.0f, 0.6f}}, 7};
    Looks& l = s.looks;
    l.back = C(0.22f, 0.24f, 0.12f);
    l.flank = C(0.52f, 0.5f, 0.26f);
    l.belly = C(0.92f, 0.9f, 0.78f);
    l.bellyLine = 0.3f;
    l.lateral = C(0.8f, 0.75f, 0.5f);
    l.scaleSize = 0.012f;
    l.scaleContrast = 0.12f;
    l.scaleDepth = 0.5f;
    l.fin = C(0.6f, 0.5f, 0.3f);
    l.finRay = C(0.4f, 0.32f, 0.18f);
    l.finEdge = C(0.5f, 0.35f, 0.15f, 0.0f);
    l.finSpot = C(0.15f, 0.12f, 0.07f);
    l.finSpots = 14;
    l.finAlphaBase = 0.85f;
    l.finAlphaEdge = 0.5f;
    l.iris = C(0.85f, 0.72f, 0.3f);
    l.gill = C(0.5f, 0.46f, 0.26f);
    // 170 tiny pale spots of radius 0.011 over s 0.2..0.98 and middle heights, plus a single dark
    // mottle layer whose count is Make's default of 1, faded to 0.5.
    l.marks = {Spots(C(0.85f, 0.8f, 0.55f), 0.2f, 0.98f, 0.28f, 0.85f, 0.011f, 170),
        Faint(Make(Marking::Kind::Mottle, C(0.15f, 0.17f, 0.08f), 0.0f, 1.0f, 0.5f, 1.1f, 0.06f), 0.5f)};

    s.road = Road::Skinned;
    s.spineFrames = 3;
    s.headS = 0.24f;
    s.bump = false;
    s.tags = {"ta", "do", "ab", "py", "pel", "per", "ey"};
    s.swim = {1.6f, 0.25f, 0.2f, 0.09f, {{0.05f, 0.2f}}, 0.8f};
    s.attributes = [](AttributeFile& f) {
        Common(f, 0.3f, 0.2f, 0.8f, 1);
        f.block.SetFloat(116, 2.0f); // a hunter of the larger kind
    };
    return s;
}

// Sets widestAt, the largest sectionBottom among the species (4.0), two barbels and an adipose
// fin.
Species Whiskercat()
{
    Species s;
    s.number = 3500;
    s.stem = "KQ3500";
    s.name = "Sandstripe Whiskercat";
    s.description = "A flat-bellied catfish in sand and smoke, with a broad head, whiskered lips and a dark "
                    "stripe from gill to tail. Armoured and unbothered, it patrols the floor of the tank.";
    s.seed = 3500;
    s.length = 34.0f;
    s.top = {{0.0f, 0.03f}, {0.1f, 0.08f}, {0.25f, 0.12f}, {0.38f, 0.13f}, {0.6f, 0.1f}, {0.8f, 0.07f},
        {1.0f, 0.05f}};
    s.bottom = {{0.0f, 0.035f}, {0.1f, 0.06f}, {0.25f, 0.075f}, {0.45f, 0.075f}, {0.65f, 0.06f},
        {0.85f, 0.045f}, {1.0f, 0.04f}};
    s.width = {{0.0f, 0.08f}, {0.1f, 0.12f}, {0.2f, 0.12f}, {0.4f, 0.1f}, {0.65f, 0.06f}, {0.85f, 0.035f},
        {1.0f, 0.022f}};
    s.noseRound = 0.07f;
    s.mouthY = -0.02f;
    s.sectionTop = 2.0f;
    s.sectionBottom = 4.0f;
    s.widestAt = 0.3f;
    s.eyeS = 0.1f;
    s.eyeH = 0.8f;
    s.eyeSize = 0.022f;
    s.jawS = 0.07f;
    s.pectoralS = 0.2f;
    s.dorsal = {true, 0.3f, 0.4f, 0.2f, {{0.0f, 1.0f}, {0.2f, 0.95f}, {1.0f, 0.35f}},
        {{0.0f, 0.25f}, {1.0f, 0.5f}}, 7};
    // The adipose fin, set only here and on the tetra, has a count of 1.
    s.adipose = {true, 0.74f, 0.84f, 0.04f, {{0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.6f}},
        {{0.0f, 0.2f}, {1.0f, 0.3f}}, 1};
    s.anal = {true, 0.66f, 0.86f, 0.08f, {{0.0f, 0.7f}, {0.3f, 1.0f}, {1.0f, 0.6f}},
        {{0.0f, 0.3f}, {1.0f, 0.5f}}, 10};
    s.tail = {TailKind::Forked, 0.28f, 0.55f, 1.0f};
    s.pectoral
        = {true, 0.2f, 0.12f, 0.16f, 0.05f, 1.15f, 0.15f, {{0.0f, 1.0f}, {0.4f, 0.9f}, {1.0f, 0.6f}}, 8};
    s.pelvic = {true, 0.46f, 0.1f, 0.1f, 0.04f, 0.9f, 0.3f, {{0.0f, 0.9f}, {0.4f, 1.0f}, {1.0f, 0.6f}}, 6};
    s.barbels = 2;
    s.barbelLength = 0.16f;
    Looks& l = s.looks;
    l.back = C(0.5f, 0.42f, 0.3f);
    l.flank = C(0.78f, 0.68f, 0.52f);
    l.belly = C(0.95f, 0.92f, 0.86f);
    l.bellyLine = 0.28f;
    l.backLine = 0.68f;
    l.lateral = C(0.3f, 0.25f, 0.2f);
    l.lateralShine = 0.0f;
    l.scaleSize = 0.0f; // a catfish's bare skin
    l.fin = C(0.72f, 0.64f, 0.5f);
    l.finRay = C(0.35f, 0.3f, 0.22f);
    l.finEdge = C(0.3f, 0.25f, 0.2f, 0.0f);
    l.finSpot = C(0.25f, 0.2f, 0.15f);
    l.finSpots = 10;
    l.finAlphaBase = 0.8f;
    l.finAlphaEdge = 0.4f;
    l.iris = C(0.7f, 0.6f, 0.35f);
    l.gill = C(0.6f, 0.52f, 0.4f);
    // Three layers in order: a faint mottle at 0.8, a dark stripe from s 0.2 past the end at 1.02
    // with h0 0.55 and h1 0.5 stored as given, and 40 small spots on the front quarter.
    l.marks
        = {Faint(Make(Marking::Kind::Mottle, C(0.3f, 0.24f, 0.17f), 0.0f, 1.0f, 0.35f, 1.1f, 0.07f), 0.8f),
            Stripe(C(0.2f, 0.16f, 0.12f), 0.2f, 1.02f, 0.55f, 0.5f, 0.05f),
            Spots(C(0.22f, 0.18f, 0.13f), 0.0f, 0.25f, 0.5f, 1.0f, 0.012f, 40)};

    s.road = Road::Skinned;
    s.spineFrames = 6;
    s.bump = false;
    s.tags = {"ta", "do", "ab", "py", "pel", "per", "ey"};
    s.swim = {1.3f, 0.3f, 0.2f, 0.0f, {{0.3f, 0.5f}}, 0.4f};
    s.attributes = [](AttributeFile& f) {
        Common(f, 0.15f, 0.2f, 1.0f, 2);
        f.block.SetByte(31, 1); // two-sided
        f.block.SetFloat(108, 0.8f); // keeps to the floor
        f.block.SetInt(124, 1); // armoured: no predator takes it
    };
    return s;
}

// The disc comes from a width table far wider than top or bottom, 0.34 at s 0.34 against a top of
// 0.07 at s 0.3. It has no pectoral or anal fin, the shortest tag list and the only iconPitch.
Species GliderRay()
{
    Species s;
    s.number = 4600;
    s.stem = "KQ4600";
    s.name = "Leopard Glider Ray";
    s.description
        = "A freshwater ray whose round disc is patterned like a leopard's coat. It ripples along in "
          "slow waves, glides with other gentle swimmers and snaps up small fish on the way.";
    s.seed = 4600;
    s.length = 40.0f;
    s.top = {{0.0f, 0.02f}, {0.12f, 0.045f}, {0.3f, 0.07f}, {0.5f, 0.065f}, {0.64f, 0.04f}, {0.72f, 0.022f},
        {1.0f, 0.012f}};
    s.bottom = {{0.0f, 0.015f}, {0.12f, 0.025f}, {0.3f, 0.035f}, {0.5f, 0.03f}, {0.64f, 0.02f},
        {0.72f, 0.016f}, {1.0f, 0.01f}};
    s.width = {{0.0f, 0.12f}, {0.06f, 0.24f}, {0.18f, 0.32f}, {0.34f, 0.34f}, {0.5f, 0.3f}, {0.6f, 0.2f},
        {0.66f, 0.06f}, {0.72f, 0.025f}, {1.0f, 0.012f}};
    s.noseRound = 0.1f;
    s.mouthY = -0.01f;
    s.sectionTop = 2.6f;
    s.sectionBottom = 3.2f;
    s.widestAt = 0.3f;
    s.eyeS = 0.16f;
    s.eyeH = 0.97f;
    s.eyeSize = 0.022f;
    s.jawS = 0.05f;
    s.pectoralS = 0.34f;
    s.dorsal = {true, 0.8f, 0.86f, 0.035f, {{0.0f, 0.6f}, {0.5f, 1.0f}, {1.0f, 0.5f}},
        {{0.0f, 0.3f}, {1.0f, 0.5f}}, 5};
    s.tail = {TailKind::Pointed, 0.08f, 0.4f, 1.0f};
    s.pelvic = {true, 0.6f, 0.2f, 0.08f, 0.06f, 0.9f, 0.15f, {{0.0f, 0.9f}, {0.5f, 1.0f}, {1.0f, 0.6f}}, 5};
    s.iconPitch = 0.95f;
    Looks& l = s.looks;
    l.back = C(0.48f, 0.36f, 0.22f);
    l.flank = C(0.55f, 0.42f, 0.26f);
    l.belly = C(0.95f, 0.92f, 0.88f);
    l.bellyLine = 0.45f;
    l.backLine = 0.55f;
    l.lateralShine = 0.0f;
    l.scaleSize = 0.0f;
    l.fin = C(0.5f, 0.4f, 0.28f);
    l.finRay = C(0.4f, 0.3f, 0.2f);
    l.finEdge = C(0.2f, 0.15f, 0.1f, 0.0f);
    l.finAlphaBase = 0.9f;
    l.finAlphaEdge = 0.6f;
    l.iris = C(0.7f, 0.6f, 0.3f);
    l.gill = l.flank;
    l.gillLine = 0.0f;
    // The dark and light spot layers stop at s 0.68 and 0.66, where the width table narrows
    // sharply, and five bars cover the tail from 0.72 to 1.0.
    l.marks = {Spots(C(0.08f, 0.06f, 0.05f), 0.04f, 0.68f, 0.5f, 1.0f, 0.022f, 70),
        Spots(C(0.9f, 0.7f, 0.4f), 0.04f, 0.66f, 0.5f, 1.0f, 0.011f, 60),
        Bars(C(0.12f, 0.09f, 0.07f), 0.72f, 1.0f, 5, 0.02f, 0.3f, 1.1f)};

    s.road = Road::Skinned;
    s.spineFrames = 8;
    s.bump = false;
    s.translucentPairs = false;
    s.tags = {"ta", "py", "ey"};
    s.swim = {1.8f, 0.3f, 0.2f, 0.0f, {{0.0f, 0.3f}}, 0.5f};
    s.attributes = [](AttributeFile& f) {
        Common(f, 0.2f, 0.25f, 0.6f, 1);
        f.block.SetByte(25, 1); // layered
        f.block.SetFloat(116, 1.0f); // hunts the small ones
        f.block.SetByte(140, 1); // swims with other species; its wave runs up and down
    };
    return s;
}

// lightmaps 1 | 4 = 5 matches the glow bits of its two marks, 1 on the stripe and 4 on the tint.
Species LanternTetra()
{
    Species s;
    s.number = 5700;
    s.stem = "KQ5700";
    s.name = "Glowline Lantern Tetra";
    s.description
        = "A slim schooling tetra that carries a line of living blue light from eye to tail above a "
          "glowing crimson belly. Shoals of them pulse softly in the dark water; they ignore food "
          "flakes and graze on their own.";
    s.seed = 5700;
    s.length = 14.0f;
    s.top = {{0.0f, 0.05f}, {0.12f, 0.1f}, {0.3f, 0.14f}, {0.45f, 0.14f}, {0.65f, 0.1f}, {0.85f, 0.07f},
        {1.0f, 0.06f}};
    s.bottom = {{0.0f, 0.04f}, {0.12f, 0.09f}, {0.3f, 0.12f}, {0.5f, 0.12f}, {0.68f, 0.09f}, {0.85f, 0.065f},
        {1.0f, 0.055f}};
    s.width
        = {{0.0f, 0.04f}, {0.15f, 0.07f}, {0.35f, 0.075f}, {0.6f, 0.06f}, {0.85f, 0.035f}, {1.0f, 0.025f}};
    s.noseRound = 0.07f;
    s.mouthY = 0.005f;
    s.eyeS = 0.1f;
    s.eyeH = 0.6f;
    s.eyeSize = 0.06f;
    s.jawS = 0.06f;
    s.pectoralS = 0.25f;
    s.dorsal = {true, 0.45f, 0.56f, 0.16f, {{0.0f, 0.8f}, {0.2f, 1.0f}, {1.0f, 0.4f}},
        {{0.0f, 0.3f}, {1.0f, 0.55f}}, 8};
    s.adipose = {true, 0.8f, 0.86f, 0.04f, {{0.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.6f}},
        {{0.0f, 0.3f}, {1.0f, 0.4f}}, 1};
    s.anal = {true, 0.6f, 0.82f, 0.1f, {{0.0f, 1.0f}, {0.3f, 0.9f}, {1.0f, 0.45f}},
        {{0.0f, 0.3f}, {1.0f, 0.4f}}, 12};
    s.tail = {TailKind::Forked, 0.3f, 0.55f, 1.0f};
    s.pectoral
        = {true, 0.24f, 0.35f, 0.13f, 0.04f, 0.5f, 0.3f, {{0.0f, 0.8f}, {0.4f, 1.0f}, {1.0f, 0.6f}}, 7};
    s.pelvic
        = {true, 0.46f, 0.15f, 0.11f, 0.04f, 0.3f, 0.9f, {{0.0f, 0.85f}, {0.3f, 1.0f}, {1.0f, 0.55f}}, 6};
    Looks& l = s.looks;
    l.back = C(0.35f, 0.33f, 0.22f);
    l.flank = C(0.62f, 0.66f, 0.6f);
    l.belly = C(0.92f, 0.94f, 0.95f);
    l.backLine = 0.75f;
    l.lateral = C(0.6f, 0.9f, 1.0f);
    l.lateralShine = 0.0f;
    l.scaleSize = 0.035f;
    l.scaleContrast = 0.12f;
    l.scaleDepth = 0.5f;
    l.fin = C(0.9f, 0.92f, 0.95f);
    l.finRay = C(0.75f, 0.78f, 0.8f);
    l.finEdge = C(1.0f, 1.0f, 1.0f, 0.0f);
    l.finAlphaBase = 0.35f;
    l.finAlphaEdge = 0.15f;
    l.iris = C(0.3f, 0.7f, 1.0f);
    l.gill = C(0.7f, 0.75f, 0.75f);
    // The stripe's second colour is set before Glowing copies the marking; because Glowing takes a
    // copy, a later change to this local would not reach l.marks.
    Marking line = Stripe(C(0.1f, 0.75f, 1.0f), 0.08f, 0.86f, 0.62f, 0.6f, 0.07f);
    line.second = C(0.55f, 0.95f, 1.0f);
    // A strong tint (amount 0.92) over the rear s 0.45..1.05 and only the low heights 0.05..0.5.
    Marking red = Tint(C(0.9f, 0.08f, 0.1f), 0.45f, 1.05f, 0.92f, 0.05f, 0.5f);
    l.marks = {Glowing(line, 1), Glowing(red, 4)};

    s.road = Road::Skinned;
    s.spineFrames = 5;
    s.lightmaps = 1 | 4;
    s.tags = {"ta", "do", "ab", "py", "pel", "per", "ey"};
    s.swim = {0.7f, 0.35f, 0.3f, 0.0f, {{0.1f, 0.25f}, {0.55f, 0.7f}}, 0.6f};
    s.attributes = [](AttributeFile& f) {
        Common(f, 0.5f, 0.2f, 1.6f, 8);
        f.block.SetByte(26, 1); // lightmapped
        LightPulse(f, 0.45f, 1.0f, 0.35f, 2.5f, 0.15f);
        f.block.SetInt(128, 1); // leaves food pellets alone
    };
    return s;
}

// lightmaps 2 matches glow bit 2 on the wavy lines and glowFins 2.
Species RingDiscus()
{
    Species s;
    s.number = 6800;
    s.stem = "KQ6800";
    s.name = "Cobalt Ring Discus";
    s.description
        = "A round, stately discus in burnt orange, traced all over with glowing cobalt lines. Discus "
          "move together in calm, well-ordered groups, turning as one.";
    s.seed = 6800;
    s.length = 26.0f;
    s.top = {{0.0f, 0.07f}, {0.08f, 0.2f}, {0.2f, 0.34f}, {0.38f, 0.42f}, {0.55f, 0.4f}, {0.72f, 0.3f},
        {0.88f, 0.15f}, {1.0f, 0.08f}};
    s.bottom = {{0.0f, 0.06f}, {0.08f, 0.18f}, {0.22f, 0.32f}, {0.4f, 0.4f}, {0.56f, 0.38f}, {0.72f, 0.28f},
        {0.88f, 0.14f}, {1.0f, 0.075f}};
    s.width = {{0.0f, 0.04f}, {0.15f, 0.08f}, {0.35f, 0.09f}, {0.6f, 0.07f}, {0.85f, 0.04f}, {1.0f, 0.025f}};
    s.noseRound = 0.05f;
    s.mouthY = 0.0f;
    s.sectionTop = 1.7f;
    s.sectionBottom = 1.7f;
    s.eyeS = 0.1f;
    s.eyeH = 0.62f;
    s.eyeSize = 0.045f;
    s.jawS = 0.045f;
    s.pectoralS = 0.26f;
    // Dorsal and anal curves have five points and reach 1.2 near the end, and their second curves
    // start at 0.
    s.dorsal
        = {true, 0.22f, 0.92f, 0.1f, {{0.0f, 0.3f}, {0.15f, 0.8f}, {0.5f, 1.0f}, {0.85f, 1.2f}, {1.0f, 0.9f}},
            {{0.0f, 0.0f}, {1.0f, 0.8f}}, 24};
    s.anal
        = {true, 0.3f, 0.92f, 0.1f, {{0.0f, 0.3f}, {0.15f, 0.8f}, {0.5f, 1.0f}, {0.85f, 1.2f}, {1.0f, 0.9f}},
            {{0.0f, 0.0f}, {1.0f, 0.8f}}, 20};
    s.tail = {TailKind::Truncate, 0.2f, 0.5f, 1.0f};
    s.pectoral
        = {true, 0.25f, 0.4f, 0.13f, 0.04f, 0.45f, 0.25f, {{0.0f, 0.8f}, {0.4f, 1.0f}, {1.0f, 0.6f}}, 8};
    s.pelvic = {true, 0.36f, 0.1f, 0.12f, 0.03f, 0.2f, 1.0f, {{0.0f, 1.0f}, {0.5f, 0.8f}, {1.0f, 0.3f}}, 4};
    Looks& l = s.looks;
    l.back = C(0.55f, 0.22f, 0.1f);
    l.flank = C(0.8f, 0.36f, 0.14f);
    l.belly = C(0.88f, 0.52f, 0.25f);
    l.bellyLine = 0.25f;
    l.lateralShine = 0.0f;
    l.scaleSize = 0.016f;
    l.scaleContrast = 0.12f;
    l.scaleDepth = 0.4f;
    l.fin = C(0.8f, 0.42f, 0.18f);
    l.finRay = C(0.3f, 0.45f, 0.85f);
    l.finEdge = C(0.95f, 0.3f, 0.12f);
    l.finEdgeWidth = 0.2f;
    l.finAlphaBase = 0.85f;
    l.finAlphaEdge = 0.6f;
    l.iris = C(0.95f, 0.15f, 0.1f);
    l.gill = C(0.8f, 0.4f, 0.15f);
    // Fourteen wavy lines of size 0.018 across slightly more than the full s range, -0.05..1.05.
    Marking waves
        = Make(Marking::Kind::Wavy, C(0.15f, 0.45f, 0.95f), -0.05f, 1.05f, 0.04f, 0.98f, 0.018f, 14);
    // Nine faint rust bars at amount 0.5 come first, and the glowing waves second.
    l.marks
        = {Faint(Bars(C(0.35f, 0.15f, 0.06f), 0.02f, 1.0f, 9, 0.018f, -0.2f, 1.3f), 0.5f), Glowing(waves, 2)};
    l.glowFins = 2;

    s.road = Road::Skinned;
    s.spineFrames = 5;
    s.lightmaps = 2;
    s.tags = {"ta", "do", "ab", "py", "pel", "per", "ey", "mo"};
    s.swim = {1.4f, 0.28f, 0.2f, 0.0f, {{0.15f, 0.35f}}, 0.4f};
    s.attributes = [](AttributeFile& f) {
        Common(f, 0.2f, 0.15f, 0.9f, 4);
        f.block.SetByte(26, 1); // lightmapped
        f.block.SetByte(29, 1); // blurred glow
        LightPulse(f, 0.5f, 0.9f, 0.4f, 1.2f, 0.08f);
        f.block.SetFloat(72, 0.6f); // keeps in line with its group
    };
    return s;
}

// The most spine frames (12) and the longest body (60); its bars, glowFins and lightmaps all use
// bit 1.
Species RibbonEel()
{
    Species s;
    s.number = 7900;
    s.stem = "KQ7900";
    s.name = "Banded Ribbon Eel";
    s.description
        = "A long, chocolate-brown eel ringed with bands of glowing gold. It winds through the water "
          "in slow, sinuous curves, its ribbon fin rippling from mid-back to tail tip.";
    s.seed = 7900;
    s.length = 60.0f;
    s.top
        = {{0.0f, 0.012f}, {0.05f, 0.025f}, {0.15f, 0.035f}, {0.5f, 0.035f}, {0.85f, 0.025f}, {1.0f, 0.012f}};
    s.bottom
        = {{0.0f, 0.012f}, {0.05f, 0.022f}, {0.15f, 0.033f}, {0.5f, 0.033f}, {0.85f, 0.022f}, {1.0f, 0.01f}};
    s.width
        = {{0.0f, 0.014f}, {0.05f, 0.024f}, {0.2f, 0.03f}, {0.5f, 0.028f}, {0.85f, 0.016f}, {1.0f, 0.006f}};
    s.noseRound = 0.03f;
    s.mouthY = -0.002f;
    s.eyeS = 0.035f;
    s.eyeH = 0.72f;
    s.eyeSize = 0.012f;
    s.jawS = 0.03f;
    s.pectoralS = 0.09f;
    s.headS = 0.07f;
    // Both curves end above 1 (1.3); counts 60 and 40 are the largest fin counts here, matched
    // only by the knife's anal fin at 40.
    s.dorsal = {true, 0.3f, 1.0f, 0.025f, {{0.0f, 0.2f}, {0.1f, 1.0f}, {0.9f, 1.0f}, {1.0f, 1.3f}},
        {{0.0f, 0.0f}, {1.0f, 0.3f}}, 60};
    s.anal = {true, 0.5f, 1.0f, 0.025f, {{0.0f, 0.2f}, {0.1f, 1.0f}, {0.9f, 1.0f}, {1.0f, 1.3f}},
        {{0.0f, 0.0f}, {1.0f, 0.3f}}, 40};
    s.tail = {TailKind::Pointed, 0.04f, 0.6f, 1.0f};
    s.pectoral
        = {true, 0.085f, 0.45f, 0.03f, 0.012f, 0.5f, 0.2f, {{0.0f, 0.8f}, {0.5f, 1.0f}, {1.0f, 0.8f}}, 5};
    Looks& l = s.looks;
    l.back = C(0.22f, 0.14f, 0.08f);
    l.flank = C(0.32f, 0.2f, 0.1f);
    l.belly = C(0.75f, 0.62f, 0.3f);
    l.bellyLine = 0.25f;
    l.lateralShine = 0.0f;
    l.scaleSize = 0.0f;
    l.fin = C(0.35f, 0.22f, 0.12f);
    l.finRay = C(0.25f, 0.15f, 0.08f);
    l.finEdge = C(1.0f, 0.8f, 0.3f);
    l.finEdgeWidth = 0.25f;
    l.finAlphaBase = 0.85f;
    l.finAlphaEdge = 0.6f;
    l.iris = C(0.95f, 0.8f, 0.2f);
    l.gill = l.flank;
    l.gillLine = 0.2f;
    // Eleven glowing bars of half-width 0.011 over s 0.06..1.02.
    l.marks = {Glowing(Bars(C(1.0f, 0.78f, 0.2f), 0.06f, 1.02f, 11, 0.011f, -0.2f, 1.3f), 1)};
    l.glowFins = 1;

    s.road = Road::Skinned;
    s.spineFrames = 12;
    s.bump = false;
    s.lightmaps = 1;
    s.tags = {"ta", "do", "ab", "pel", "per", "ey", "mo"};
    s.swim = {1.8f, 0.3f, 0.2f, 0.0f, {{0.2f, 0.5f}}, 0.5f};
    s.attributes = [](AttributeFile& f) {
        Common(f, 0.25f, 0.38f, 0.7f, 1);
        f.block.SetFloat(20, 6.0f); // a supple spine
        f.block.SetByte(25, 1); // layered
        f.block.SetByte(26, 1); // lightmapped
        LightPulse(f, 0.4f, 1.0f, 0.2f, 1.0f, 0.05f);
    };
    return s;
}

// lightmaps 1 | 2 | 4 = 7 covers glow bit 2 on both marks and bits 1 and 4 in glowFins.
Species OpalSailfin()
{
    Species s;
    s.number = 8900;
    s.stem = "KQ8900";
    s.name = "Regal Opal Sailfin";
    s.description
        = "The pride of the deep tank: an opal-scaled sailfin whose towering dorsal sail is studded "
          "with glowing amber jewels. Its scales shift from teal to violet as it turns.";
    s.seed = 8900;
    s.length = 30.0f;
    s.top = {{0.0f, 0.05f}, {0.12f, 0.12f}, {0.3f, 0.18f}, {0.5f, 0.17f}, {0.7f, 0.13f}, {0.88f, 0.1f},
        {1.0f, 0.09f}};
    s.bottom = {{0.0f, 0.045f}, {0.12f, 0.11f}, {0.3f, 0.17f}, {0.5f, 0.16f}, {0.7f, 0.12f}, {0.88f, 0.09f},
        {1.0f, 0.085f}};
    s.width = {{0.0f, 0.05f}, {0.15f, 0.09f}, {0.35f, 0.1f}, {0.6f, 0.08f}, {0.85f, 0.05f}, {1.0f, 0.035f}};
    s.noseRound = 0.07f;
    s.mouthY = 0.02f;
    s.eyeS = 0.095f;
    s.eyeH = 0.64f;
    s.eyeSize = 0.045f;
    s.jawS = 0.06f;
    s.pectoralS = 0.26f;
    s.dorsal = {true, 0.28f, 0.78f, 0.42f,
        {{0.0f, 0.45f}, {0.2f, 0.85f}, {0.6f, 1.0f}, {0.9f, 0.85f}, {1.0f, 0.5f}},
        {{0.0f, 0.05f}, {1.0f, 0.3f}}, 16};
    s.anal = {true, 0.6f, 0.78f, 0.14f, {{0.0f, 0.8f}, {0.3f, 1.0f}, {1.0f, 0.6f}},
        {{0.0f, 0.3f}, {1.0f, 0.5f}}, 9};
    s.tail = {TailKind::Rounded, 0.34f, 0.65f, 1.1f};
    s.pectoral
        = {true, 0.25f, 0.35f, 0.15f, 0.05f, 0.5f, 0.3f, {{0.0f, 0.8f}, {0.4f, 1.0f}, {1.0f, 0.6f}}, 8};
    s.pelvic
        = {true, 0.45f, 0.12f, 0.13f, 0.04f, 0.3f, 0.9f, {{0.0f, 0.85f}, {0.3f, 1.0f}, {1.0f, 0.55f}}, 6};
    Looks& l = s.looks;
    l.back = C(0.12f, 0.3f, 0.35f);
    l.flank = C(0.3f, 0.62f, 0.62f);
    l.belly = C(0.78f, 0.86f, 0.84f);
    l.lateral = C(0.7f, 0.5f, 0.95f);
    l.lateralShine = 0.5f;
    l.scaleSize = 0.026f;
    l.scaleContrast = 0.35f;
    l.scaleDepth = 0.9f;
    l.fin = C(0.25f, 0.5f, 0.6f);
    l.finRay = C(0.1f, 0.25f, 0.35f);
    l.finEdge = C(0.95f, 0.6f, 0.15f);
    l.finEdgeWidth = 0.12f;
    l.finSpot = C(1.0f, 0.7f, 0.2f);
    l.finSpots = 18;
    l.finAlphaBase = 0.8f;
    l.finAlphaEdge = 0.5f;
    l.iris = C(0.85f, 0.55f, 0.95f);
    l.gill = C(0.35f, 0.6f, 0.65f);
    // A violet tint and 120 tiny amber spots of radius 0.008, both with glow bit 2.
    l.marks = {Glowing(Tint(C(0.55f, 0.4f, 0.85f), 0.35f, 1.05f, 0.45f, 0.35f, 0.85f), 2),
        Glowing(Spots(C(0.95f, 0.85f, 0.5f), 0.25f, 0.98f, 0.25f, 0.9f, 0.008f, 120), 2)};
    l.glowFins = 1 | 4;

    s.road = Road::Skinned;
    s.spineFrames = 6;
    s.subFrames = {"S03A"};
    s.lightmaps = 1 | 2 | 4;
    s.tags = {"ta", "do", "ab", "py", "pel", "per", "ey", "mo"};
    s.swim = {1.1f, 0.3f, 0.22f, 0.0f, {{0.1f, 0.3f}}, 0.5f};
    s.attributes = [](AttributeFile& f) {
        Common(f, 0.25f, 0.2f, 1.1f, 3);
        f.block.SetByte(25, 1); // layered
        f.block.SetByte(26, 1); // lightmapped
        f.block.SetByte(29, 1); // blurred glow
        LightPulse(f, 0.5f, 1.0f, 0.3f, 1.6f, 0.12f);
    };
    return s;
}

// The only SceneAnimated species; it sets no dorsal or pelvic fin, and its tag list leaves out
// "ta" and "do".
Species GhostKnife()
{
    Species s;
    s.number = 9900;
    s.stem = "KQ9900";
    s.name = "Inkfin Ghost Knife";
    s.description
        = "A blade of living ink with no tail fin to speak of, a white blaze along its snout and two "
          "pale rings near the tip of its tail. It glides on a single long fin that ripples beneath "
          "its belly.";
    s.seed = 9900;
    s.length = 44.0f;
    s.top = {{0.0f, 0.02f}, {0.08f, 0.06f}, {0.25f, 0.1f}, {0.45f, 0.095f}, {0.7f, 0.06f}, {0.9f, 0.025f},
        {1.0f, 0.01f}};
    s.bottom = {{0.0f, 0.02f}, {0.08f, 0.06f}, {0.25f, 0.1f}, {0.45f, 0.1f}, {0.7f, 0.065f}, {0.9f, 0.03f},
        {1.0f, 0.012f}};
    s.width = {{0.0f, 0.03f}, {0.15f, 0.05f}, {0.4f, 0.045f}, {0.7f, 0.03f}, {1.0f, 0.006f}};
    s.noseRound = 0.06f;
    s.mouthY = 0.0f;
    s.sectionTop = 1.5f;
    s.sectionBottom = 1.6f;
    s.eyeS = 0.07f;
    s.eyeH = 0.64f;
    s.eyeSize = 0.018f;
    s.jawS = 0.05f;
    s.pectoralS = 0.16f;
    s.headS = 0.1f;
    // The anal fin runs over s 0.2..0.95 with count 40.
    s.anal = {true, 0.2f, 0.95f, 0.1f, {{0.0f, 0.3f}, {0.1f, 1.0f}, {0.8f, 0.9f}, {1.0f, 0.3f}},
        {{0.0f, 0.0f}, {1.0f, 0.2f}}, 40};
    s.tail = {TailKind::Pointed, 0.05f, 0.5f, 1.0f};
    s.pectoral
        = {true, 0.16f, 0.4f, 0.08f, 0.03f, 0.5f, 0.25f, {{0.0f, 0.8f}, {0.5f, 1.0f}, {1.0f, 0.7f}}, 6};
    Looks& l = s.looks;
    l.back = C(0.03f, 0.03f, 0.05f);
    l.flank = C(0.08f, 0.08f, 0.11f);
    l.belly = C(0.16f, 0.15f, 0.2f);
    l.backLine = 0.78f;
    l.bellyLine = 0.3f;
    l.lateral = C(0.55f, 0.62f, 0.9f);
    l.lateralShine = 0.25f;
    l.scaleSize = 0.016f;
    l.scaleContrast = 0.3f;
    l.scaleDepth = 0.8f;
    l.fin = C(0.1f, 0.1f, 0.14f);
    l.finRay = C(0.32f, 0.32f, 0.4f);
    l.finEdge = C(0.78f, 0.78f, 0.88f, 0.7f);
    l.finEdgeWidth = 0.1f;
    l.finAlphaBase = 0.85f;
    l.finAlphaEdge = 0.45f;
    l.iris = C(0.6f, 0.62f, 0.72f);
    l.gill = C(0.12f, 0.12f, 0.16f);
    l.gillLine = 0.3f;
    // A white snout stripe over s -0.02..0.22 high on the body (0.84..0.97), two white bars at
    // 0.8..0.94 and a violet tint mid-body.
    l.marks = {Stripe(C(0.93f, 0.93f, 0.96f), -0.02f, 0.22f, 0.84f, 0.97f, 0.07f),
        Bars(C(0.93f, 0.93f, 0.96f), 0.8f, 0.94f, 2, 0.018f, -0.2f, 1.3f),
        Tint(C(0.3f, 0.26f, 0.5f), 0.2f, 0.8f, 0.3f, 0.35f, 0.75f)};

    s.road = Road::SceneAnimated;
    s.spineFrames = 8;
    s.tags = {"ab", "pel", "per", "ey"};
    s.swim = {1.2f, 0.3f, 0.15f, 0.0f, {{0.4f, 0.6f}}, 0.4f};
    s.attributes = [](AttributeFile& f) {
        Common(f, 0.2f, 0.15f, 0.8f, 1);
        f.block.SetFloat(120, 1.0f); // keeps a home
    };
    return s;
}

} // namespace

std::vector<Species> ShippedSpecies()
{
    // Each call builds fresh records, so callers may change them freely; the listed order is the
    // order of the returned vector.
    return {EmberBarb(), BubblePuffer(), MoonfinAngel(), SpearPike(), Whiskercat(), GliderRay(),
        LanternTetra(), RingDiscus(), RibbonEel(), OpalSailfin(), GhostKnife()};
}

Species FoodPellet()
{
    // Sets no number, outlines or fins; its callback skips Common and writes floats at offsets 0,
    // 4, 108, 116 and 120 and an int at 124 directly.
    Species s;
    s.stem = "food";
    s.name = "Food pellet";
    s.seed = 77;
    s.length = 3.0f;
    s.looks.flank = C(0.55f, 0.36f, 0.18f);
    s.looks.back = C(0.3f, 0.18f, 0.08f);
    s.looks.belly = C(0.8f, 0.62f, 0.35f);
    s.road = Road::Unskinned;
    s.bump = false;
    s.attributes = [](AttributeFile& f) {
        f.block.SetFloat(0, 0.0f); // no school
        f.block.SetFloat(4, 1.5f); // 1.5 lengths a second: from beside the camera into view in seconds
        f.block.SetFloat(108, 0.9f); // sinks to the floor
        f.block.SetFloat(116, 0.0f); // hunts nothing
        f.block.SetFloat(120, 0.0f);
        f.block.SetInt(124, 1); // no predator takes it for prey
    };
    return s;
}

} // namespace fishgen
