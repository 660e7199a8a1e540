// The project's raw DEFLATE decoder against zlib's inflate on the same streams: text, random
// bytes (stored blocks), and the entries of a generated model pack (an X-file mesh in text and a
// texture). Prints each one's MB/s and the ratio at the end.

#include "engine/io/Inflater.h"
#include "tools/packtool/PackWriter.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Generates three data sets once (4 MiB of word text, 4 MiB of random bytes, and a model pack of a
// mesh text and a texture) and compresses each stream with the pack tool's raw DEFLATE. main
// registers one project and one zlib benchmark per set, and each iteration decodes every stream of
// the set back to back into one buffer. A console reporter subclass keeps each run's rate so that
// main can print a side-by-side table after all runs finish.
typedef std::vector<uint8_t> Bytes;

// size is the uncompressed length, handed to both decoders as the exact output room for the
// stream.
struct Stream {
    Bytes compressed;
    size_t size;
};

// totalSize is the sum of the streams' uncompressed sizes, filled in by DataSets once every set is
// built.
struct DataSet {
    const char* name;
    std::vector<Stream> streams;
    size_t totalSize = 0;
};

Stream Compress(const Bytes& data)
{
    Stream stream;
    stream.size = data.size();
    packtool::DeflateRaw(data, &stream.compressed);
    return stream;
}

Bytes Text(size_t size)
{
    static const char* const words[]
        = {"the", "reef", "of", "sand", "and", "light", "fish", "swim", "slowly", "over", "caustic", "water",
            "surface", "drift", "school", "coral", "a", "in", "bubble", "green", "blue", "deep"};
    // A fixed seed gives the same text every run, so the compressed stream and its rates compare
    // between runs.
    std::mt19937 random(1);
    Bytes out;
    while (out.size() < size) {
        const char* word = words[random() % (sizeof(words) / sizeof(words[0]))];
        out.insert(out.end(), word, word + std::strlen(word));
        // About one word in twelve ends a line; the last word may be cut by the resize to exactly
        // size bytes.
        out.push_back(random() % 12 == 0 ? '\n' : ' ');
    }
    out.resize(size);
    return out;
}

Bytes Random(size_t size)
{
    std::mt19937 random(2);
    Bytes out(size);
    for (uint8_t& b : out)
        b = static_cast<uint8_t>(random());
    return out;
}

// A fish-like mesh as X-file text: a ring of vertices per spine step, normals, texture
// coordinates and faces.
Bytes ModelText()
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> jitter(-0.01f, 0.01f);
    std::string text = "xof 0303txt 0032\nFrame Scene_Root {\n Mesh body {\n";
    // 120 rings of 48 give 5760 vertices and 119 * 48 * 2 = 11424 triangles.
    const int rings = 120;
    const int around = 48;
    char line[128];
    std::snprintf(line, sizeof(line), "  %d;\n", rings * around);
    text += line;
    for (int r = 0; r < rings; ++r) {
        const float z = r * 0.05f;
        // The r + 0.5 keeps the end rings off radius zero; the sine profile peaks at 0.6 mid-body.
        const float radius = 0.6f * std::sin(3.14159f * (r + 0.5f) / rings);
        for (int a = 0; a < around; ++a) {
            const float angle = 6.28318f * a / around;
            std::snprintf(line, sizeof(line), "  %.6f;%.6f;%.6f;%c\n",
                radius * std::cos(angle) + jitter(random), radius * 0.7f * std::sin(angle) + jitter(random),
                z, (r == rings - 1 && a == around - 1) ? ';' : ',');
            text += line;
        }
    }
    std::snprintf(line, sizeof(line), "  %d;\n", (rings - 1) * around * 2);
    text += line;
    for (int r = 0; r + 1 < rings; ++r) {
        for (int a = 0; a < around; ++a) {
            const int i = r * around + a;
            // The modulo wraps the last column back to column 0, closing each ring; every quad
            // between rings becomes two triangles.
            const int j = r * around + (a + 1) % around;
            std::snprintf(line, sizeof(line), "  3;%d,%d,%d;,\n  3;%d,%d,%d;,\n", i, j, i + around, j,
                j + around, i + around);
            text += line;
        }
    }
    text += " }\n}\n";
    return Bytes(text.begin(), text.end());
}

// A 256 x 256 32-bit TGA with a scaled pattern and grain, like a fish skin.
Bytes Texture()
{
    std::mt19937 random(4);
    // The 18-byte header is followed by 256 * 256 * 4 = 262144 pixel bytes.
    Bytes image = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 32, 8};
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // The checker of 12 by 9 pixel cells adds 40 to the first channel on alternate cells;
            // the random() % 6 grain keeps rows from repeating exactly.
            const int scale = ((x / 12 + y / 9) % 2) ? 40 : 0;
            image.push_back(static_cast<uint8_t>(90 + scale + random() % 6));
            image.push_back(static_cast<uint8_t>(120 + y / 4 + random() % 6));
            image.push_back(static_cast<uint8_t>(60 + x / 8));
            image.push_back(255);
        }
    }
    return image;
}

