// scenerygen OUTDIR: writes every scenery texture of the aquarium into OUTDIR, the same bytes on
// every run. The install-folder build packs them into the media packs.

#include "tools/scenerygen/SceneryTextures.h"
#include "tools/scenerygen/WholeFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The encoder is deferred, so each texture is generated inside the worker thread that runs it, not
// when the list is built.
struct Output {
    std::string name;
    std::function<std::string()> encode;
};

std::vector<Output> Outputs()
{
    using namespace scenery;
    constexpr int kCausticFrames = 32;
    // Sand, rocks and surface are 512 square, the distortion map and caustic frames 256, and
    // bubble frames 64; the list holds 7 + 32 = 39 outputs.
    std::vector<Output> outputs = {
        {"sand.dds", [] { return MakeSand(512).EncodeDds(); }},
        {"rock01.dds", [] { return MakeRock(1, 512).EncodeDds(); }},
        {"rock02.dds", [] { return MakeRock(2, 512).EncodeDds(); }},
        {"rock03.dds", [] { return MakeRock(3, 512).EncodeDds(); }},
        {"WaterSurface.tga", [] { return MakeWaterSurface(512).EncodeTga(); }},
        {"WaterDudv.tga", [] { return MakeWaterDudv(256).EncodeTga(); }},
        {"SB.dds", [] { return MakeBubbleStrip(64).EncodeDds(); }},
    };
    for (int frame = 0; frame < kCausticFrames; ++frame) {
        char name[32];
        // Produces Waterfog00 to Waterfog31. The array is turned into the Output's string as the
        // entry is built, so the buffer can be reused next time round; the lambda captures frame
        // by value.
        std::snprintf(name, sizeof name, "Waterfog%02d.tga", frame);
        outputs.push_back(
            {name, [frame] { return MakeCausticFrame(frame, kCausticFrames, 256).EncodeTga(); }});
    }
    return outputs;
}

} // namespace

int main(int argc, char** argv)
{
    // Exit code 2 means wrong usage; every other failure returns 1.
    if (argc != 2 || argv[1][0] == '\0') {
        std::fprintf(stderr, "usage: scenerygen OUTDIR\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    // The error code is ignored because the is_directory test below decides, so a folder that
    // already exists passes.
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "scenerygen: cannot make the folder %s\n", folder.string().c_str());
        return 1;
    }

    // The textures are independent: spread them over a few threads, each taking every n-th one.
    const std::vector<Output> outputs = Outputs();
    // hardware_concurrency may report 0, so the count is clamped to 1..4; for example, 8 cores
    // give 4 workers.
    const unsigned workers = std::max(1U, std::min(4U, std::thread::hardware_concurrency()));
    // One slot per output, filled only by the thread that owns that index, so the threads never
    // write the same string.
    std::vector<std::string> errors(outputs.size());
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            // Worker w takes indices w, w + workers and so on; with 4 workers, worker 1 handles 1,
            // 5, 9 and onward.
            for (size_t i = w; i < outputs.size(); i += workers)
                scenery::WriteWhole(folder / outputs[i].name, outputs[i].encode(), &errors[i]);
        });
    }
    for (std::thread& t : threads)
        t.join();

    int status = 0;
    // Reports every failure rather than stopping at the first, and returns 1 if there was any.
    for (const std::string& error : errors) {
        if (!error.empty()) {
            std::fprintf(stderr, "scenerygen: %s\n", error.c_str());
            status = 1;
        }
    }
    return status;
}
