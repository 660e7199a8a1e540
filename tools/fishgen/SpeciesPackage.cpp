#include "tools/fishgen/SpeciesPackage.h"

#include "fishmodel/ConfigXml.h"
#include "tools/fishgen/AnimFile.h"
#include "tools/fishgen/AttributeFile.h"
#include "tools/fishgen/FishBuilder.h"
#include "tools/fishgen/Pellet.h"
#include "tools/fishgen/Rasteriser.h"
#include "tools/fishgen/SceneWriter.h"
#include "tools/fishgen/SwimAnimation.h"
#include "tools/fishgen/TexturePainter.h"
#include "tools/packtool/PackWriter.h"

#include <map>
#include <sstream>

namespace fishgen {

namespace {

constexpr int kIconWidth = 74;
constexpr int kIconHeight = 28;

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The species caption draws the description from 15% of the screen's width without wrapping it, so
// the file holds it in lines short enough for the caption's font on small screens too.
constexpr size_t kDescriptionLine = 56;

std::string InLines(const std::string& text)
{
    std::string out, line;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        if (!line.empty() && line.size() + 1 + word.size() > kDescriptionLine) {
            out += line + "\r\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return out + line;
}

float ModelLength(const FishModel& model)
{
    float low = 1e30f, high = -1e30f;
    for (const Vertex& v : model.vertices) {
        low = std::min(low, v.position.z);
        high = std::max(high, v.position.z);
    }
    return high > low ? high - low : 1.0f;
}

// The part controllers of ".att", each fitted to the bounds of its part's vertices.
void AddControllers(const Species& species, const BuiltFish& fish, AttributeFile* file)
{
    std::map<std::string, std::string> controls = species.controls;
    for (const char* pectoral : {"pel", "per"}) {
        if (!controls.count(pectoral))
            controls[pectoral] = "hinge";
    }
    if (!controls.count("py"))
        controls["py"] = "wave";
    for (const auto& [part, kind] : controls) {
        Vec3 low, high;
        const bool tagged = fish.PartBounds(part == "mo" ? "mo1" : part, &low, &high);
        if (kind == "default" || (!tagged && kind != "none"))
            continue;
        SubDeformer d;
        d.part = part;
        if (kind == "hinge" || kind == "hinge1") {
            // A pectoral fin rows about the upright through its root; a tail fin sweeps about the
            // upright through the tail root.
            const bool tail = part == "ta";
            const float side = part == "per" ? -1.0f : 1.0f;
            const float sweep = tail ? 0.3f : 0.35f;
            HingeControl& h = d.hinge;
            h.extended = kind == "hinge1";
            h.waveNumber = tail ? 1.0f : 0.5f;
            h.speed = tail ? 1.0f : 0.8f; // the short form's frequency
            h.upFrom = -sweep * side;
            h.upTo = sweep * side;
            h.downFrom = -0.6f * sweep * side;
            h.downTo = 0.6f * sweep * side;
            h.hingeAxis = 1;
            h.min = low;
            h.max = high;
            h.hingePoint = tail ? fish.tailRoot : fish.pectoralRoot[part == "pel" ? 0 : 1];
            h.frequency = tail ? 1.0f / species.swim.period : 0.8f;
            d.child = SubDeformer::Child::Hinge;
        } else if (kind == "wave") {
            // A fin hanging back and down: the wave runs along it and grows towards its tip. The
            // pelvic fins may splay out sideways, their roots' far faces lower than their tips:
            // the box ends at the roots, so nothing at or above them moves.
            if (part == "py")
                high.y = std::max(low.y + 0.001f, std::min(high.y, fish.pelvicTop));
            BoxWaveControl& w = d.boxWave;
            w.mainAxis = 2;
            w.falloffAxis = 1;
            w.waveSizeAxis = 0;
            w.falloffRatio = -1.0f;
            w.min = low;
            w.max = high;
            w.mainLength = std::max(high.z - low.z, 0.01f);
            w.waveSize = 0.06f * species.length;
            w.speed = 5.0f;
            w.freq = 1.5f;
            d.child = SubDeformer::Child::BoxWave;
        } else if (kind == "morph") {
            d.morph.freq = 0.4f;
            d.morph.stopPoint = 2; // the mouth holds open for a moment
            d.morph.stopTime = 0.6f;
            d.morph.flags[1] = 1; // open and close again
            d.child = SubDeformer::Child::Morph;
        } else if (kind == "fishtype") {
            d.fishTypeCount = 1;
            d.child = SubDeformer::Child::FishType;
        }
        file->deformers.push_back(d);
    }
}

// The block every species starts from; the species' own function changes what sets it apart.
AttributeFile BaseAttributes(const Species& species, const BuiltFish& fish)
{
    AttributeFile file;
    AttBlock& b = file.block;
    b.SetFloat(0, 1.0f); // school power
    b.SetFloat(4, 0.25f); // normal speed
    b.SetFloat(8, 3.0f); // top speed
    b.SetFloat(12, 0.2f); // wave size
    b.SetFloat(16, 1.0f); // wave frequency
    b.SetFloat(20, 10.0f); // elasticity
    b.SetFloat(56, 1.0f);
    b.SetFloat(60, fish.headRatio);
    b.SetFloat(64, 0.1f); // drag
    b.SetInt(68, 1); // group size
    b.SetFloat(76, 1.0f); // box factor
    b.SetFloat(80, 1.0f);
    b.SetFloat(84, 1.0f);
    b.SetFloat(88, 0.6f); // pitch limit
    const float length = ModelLength(fish.model);
    b.SetFloat(92, fish.mouth.x / length);
    b.SetFloat(96, fish.mouth.y / length);
    b.SetFloat(100, fish.mouth.z / length);
    b.SetFloat(112, 0.5f); // stroke rate
    b.SetFloat(136, 1.0f); // wave scale
    if (species.attributes)
        species.attributes(file);
    if (species.number != 0)
        AddControllers(species, fish, &file);
    return file;
}

// Entry forms and the directory form come from the seed, so that every chunk form is read
// somewhere in the install folder: plain blocks, raw packed chunks, deflated chunks.
std::vector<packtool::PackInput> Forms(uint64_t seed, std::vector<packtool::PackInput> entries)
{
    const packtool::EntryForm forms[]
        = {packtool::EntryForm::Deflated, packtool::EntryForm::Plain, packtool::EntryForm::RawPacked};
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].form = forms[(seed / 100 + i) % 3];
    return entries;
}

bool Pack(const std::string& header, uint64_t seed, const std::vector<packtool::PackInput>& entries,
    std::string* bytes, std::string* error)
{
    std::vector<uint8_t> pack;
    const bool deflateDirectory = (seed / 100) % 2 == 1;
    if (!packtool::BuildPack(header, Forms(seed, entries), deflateDirectory, &pack, error)) {
        *error = header + ": " + *error;
        return false;
    }
    bytes->assign(pack.begin(), pack.end());
    return true;
}

std::string TimingFile(const Species& species, double period)
{
    ConfigXml config;
    for (const auto& [start, end] : species.swim.pushes) {
        config.GetIntervals().push_back({static_cast<float>(start * period), static_cast<float>(end * period),
            species.swim.pushStrength});
    }
    std::ostringstream out;
    config.Save(out);
    return out.str();
}

} // namespace

Picture CataloguePicture(const Species& species, const BuiltFish& fish, const FishTextures& textures)
{
    RenderView view;
    view.width = kIconWidth;
    view.height = kIconHeight;
    view.supersample = 4;
    view.margin = 0.04f;
    view.pitch = species.iconPitch;
    return RenderFish(fish.model, species.textured ? &textures.diffuse : nullptr,
        species.bump ? &textures.normal : nullptr, view);
}

bool MakeSpeciesFiles(const Species& species, std::vector<OutputFile>* files, std::string* error)
{
    const BuiltFish fish = BuildFish(species);
    const FishTextures textures = PaintTextures(species);
    const std::string& stem = species.stem;

    std::vector<packtool::PackInput> entries;
    std::vector<AnimSet> sets;
    if (species.road == Road::SceneAnimated) {
        const SceneExtras extras = MakeSceneAnimation(species, fish);
        entries.push_back({stem + ".x", Bytes(WriteScene(fish.model, extras))});
        sets = MakeSwimSets(species, fish);
    } else {
        entries.push_back({stem + ".x", Bytes(WriteScene(fish.model))});
    }
    entries.push_back({stem + ".att", Bytes(WriteAttributeFile(BaseAttributes(species, fish)))});
    if (species.road == Road::Skinned) {
        const std::vector<AnimBlock> blocks = MakeAnimBlocks(species, fish);
        entries.push_back({stem + ".anim", Bytes(WriteAnimFile(blocks))});
        for (const AnimBlock& block : blocks)
            sets.push_back(block.sets.front());
    }
    // Speed windows only where there is a swim cycle to measure them by.
    const double period = SwimPeriod(sets);
    if (period > 0.0 && !species.swim.pushes.empty())
        entries.push_back({stem + ".time", Bytes(TimingFile(species, period))});
    if (species.textured) {
        entries.push_back({stem + "-d.tga", Bytes(textures.diffuse.EncodeTga())});
        if (species.bump)
            entries.push_back({stem + "-b.dds", Bytes(textures.normal.EncodeDds())});
        for (int bit = 0; bit < 3; ++bit) {
            if (species.lightmaps & (1 << bit))
                entries.push_back({stem + "-L" + std::to_string(bit + 1) + ".tga",
                    Bytes(textures.lightmap[bit].EncodeTga())});
        }
    }
    std::string pack;
    if (!Pack(stem, species.seed, entries, &pack, error))
        return false;
    files->push_back({"fish/" + stem + ".kmf", pack});

    // The catalogue: the picture over water (icon) and over nothing (picture).
    const Picture side = CataloguePicture(species, fish, textures);
    files->push_back(
        {"fish/" + stem + ".bmp", OverWater(side, static_cast<unsigned>(species.number)).EncodeBmp()});
    files->push_back({"fish/" + stem + ".tga", side.EncodeTga()});
    files->push_back({"fish/" + stem + ".txt", species.name});
    files->push_back({"fish/" + stem + ".bok", InLines(species.description)});
    return true;
}

bool MakeFoodFiles(const Species& pellet, std::vector<OutputFile>* files, std::string* error)
{
    const BuiltFish food = BuildPellet(pellet);
    std::vector<packtool::PackInput> entries;
    entries.push_back({pellet.stem + ".x", Bytes(WriteScene(food.model))});
    entries.push_back({pellet.stem + ".att", Bytes(WriteAttributeFile(BaseAttributes(pellet, food)))});
    entries.push_back({pellet.stem + "-d.tga", Bytes(PaintPellet(pellet).EncodeTga())});
    std::string pack;
    if (!Pack(pellet.stem, pellet.seed, entries, &pack, error))
        return false;
    files->push_back({"media/" + pellet.stem + ".kmf", pack});
    return true;
}

} // namespace fishgen
