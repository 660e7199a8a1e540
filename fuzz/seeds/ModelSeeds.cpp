/*
 * Builds the seed files for the fish model harnesses with the fish generator, passing each one to
 * the caller's put callback. A small skinned box is written as a scene twice, once plain and once
 * with the extras from AllExtras. The food pellet's pack and the packs of three chosen shipped
 * species are opened again with ResourcePack so that single entries can be taken out by name.
 * Model packages are formed by joining entries with a zero byte between them. A generator failure
 * prints a message to standard error and returns false; write failures are left to put.
 */
#include "fuzz/seeds/ModelSeeds.h"

#include "engine/io/DataStream.h"
#include "engine/io/ResourcePack.h"
#include "tools/fishgen/AnimFile.h"
#include "tools/fishgen/FishBuilder.h"
#include "tools/fishgen/SceneWriter.h"
#include "tools/fishgen/Species.h"
#include "tools/fishgen/SpeciesPackage.h"
#include "tools/fishgen/SwimAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace fuzzseeds {
namespace {

using namespace fishgen;

// A box along -z in four segments on the spine frames S01..S04 under Scene_Root: a ring of four
// vertices at each of five depths, each ring moved by the frame at its depth (the inner rings
// shared half and half with the frame before).
FishModel SmallModel(const std::string& stem)
{
    FishModel model;
    model.stem = stem;
    // Scene_Root has parent -1. Frame S0i has parent i-1, so S01 sits at the root's origin and
    // each later frame lies one unit further down -z. That matches the one-unit spacing of the
    // rings.
    model.frames.push_back({"Scene_Root", -1, Vec3()});
    for (int i = 1; i <= 4; ++i)
        model.frames.push_back({"S0" + std::to_string(i), i - 1, Vec3(0, 0, i == 1 ? 0.0f : -1.0f)});
    // Bone slot k names frame k+1, so vertex bone 0 is S01 and bone 3 is S04.
    model.bones = {1, 2, 3, 4};
    const float corners[4][2] = {{-0.2f, -0.3f}, {0.2f, -0.3f}, {0.2f, 0.3f}, {-0.2f, 0.3f}};
    for (int ring = 0; ring < 5; ++ring) {
        for (int c = 0; c < 4; ++c) {
            Vertex v;
            // Ring r lies at z = -r, so the five rings run from z 0 to z -4.
            v.position = Vec3(corners[c][0], corners[c][1], -static_cast<float>(ring));
            // The normal is the corner direction in the xy plane. Every corner has length
            // sqrt(0.04 + 0.09), about 0.361, so corner (-0.2, -0.3) gets about (-0.555, -0.832,
            // 0).
            const float length = std::sqrt(corners[c][0] * corners[c][0] + corners[c][1] * corners[c][1]);
            v.normal = Vec3(corners[c][0] / length, corners[c][1] / length, 0);
            v.u = c / 3.0f;
            v.v = ring / 4.0f;
            // Ring 0 binds to bone 0 and ring 4 to bone 3. Rings 1 to 3 split half and half
            // between bone ring and bone ring-1; for example, ring 2 is half S03 and half S02.
            v.bone[0] = std::min(ring, 3);
            if (ring > 0 && ring < 4) {
                v.bone[1] = ring - 1;
                v.weight[0] = v.weight[1] = 0.5f;
            }
            model.vertices.push_back(v);
        }
    }
    for (uint32_t ring = 0; ring < 4; ++ring) {
        for (uint32_t c = 0; c < 4; ++c) {
            // The corner after c = 3 wraps to the ring's first corner. Each side quad between a
            // ring and the next becomes two triangles, and the first two sides use material 0
            // (body), the others material 1. That gives 4 × 4 × 2 = 32 faces.
            const uint32_t a = ring * 4 + c, b = ring * 4 + (c + 1) % 4;
            model.faces.push_back({a, b, b + 4, c < 2 ? 0 : 1});
            model.faces.push_back({a, b + 4, a + 4, c < 2 ? 0 : 1});
        }
    }
    Material body;
    body.texture = stem + "-d.tga";
    Material fin;
    fin.a = 0.5f;
    model.materials = {body, fin};
    return model;
}

AnimKey Key(uint32_t time, float turn)
{
    AnimKey key;
    key.time = time;
    // Index 1 holds the sine and index 3 the cosine of half the turn, the unit-quaternion form for
    // a turn about one axis. The other components keep their AnimKey defaults.
    key.rotation[1] = std::sin(turn / 2);
    key.rotation[3] = std::cos(turn / 2);
    // This is the same -1 z offset that S02 to S04 have from their parents.
    key.position[2] = -1.0f;
    return key;
}

AnimSet SwimSet(const std::string& name)
{
    AnimSet set;
    set.name = name;
    // Tracks cover S02 to S04 only, each with five keys at 0, 1200, ..., 4800. Each turn is at
    // most 0.3 in size, with its phase shifted by the frame number.
    for (int frame = 2; frame <= 4; ++frame) {
        AnimTrack track;
        track.frame = "S0" + std::to_string(frame);
        for (uint32_t step = 0; step <= 4; ++step)
            track.keys.push_back(Key(step * 1200, 0.3f * std::sin(step * 1.5708f + frame)));
        set.tracks.push_back(track);
    }
    return set;
}

// Every key form in the scene, a block of two sets beside it, a second frame and a loose mesh.
SceneExtras AllExtras()
{
    SceneExtras extras;
    XAnimSet inScene;
    inScene.name = "Swim";
    const XKeyForm forms[] = {XKeyForm::Separate, XKeyForm::Matrix, XKeyForm::Srt};
    const AnimSet swim = SwimSet("Swim");
    for (size_t i = 0; i < swim.tracks.size(); ++i)
        inScene.tracks.push_back({swim.tracks[i], forms[i % 3]});
    extras.animationSets.push_back(inScene);
    extras.blocks.push_back({"Block", {SwimSet("A"), SwimSet("B")}});
    extras.secondFrame = "Fin";
    extras.secondFrameTranslation = Vec3(0.5f, 0, -1);
    extras.looseMesh = true;
    return extras;
}

// A block's sets as the data a BinaryAnimationBlock object locks: the word count, then the words.
std::string LockedBlock(const std::vector<AnimSet>& sets)
{
    // The word count truncates any trailing partial word and is written low byte first; a 40-byte
    // stream gives 0A 00 00 00.
    const std::vector<uint8_t> stream = EncodeAnimStream(sets);
    const uint32_t words = static_cast<uint32_t>(stream.size() / 4);
    std::string locked;
    for (int i = 0; i < 4; ++i)
        locked.push_back(static_cast<char>(words >> (8 * i)));
    return locked + std::string(stream.begin(), stream.end());
}

// The entries of a pack the generator made, by name.
std::map<std::string, std::string> Entries(const std::string& packBytes)
{
    std::map<std::string, std::string> entries;
    DataBlock block;
    // The block borrows packBytes without copying. The inner scope ends the pack's life while the
    // block still points at those bytes.
    block.data = reinterpret_cast<uint8_t*>(const_cast<char*>(packBytes.data()));
    block.size = static_cast<int32_t>(packBytes.size());
    {
        ResourcePack pack;
        if (pack.Open(nullptr, DataStream::ModeMemory, &block)) {
            // Entry indices run from 1 to Count. Each entry is copied into a string so that it
            // outlives the pack.
            for (int i = 1; i <= pack.Count(); ++i) {
                const std::string name = pack.EntryName(i);
                if (const DataBlock* entry = pack.ReadEntry(name.c_str()))
                    entries[name]
                        = std::string(reinterpret_cast<const char*>(entry->data), size_t(entry->size));
            }
        }
    }
    block.data = nullptr; // the bytes are the caller's
    return entries;
}

} // namespace

