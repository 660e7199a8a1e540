// fuzzseeds OUTDIR SHADERDIR LANGUAGEDIR: the seed inputs of every harness of fuzz/, one folder per
// harness below OUTDIR, made with the project's own generators and code: the scenery pictures in
// every file form the readers take, packs from the pack builder, streams from the pack builder's
// compressor, region caches, settings records and playlists saved by the program's own code, the
// store's own text, fish model files from the fish generator, and the shipped effect files and
// text tables. Small on purpose: libFuzzer sizes its inputs by them.

#include "fuzz/seeds/ModelSeeds.h"
#include "fuzz/seeds/PictureFiles.h"
#include "platform/win32/HostPath.h"
#include "platform/win32/registry/RegistryStore.h"
#include "services/UserSetRecord.h"
#include "tools/packtool/PackWriter.h"
#include "tools/scenerygen/SceneryTextures.h"
#include "ui/app/Playlist.h"
#include "ui/toolkit/DibBlock.h"
#include "ui/toolkit/DibImage.h"
#include "ui/toolkit/RegionBuilder.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool g_failed = false;

void Put(const fs::path& folder, const std::string& name, const std::string& bytes)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "fuzzseeds: cannot write %s\n", (folder / name).string().c_str());
        g_failed = true;
    }
}

std::string Text(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A part of a picture: width x height from its top-left corner.
scenery::Image Crop(const scenery::Image& image, int width, int height)
{
    scenery::Image out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = image.Pixel(x, y);
            out.Set(x, y, {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f});
        }
    return out;
}