std::vector<DataSet>& DataSets()
{
    // The static is built on the first call only, so compression runs once and outside every timed
    // loop; 4 << 20 is 4194304 bytes.
    static std::vector<DataSet> sets = [] {
        std::vector<DataSet> all;
        all.push_back({"text", {Compress(Text(4 << 20))}});
        all.push_back({"random", {Compress(Random(4 << 20))}});
        // The model pack: its entries as the pack builder stores them.
        std::vector<packtool::PackInput> entries = {{"KQ9000.x", ModelText(), packtool::EntryForm::Deflated},
            {"KQ9000-d.tga", Texture(), packtool::EntryForm::Deflated}};
        DataSet pack {"model pack", {}};
        // Only each entry's data is used here; both entries are compressed the same way.
        for (const auto& entry : entries)
            pack.streams.push_back(Compress(entry.data));
        all.push_back(pack);
        for (DataSet& set : all) {
            for (const Stream& stream : set.streams)
                set.totalSize += stream.size;
        }
        return all;
    }();
    return sets;
}

void ProjectInflate(benchmark::State& state, int set)
{
    const DataSet& data = DataSets()[static_cast<size_t>(set)];
    Bytes out(data.totalSize + 1);
    for (auto _ : state) {
        uint8_t* to = out.data();
        for (const Stream& stream : data.streams) {
            // The exact uncompressed size is passed as the output length.
            if (!Inflater::Inflate(stream.compressed.data(), stream.compressed.size(), to, stream.size))
                state.SkipWithError("decode failed");
            to += stream.size;
        }
        benchmark::DoNotOptimize(out.data());
    }
    // The rate counts uncompressed bytes, so both decoders are measured on output: 4194304 bytes
    // an iteration for the text set.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.totalSize));
}

void ZlibInflate(benchmark::State& state, int set)
{
    const DataSet& data = DataSets()[static_cast<size_t>(set)];
    Bytes out(data.totalSize + 1);
    z_stream z;
    std::memset(&z, 0, sizeof(z));
    // A window-bits value of -15 makes zlib read raw DEFLATE without a zlib header, matching
    // DeflateRaw's output.
    inflateInit2(&z, -15);
    for (auto _ : state) {
        uint8_t* to = out.data();
        for (const Stream& stream : data.streams) {
            // Resetting reuses the one stream state, so no per-stream setup is timed.
            inflateReset(&z);
            z.next_in = const_cast<Bytef*>(stream.compressed.data());
            z.avail_in = static_cast<uInt>(stream.compressed.size());
            z.next_out = to;
            z.avail_out = static_cast<uInt>(stream.size);
            // With Z_FINISH and output room of exactly stream.size, a single call must reach the
            // stream's end.
            if (inflate(&z, Z_FINISH) != Z_STREAM_END)
                state.SkipWithError("decode failed");
            to += stream.size;
        }
        benchmark::DoNotOptimize(out.data());
    }
    inflateEnd(&z);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.totalSize));
}

// Keeps each run's rate for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Only iteration runs are kept, not aggregates; dividing by 1e6 turns bytes per second
            // into decimal MB/s.
            auto it = run.counters.find("bytes_per_second");
            if (run.run_type == Run::RT_Iteration && it != run.counters.end())
                rates[run.benchmark_name()] = it->second.value / 1e6;
        }
    }
    std::map<std::string, double> rates;
};

} // namespace

int main(int argc, char** argv)
{
    // Calling DataSets here builds and compresses everything before registration, and the set
    // index i goes to each benchmark as its extra argument.
    const int sets = static_cast<int>(DataSets().size());
    for (int i = 0; i < sets; ++i) {
        const std::string name = DataSets()[static_cast<size_t>(i)].name;
        benchmark::RegisterBenchmark(("inflate/project/" + name).c_str(), ProjectInflate, i)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("inflate/zlib/" + name).c_str(), ZlibInflate, i)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%-12s %14s %14s %8s\n", "data", "project MB/s", "zlib MB/s", "ratio");
    for (int i = 0; i < sets; ++i) {
        const DataSet& set = DataSets()[static_cast<size_t>(i)];
        // operator[] gives 0 for a benchmark left out by a filter, so such a row prints 0 and a
        // ratio of 0.
        const double ours = reporter.rates["inflate/project/" + std::string(set.name)];
        const double zlib = reporter.rates["inflate/zlib/" + std::string(set.name)];
        // A ratio above 1 means the project decoder is faster: 300 against 200 MB/s prints 1.50.
        std::printf("%-12s %14.1f %14.1f %8.2f   (%zu bytes from %zu stream(s))\n", set.name, ours, zlib,
            zlib > 0 ? ours / zlib : 0.0, set.totalSize, set.streams.size());
    }
    return 0;
}