bool WriteModelSeeds(const std::filesystem::path& out, const PutFile& put)
{
    const std::string small = WriteScene(SmallModel("KQ7"));
    const std::string smallAll = WriteScene(SmallModel("KQ7"), AllExtras());

    std::vector<OutputFile> files;
    std::string error;
    const Species pellet = FoodPellet();
    if (!MakeFoodFiles(pellet, &files, &error)) {
        std::fprintf(stderr, "fuzzseeds: %s\n", error.c_str());
        return false;
    }
    // The last file written is taken to be the food pack. Looking up a missing name with
    // operator[] yields an empty string, so put then writes an empty file.
    std::map<std::string, std::string> food = Entries(files.back().bytes);

    // All three X reader harnesses get the same three scenes.
    for (const char* folder : {"XFile", "XMesh", "XScene"}) {
        put(out / folder, "small.x", small);
        put(out / folder, "small-with-animation.x", smallAll);
        put(out / folder, "food.x", food["food.x"]);
    }
    put(out / "FishAttributes", "food.att", food["food.att"]);
    put(out / "ModelPackage", "food", food["food.x"] + '\0' + food["food.att"]);
    put(out / "AnimationBlock", "two-sets", LockedBlock({SwimSet("A"), SwimSet("B")}));

    // Species whose side files differ: the most attribute records, the smallest animation entry,
    // and two timing forms.
    for (const Species& species : ShippedSpecies()) {
        // Only these three stems are written; every other shipped species is skipped.
        if (species.stem != "KQ1100" && species.stem != "KQ1900" && species.stem != "KQ4600")
            continue;
        // The files are cleared first so that front() is this species' own pack.
        files.clear();
        if (!MakeSpeciesFiles(species, &files, &error)) {
            std::fprintf(stderr, "fuzzseeds: %s\n", error.c_str());
            return false;
        }
        std::map<std::string, std::string> entries = Entries(files.front().bytes);
        const std::string& stem = species.stem;
        put(out / "FishAttributes", stem + ".att", entries[stem + ".att"]);
        put(out / "TimingFile", stem + ".time", entries[stem + ".time"]);
        if (stem == "KQ4600") {
            put(out / "XFile", stem + ".anim", entries[stem + ".anim"]);
            // The small scene is followed by KQ4600's attribute, animation and timing entries,
            // each preceded by a zero byte.
            put(out / "ModelPackage", "small-" + stem,
                small + '\0' + entries[stem + ".att"] + '\0' + entries[stem + ".anim"] + '\0'
                    + entries[stem + ".time"]);
            const BuiltFish fish = BuildFish(species);
            put(out / "AnimationBlock", stem, LockedBlock(MakeAnimBlocks(species, fish).front().sets));
        }
    }
    return true;
}

} // namespace fuzzseeds