// Raw DEFLATE as zlib writes it at a level and strategy, behind the declared size the inflater
// harness reads first.
std::string DeflateInput(const std::string& data, int level, int strategy)
{
    z_stream z;
    std::memset(&z, 0, sizeof(z));
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[size_t(i)] = char(data.size() >> (8 * i));
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 9, strategy) != Z_OK) {
        g_failed = true;
        return out;
    }
    std::string packed(deflateBound(&z, uLong(data.size())) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(&packed[0]);
    z.avail_out = uInt(packed.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        g_failed = true;
    packed.resize(z.total_out);
    deflateEnd(&z);
    return out + packed;
}

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A 24-bit mask of the picture: the key colour where it is less opaque than on average.
bool MaskOf(const scenery::Image& image, DibImage* mask)
{
    if (!mask->Create(image.width(), image.height(), 24))
        return false;
    int total = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            total += image.Pixel(x, y)[3];
    const int mean = total / (image.width() * image.height());
    DibLock lock(mask->Block());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const uint8_t* p = image.Pixel(x, y);
            uint8_t* q = lock.RowFromTop(y) + x * 3;
            const bool key = p[3] < mean;
            q[0] = key ? 255 : p[2];
            q[1] = key ? 0 : p[1];
            q[2] = key ? 255 : p[0];
        }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: fuzzseeds OUTDIR SHADERDIR LANGUAGEDIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path shaders = argv[2];
    const fs::path language = argv[3];

    const scenery::Image sand = scenery::MakeSand(8);
    const scenery::Image caustic = scenery::MakeCausticFrame(3, 32, 16);
    const scenery::Image bubbles = scenery::MakeBubbleStrip(8);
    const scenery::Image odd = Crop(scenery::MakeRock(2, 8), 5, 3);

    // Texture pictures: every file form the texture loader reads.
    const fs::path images = out / "ImageReader";
    Put(images, "sand.dds", sand.EncodeDds());
    Put(images, "odd.dds", odd.EncodeDds());
    Put(images, "caustic.tga", caustic.EncodeTga());
    Put(images, "odd.tga", odd.EncodeTga());
    Put(images, "sand-rle24.tga", fuzzseeds::EncodeRleTga(sand, 24));
    Put(images, "caustic-rle32.tga", fuzzseeds::EncodeRleTga(caustic, 32));
    for (int bits : {8, 24, 32})
        Put(images, "odd-" + std::to_string(bits) + ".bmp", fuzzseeds::EncodeBmp(odd, bits));
    Put(images, "sand-top-down.bmp", fuzzseeds::EncodeBmp(sand, 24, true));
    for (const char* fourCC : {"DXT1", "DXT3", "DXT5"})
        Put(images, std::string("bubbles-") + fourCC + ".dds", fuzzseeds::EncodeDxtDds(bubbles, fourCC));
    Put(images, "odd-DXT1.dds", fuzzseeds::EncodeDxtDds(odd, "DXT1"));
    const struct {
        const char* name;
        int colourType;
        bool deep;
        int filter;
    } pngs[] = {{"rgba", 6, false, 0}, {"rgb-sub", 2, false, 1}, {"grey-up", 0, false, 2},
        {"palette-average", 3, false, 3}, {"rgba16-paeth", 6, true, 4}, {"rgb16", 2, true, 0}};
    for (const auto& png : pngs)
        Put(images, std::string("odd-") + png.name + ".png",
            fuzzseeds::EncodePng(png.colourType == 3 ? caustic : odd, png.colourType, png.deep, png.filter));

    // The GUI's pictures: the BMP depths and the one TGA form it reads.
    const fs::path dibs = out / "DibImage";
    for (int bits : {8, 24, 32})
        Put(dibs, "odd-" + std::to_string(bits) + ".bmp", fuzzseeds::EncodeBmp(odd, bits));
    Put(dibs, "sand-top-down.bmp", fuzzseeds::EncodeBmp(sand, 24, true));
    Put(dibs, "caustic.tga", caustic.EncodeTga());

    // Packs as the pack builder writes them: stored, deflated and plain entries, an empty one,
    // with the directory stored or deflated.
    std::vector<packtool::PackInput> entries = {
        {"sand.dds", Bytes(sand.EncodeDds()), packtool::EntryForm::Deflated},
        {"Waterfog03.tga", Bytes(caustic.EncodeTga()), packtool::EntryForm::RawPacked},
        {"Note.txt", Bytes("Brinewave Tidemere\n"), packtool::EntryForm::Plain},
        {"Empty", {}, packtool::EntryForm::Deflated},
    };
    const fs::path packs = out / "ResourcePack";
    for (bool deflateDirectory : {false, true}) {
        std::vector<uint8_t> pack;
        std::string error;
        if (!packtool::BuildPack(deflateDirectory ? "media" : "", entries, deflateDirectory, &pack, &error)) {
            std::fprintf(stderr, "fuzzseeds: %s\n", error.c_str());
            return 1;
        }
        Put(packs, deflateDirectory ? "media-deflated-directory.kmf" : "stored-directory.kmf", Text(pack));
    }

    // DEFLATE streams of every block form zlib writes.
    const fs::path streams = out / "Inflater";
    const struct {
        const char* name;
        int level;
        int strategy;
    } forms[] = {{"best", 9, Z_DEFAULT_STRATEGY}, {"fixed", 6, Z_FIXED}, {"stored", 0, Z_DEFAULT_STRATEGY},
        {"runs", 6, Z_RLE}, {"huffman", 6, Z_HUFFMAN_ONLY}};
    const std::pair<const char*, std::string> payloads[] = {{"sand.dds", sand.EncodeDds()},
        {"caustic.tga", caustic.EncodeTga()}, {"WaterFog_0.fxo", ReadWhole(shaders / "WaterFog_0.fxo")}};
    for (const auto& payload : payloads)
        for (const auto& form : forms)
            Put(streams, std::string(payload.first) + "." + form.name,
                DeflateInput(payload.second, form.level, form.strategy));

    // Effect files: the shipped ones.
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(shaders, ec))
        Put(out / "EffectParser", entry.path().filename().string(), ReadWhole(entry.path()));
    if (ec) {
        std::fprintf(stderr, "fuzzseeds: cannot list %s\n", shaders.string().c_str());
        return 1;
    }

    // Region caches saved by the program's own code from masks.
    const fs::path regions = out / "RegionCache";
    fs::create_directories(regions, ec);
    const std::pair<const char*, const scenery::Image*> masks[]
        = {{"bubbles.rgn", &bubbles}, {"caustic.rgn", &caustic}};
    for (const auto& mask : masks) {
        DibImage picture;
        RegionBuilder builder;
        if (!MaskOf(*mask.second, &picture) || !builder.FromMask(picture, RGB(255, 0, 255))
            || !builder.SaveCache(platform::WindowsPath((regions / mask.first).string()).c_str())) {
            std::fprintf(stderr, "fuzzseeds: cannot save the region cache %s\n", mask.first);
            g_failed = true;
        }
    }

    // Settings records saved by the program: the defaults, and one changed as the panels change it.
    const fs::path settings = out / "UserSetRecord";
    fs::create_directories(settings, ec);
    UserSetSources sources;
    sources.screenSize = [](int* width, int* height) {
        *width = 1920;
        *height = 1080;
    };
    sources.tankIds = [](int32_t ids[24]) {
        for (int i = 0; i < 24; ++i)
            ids[i] = i < 6 ? 1101 + i : 0;
    };
    SetUserSetSources(sources);
    UserSetRecord record;
    record.Reset();
    bool saved = record.Save(platform::WindowsPath((settings / "defaults").string()).c_str());
    record.flags1 |= UserSetRecord::kFlagSwitchFishAfterInterval | UserSetRecord::kFlagHideSystemCursor;
    record.followInterval = 90;
    record.volume = 35;
    record.playlistIndex = 2;
    record.light.durationSelector = 120;
    record.light.intensityPercent = 80;
    record.light.mainColours[0] = 0x00A08040;
    record.chosenCount = 3;
    for (int i = 0; i < 3; ++i)
        record.chosenIds[i] = 1101 + i;
    saved = record.Save(platform::WindowsPath((settings / "changed").string()).c_str()) && saved;
    if (!saved) {
        std::fprintf(stderr, "fuzzseeds: cannot save the settings records\n");
        g_failed = true;
    }

    // The settings store as it writes itself: every value form, escapes in names and strings.
    platform::RegistryStore store;
    platform::RegistryKeyData& paths = store.CreateKey(platform::Hive::LocalMachine,
        "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Tidemere.scr", nullptr);
    paths.values.push_back({"", REG_SZ, Bytes(std::string("\\opt\\tidemere\\Tidemere.scr") + '\0')});
    platform::RegistryKeyData& desktop
        = store.CreateKey(platform::Hive::CurrentUser, "Control Panel\\Desktop", nullptr);
    desktop.values.push_back({"SCRNSAVE.EXE", REG_SZ, Bytes(std::string("C:\\Tidemere.scr") + '\0')});
    desktop.values.push_back({"Say \"hi\"\t", REG_SZ, Bytes(std::string("line\nbreak \x7F") + '\0')});
    desktop.values.push_back({"Count", REG_DWORD, {0x2A, 0, 0, 0}});
    desktop.values.push_back({"Blob", 3, {1, 2, 0xFF}}); // REG_BINARY
    desktop.values.push_back({"Odd", 0x12345, {}});
    Put(out / "RegistryStore", "registry", store.Serialize());

    // Fish model files from the fish generator.
    if (!fuzzseeds::WriteModelSeeds(out, Put))
        g_failed = true;

    // The shipped text tables.
    for (const fs::directory_entry& entry : fs::directory_iterator(language, ec))
        Put(out / "TextTable", entry.path().filename().string(), ReadWhole(entry.path()));
    if (ec) {
        std::fprintf(stderr, "fuzzseeds: cannot list %s\n", language.string().c_str());
        return 1;
    }

    // A playlist as the program saves it.
    const fs::path lists = out / "Playlist";
    fs::create_directories(lists, ec);
    Playlist playlist;
    for (const char* path : {"C:\\Music\\Tide.mp3", "/home/diver/music/Reef Song.ogg", "..\\Waves.wav"})
        playlist.Add(nullptr, path);
    if (!playlist.Save(platform::WindowsPath((lists / "Musics.txt").string()).c_str())) {
        std::fprintf(stderr, "fuzzseeds: cannot save the playlist\n");
        g_failed = true;
    }

    return g_failed ? 1 : 0;
}
