// fishgen OUTDIR: writes every fish of the aquarium into OUTDIR/fish (model packs and catalogue
// files) and the food pellet into OUTDIR/media/food.kmf, the same bytes on every run.
// fishgen --sheet FILE.png [STEM...]: draws every species (or the ones named) from four sides into
// one picture to look at.

#include "tools/fishgen/FishBuilder.h"
#include "tools/fishgen/Pellet.h"
#include "tools/fishgen/Poser.h"
#include "tools/fishgen/Rasteriser.h"
#include "tools/fishgen/Species.h"
#include "tools/fishgen/TexturePainter.h"

#include "tools/fishgen/SpeciesPackage.h"
#include "tools/fishgen/SwimAnimation.h"
#include "tools/scenerygen/WholeFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using namespace fishgen;

// The stream is truncated, and its state is checked after the write, so a file that could not be
// opened or written gives false.
bool WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Four views of every species (the last two mid-stroke: the swim cycle's fins and a wave through
// the spine), and its catalogue icon and picture three times enlarged (the
// picture over a chequer board, to show its transparency); beside the sheet, every texture atlas.
int ContactSheet(const std::string& path, const std::vector<std::string>& only)
{
    std::vector<Species> all;
    for (const Species& species : ShippedSpecies()) {
        if (only.empty() || std::find(only.begin(), only.end(), species.stem) != only.end())
            all.push_back(species);
    }
    // The pellet comes last, and only when no stems are named or "food" is one of them.
    if (only.empty() || std::find(only.begin(), only.end(), "food") != only.end())
        all.push_back(FoodPellet());
    // There are five columns per row: four rendered views, then the catalogue picture and its
    // chequered copy.
    const int cellW = 360, cellH = 200;
    const struct {
        float yaw, pitch;
    } views[] = {{0.0f, 0.0f}, {kPi, 0.12f}, {-0.65f, 0.3f}, {0.0f, 1.35f}};
    Picture sheet(cellW * 5, cellH * static_cast<int>(all.size()), Rgba {0.05f, 0.1f, 0.15f, 1.0f});
    for (size_t i = 0; i < all.size(); ++i) {
        const Species& species = all[i];
        // A species with number 0 is treated as the pellet. It is built and painted by the pellet
        // functions, gets only a diffuse texture, and skips the catalogue column and atlas files.
        const bool pellet = species.number == 0;
        const BuiltFish fish = pellet ? BuildPellet(species) : BuildFish(species);
        FishTextures textures;
        if (pellet)
            textures.diffuse = PaintPellet(species);
        else
            textures = PaintTextures(species);
        const int top = static_cast<int>(i) * cellH;
        const std::vector<AnimSet> sets
            = species.road == Road::Unskinned ? std::vector<AnimSet>() : MakeSwimSets(species, fish);
        const FishModel posed = PosedModel(
            fish.model, sets.empty() ? nullptr : &sets.front(), 0.3f * species.swim.period, 0.1f, fish.chain);
        for (int v = 0; v < 4; ++v) {
            RenderView view;
            view.width = cellW;
            view.height = cellH;
            view.supersample = 3;
            view.yaw = views[v].yaw;
            view.pitch = views[v].pitch;
            const Picture picture
                = RenderFish(v < 2 ? fish.model : posed, species.textured ? &textures.diffuse : nullptr,
                    species.bump ? &textures.normal : nullptr, view);
            sheet.Paste(OverWater(picture, static_cast<unsigned>(i)), v * cellW, top);
        }
        if (pellet)
            continue;
        const Picture catalogue = CataloguePicture(species, fish, textures);
        sheet.Paste(OverWater(catalogue, static_cast<unsigned>(species.number)).Enlarged(3), 4 * cellW + 69,
            top + 10);
        Picture chequer = catalogue.Enlarged(3);
        for (int y = 0; y < chequer.Height(); ++y) {
            for (int x = 0; x < chequer.Width(); ++x) {
                // The squares are 8 pixels on a side and alternate by the parity of x / 8 + y / 8.
                const Rgba board = ((x / 8 + y / 8) & 1) ? Rgba {0.55f, 0.55f, 0.55f, 1.0f}
                                                         : Rgba {0.8f, 0.8f, 0.8f, 1.0f};
                const Rgba& c = chequer.At(x, y);
                // Each catalogue pixel is blended over the board by its own alpha, so the result
                // is opaque and shows where the picture is see-through.
                chequer.At(x, y) = Mix(board, Rgba {c.r, c.g, c.b, 1.0f}, c.a);
            }
        }
        sheet.Paste(chequer, 4 * cellW + 69, top + 106);
        std::printf("%s %s: %zu triangles drawn, %zu in all, %zu vertices, %zu bones\n", species.stem.c_str(),
            species.name.c_str(), DrawnTriangles(fish), fish.model.faces.size(), fish.model.vertices.size(),
            fish.model.bones.size());
        // The path is cut at its last dot and the stem appended, so "out/sheet.png" with stem
        // "koi" gives "out/sheet-koi-d.png". A path with no dot keeps all of its characters.
        const std::string atlas = path.substr(0, path.rfind('.')) + "-" + species.stem;
        WriteBytes(atlas + "-d.png", textures.diffuse.EncodePng());
        WriteBytes(atlas + "-b.png", textures.normal.EncodePng());
        for (int bit = 0; bit < 3; ++bit) {
            // Only lightmaps whose bit is set are written: bit 0 becomes "-L1", bit 2 becomes
            // "-L3".
            if (species.lightmaps & (1 << bit))
                WriteBytes(
                    atlas + "-L" + std::to_string(bit + 1) + ".png", textures.lightmap[bit].EncodePng());
        }
    }
    // The sheet is the only write whose failure changes the exit code.
    if (!WriteBytes(path, sheet.EncodePng())) {
        std::fprintf(stderr, "fishgen: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}

// Makes the target's folder, then writes the file whole.
bool WriteWhole(const std::filesystem::path& path, const std::string& bytes, std::string* error)
{
    std::error_code ec;
    // The error code is ignored here; if the folder is missing, scenery::WriteWhole fails and
    // reports the error itself.
    std::filesystem::create_directories(path.parent_path(), ec);
    return scenery::WriteWhole(path, bytes, error);
}

int Generate(const std::filesystem::path& folder)
{
    // Refuse a folder that cannot take the output before spending time on it.
    for (const char* sub : {"fish", "media"}) {
        std::error_code ec;
        std::filesystem::create_directories(folder / sub, ec);
        // The check is on the result rather than on the error code, so a folder that already
        // existed passes.
        if (!std::filesystem::is_directory(folder / sub, ec)) {
            std::fprintf(stderr, "fishgen: cannot make the folder %s\n", (folder / sub).string().c_str());
            return 1;
        }
    }
    // Every species (and the pellet) is made on its own; spread them over a few threads, then
    // write nothing unless all of them were made.
    std::vector<std::function<bool(std::vector<OutputFile>*, std::string*)>> jobs;
    for (const Species& species : ShippedSpecies())
        jobs.push_back([species](std::vector<OutputFile>* files, std::string* error) {
            return MakeSpeciesFiles(species, files, error);
        });
    jobs.push_back([](std::vector<OutputFile>* files, std::string* error) {
        return MakeFoodFiles(FoodPellet(), files, error);
    });
    std::vector<std::vector<OutputFile>> outputs(jobs.size());
    std::vector<std::string> errors(jobs.size());
    std::vector<char> done(jobs.size(), 0);
    // hardware_concurrency may return 0, so std::max keeps at least one worker, and std::min caps
    // the count at 4.
    const unsigned workers = std::max(1U, std::min(4U, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            // Worker w takes jobs w, w + workers, and so on. With 4 workers and 10 jobs, worker 1
            // runs jobs 1, 5 and 9. Each job writes only its own slots, and done is vector<char>
            // rather than vector<bool>, so neighbouring flags are separate memory locations and
            // need no lock.
            for (size_t i = w; i < jobs.size(); i += workers)
                done[i] = jobs[i](&outputs[i], &errors[i]) ? 1 : 0;
        });
    }
    for (std::thread& t : threads)
        t.join();
    // The first failed job in list order is reported, and no file has been written yet.
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (!done[i]) {
            std::fprintf(stderr, "fishgen: %s\n", errors[i].c_str());
            return 1;
        }
    }
    // Files are written in job order. A failed write stops at once and leaves the files already
    // written.
    for (const std::vector<OutputFile>& files : outputs) {
        for (const OutputFile& file : files) {
            std::string error;
            if (!WriteWhole(folder / file.path, file.bytes, &error)) {
                std::fprintf(stderr, "fishgen: %s\n", error.c_str());
                return 1;
            }
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Every argument after the file name is taken as a species stem to draw.
    if (argc >= 3 && std::strcmp(argv[1], "--sheet") == 0)
        return ContactSheet(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    // Exactly one argument is required, and it must be non-empty and not start with '-', so an
    // unknown option is not taken for a folder.
    if (argc == 2 && argv[1][0] != '\0' && argv[1][0] != '-')
        return Generate(argv[1]);
    std::fprintf(stderr, "usage: fishgen OUTDIR | fishgen --sheet FILE.png [STEM...]\n");
    // Misuse exits with 2, while generation and write failures exit with 1.
    return 2;
}
