// packtool: builds resource packs and reads them back through the program's own pack reader.
//
//   packtool create OUT [--header NAME] [--store] FILE...
//   packtool list PACK
//   packtool extract PACK ENTRY OUTFILE
//
// Bad input gives one line on stderr naming the problem and exit code 1; no output file is left
// behind (outputs are written to a new file and renamed into place).

#include "tools/packtool/PackWriter.h"

#include "engine/io/DataStream.h"
#include "engine/io/ResourcePack.h"
#include "platform/win32/HostPath.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const kUsage = "usage: packtool create OUT [--header NAME] [--store] FILE...\n"
                           "       packtool list PACK\n"
                           "       packtool extract PACK ENTRY OUTFILE\n";

int Fail(const std::string& message)
{
    std::fprintf(stderr, "packtool: %s\n", message.c_str());
    return 1;
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ReadHostFile(const std::string& path, std::vector<uint8_t>* bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes through a new file renamed over path, so a failure leaves nothing half-written. The new
// file is made exclusively: whatever had its name is removed first, never written through.
bool WriteHostFile(const std::string& path, const uint8_t* data, size_t size)
{
    const std::string fresh = path + ".new." + std::to_string(getpid());
    std::remove(fresh.c_str());
    FILE* file = std::fopen(fresh.c_str(), "wbx");
    if (!file)
        return false;
    bool ok = std::fwrite(data, 1, size, file) == size;
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(fresh.c_str(), path.c_str()) != 0) {
        std::remove(fresh.c_str());
        return false;
    }
    return true;
}

int Create(const std::vector<std::string>& args)
{
    if (args.empty())
        return Fail("create needs an output file");
    const std::string out = args[0];
    std::string stem = BaseName(out);
    const size_t dot = stem.find_last_of('.');
    if (dot != std::string::npos)
        stem.erase(dot);
    // The reader compares the first 22 characters, so a longer stem is stored cut to 22.
    std::string header = stem.substr(0, packtool::kMaxName);
    bool store = false;
    std::vector<std::string> files;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--header") {
            if (++i >= args.size())
                return Fail("--header needs a name");
            header = args[i];
        } else if (args[i] == "--store") {
            store = true;
        } else if (args[i].compare(0, 2, "--") == 0) {
            return Fail("unknown option " + args[i]);
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.empty())
        return Fail("create needs at least one file");

    std::vector<packtool::PackInput> entries;
    for (const std::string& file : files) {
        packtool::PackInput entry;
        entry.name = BaseName(file);
        entry.form = store ? packtool::EntryForm::Plain : packtool::EntryForm::Deflated;
        if (!ReadHostFile(file, &entry.data))
            return Fail("cannot read " + file);
        entries.push_back(std::move(entry));
    }
    std::vector<uint8_t> pack;
    std::string error;
    if (!packtool::BuildPack(header, entries, !store, &pack, &error))
        return Fail(out + ": " + error);
    if (!WriteHostFile(out, pack.data(), pack.size()))
        return Fail("cannot write " + out);
    return 0;
}

uint32_t LittleU32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Why the reader refused a pack, found by reading its directory step by step.
std::string Diagnose(const DataBlock& file, const std::string& windowsPath)
{
    if (file.size < 9)
        return "truncated directory";
    if (file.data[0] == 0)
        return "no directory";
    const uint32_t size = LittleU32(file.data + 1);
    const uint32_t stored = LittleU32(file.data + 5);
    if (stored > static_cast<uint32_t>(file.size - 9))
        return "truncated directory";
    DataStream stream;
    stream.Open(nullptr, DataStream::ModeMemory, &file);
    DataBlockPtr directory = stream.ReadPackChunk();
    if (!directory)
        return stored == size ? "unreadable directory" : "corrupt directory (it does not decode)";
    if (directory->size < ResourcePack::kRecordSize)
        return "directory shorter than its header";
    if (!ResourcePack::CheckHeader(windowsPath.c_str(), directory->data, nullptr)) {
        const std::string name(reinterpret_cast<const char*>(directory->data),
            strnlen(reinterpret_cast<const char*>(directory->data), ResourcePack::kNameBytes));
        return "wrong header: the pack is named '" + name + "', not after its file";
    }
    return "entry count " + std::to_string(static_cast<int32_t>(LittleU32(directory->data + 24)))
        + " does not fit the directory";
}

// Reads the whole pack file and opens it with the reader; the path given (in Windows form) names
// the pack for the header check.
int OpenPack(const std::string& path, DataBlockPtr* file, ResourcePack* pack)
{
    const std::string windowsPath = platform::WindowsPath(path);
    DataStream stream;
    if (!stream.Open(windowsPath.c_str(), DataStream::ModeFile))
        return Fail("cannot read " + path);
    *file = stream.ReadAll(INT32_MAX - 1); // any pack the reader could take
    if (!*file || !(*file)->data)
        return Fail("cannot read " + path);
    if (!pack->Open(windowsPath.c_str(), DataStream::ModeMemory, file->get()))
        return Fail(path + ": " + Diagnose(**file, windowsPath));
    return 0;
}

int List(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return Fail("list needs exactly one pack");
    DataBlockPtr file;
    ResourcePack pack;
    if (OpenPack(args[0], &file, &pack))
        return 1;
    std::string listing;
    for (int i = 1; i <= pack.Count(); ++i) {
        const std::string name = pack.EntryName(i);
        const DataBlock* entry = pack.ReadEntry(name.c_str());
        if (!entry)
            return Fail(args[0] + ": entry '" + name + "' is truncated or corrupt");
        listing += name + " " + std::to_string(entry->size) + "\n";
    }
    std::fputs(listing.c_str(), stdout);
    return 0;
}

int Extract(const std::vector<std::string>& args)
{
    if (args.size() != 3)
        return Fail("extract needs a pack, an entry name and an output file");
    DataBlockPtr file;
    ResourcePack pack;
    if (OpenPack(args[0], &file, &pack))
        return 1;
    const std::string& name = args[1];
    if (!pack.FindEntry(name.c_str()))
        return Fail(args[0] + ": no entry named '" + name + "'");
    const DataBlock* entry = pack.ReadEntry(name.c_str());
    if (!entry)
        return Fail(args[0] + ": entry '" + name + "' is truncated or corrupt");
    if (!WriteHostFile(args[2], entry->data, static_cast<size_t>(entry->size)))
        return Fail("cannot write " + args[2]);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "create")
        return Create(args);
    if (command == "list")
        return List(args);
    if (command == "extract")
        return Extract(args);
    std::fprintf(stderr, "packtool: unknown command '%s'\n%s", command.c_str(), kUsage);
    return 1;
}
