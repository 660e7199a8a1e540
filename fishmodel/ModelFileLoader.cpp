/*
 * Fills the loader with a fish model's side files, one visit per source. A package source reads
 * named entries, and a file source reads the files beside the model. Each part that is found
 * replaces its field, and a part that is missing leaves its field as it was. Animation blocks are
 * decoded into sets, the timing XML becomes speed intervals, and the attribute file is kept as raw
 * bytes.
 */
#include "fishmodel/ModelFileLoader.h"

#include "engine/io/DataStream.h"
#include "engine/io/FileSource.h"
#include "engine/io/PackSource.h"
#include "engine/io/PathStrings.h"
#include "engine/io/StandardXTemplates.h"
#include "engine/io/XFileReader.h"
#include "fishmodel/BinaryAnimationBlock.h"
#include "fishmodel/ConfigXml.h"
#include "fishmodel/ModelTemplates.h"

#include <windows.h>

#include <cstdio>
#include <sstream>

namespace {

// Whether the file exists, as the side files are tested: only the errors that say the name is not
// there (or cannot be) count as absent.
bool FileExists(const std::string& path)
{
    // Any error not listed below, such as denied access, counts as present, so the file is still
    // tried.
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_NOT_READY:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_NAME:
        return false;
    default:
        return true;
    }
}

std::string WithExtension(const std::string& path, const char* extension)
{
    std::string result = path;
    ReplaceExtension(result, extension);
    return result;
}

} // namespace

std::string ModelFileLoader::Stem(const char* name)
{
    // Forward slashes become backslashes before GetStem, so "fish/a.x" and "fish\a.x" reach it as
    // the same string.
    std::string path = name ? name : "";
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return GetStem(path.c_str());
}

void ModelFileLoader::ReadAnimations(XFileReader& reader, const std::string& origin)
{
    // The list is replaced before reading, so a file with no usable blocks leaves an empty list
    // rather than null.
    animationSets = std::make_unique<AnimationSetList>();
    while (RefPtr<XFileNode> node = reader.Next()) {
        const GUID* type = node->GetType();
        if (!type || *type != ModelTemplates::BinaryAnimationBlock)
            continue;
        AnimationSetList decoded;
        std::string error;
        // A refused block is reported on stderr with its origin and the decoder's message; the
        // rest of the file is still read.
        if (!BinaryAnimationBlock::DecodeNode(*node, decoded, &error)) {
            std::fprintf(stderr, "%s: animation block '%s' refused: %s\n", origin.c_str(),
                node->GetNameString().c_str(), error.c_str());
            continue;
        }
        if (decoded.Count() == 0)
            continue;
        // Only the first decoded set is kept, renamed after the X object; any further sets in the
        // same block are dropped.
        RefPtr<AnimationSet> first = decoded.At(0);
        first->SetName(node->GetNameString());
        animationSets->Append(first);
    }
}

void ModelFileLoader::Visit(PackSource& source)
{
    const std::string stem = Stem(source.GetName());
    // One buffer is reused for all three entries, and each successful ReadEntry refills it.
    DataBlock entry;
    if (source.ReadEntry((stem + ".att").c_str(), entry, PackSource::kMaxXEntryBytes)) {
        attributeBytes = std::make_unique<DataBlock>();
        // The swap hands the entry's buffer to attributeBytes without copying it.
        std::swap(attributeBytes->size, entry.size);
        std::swap(attributeBytes->data, entry.data);
    }
    if (source.ReadEntry((stem + ".anim").c_str(), entry, PackSource::kMaxXEntryBytes)) {
        // The entry must define the templates it uses: none are registered here.
        XFileReader reader;
        // The reader reads straight from the entry's bytes, which stay alive until ReadAnimations
        // returns.
        D3DXF_FILELOADMEMORY memory = {entry.data, static_cast<SIZE_T>(entry.size)};
        // The list is set before the open, so an entry that cannot be opened still leaves an empty
        // list, not null.
        animationSets = std::make_unique<AnimationSetList>();
        if (SUCCEEDED(reader.Open(&memory, D3DXF_FILELOAD_FROMMEMORY)))
            ReadAnimations(reader, source.GetName());
    }
    if (source.ReadEntry((stem + ".time").c_str(), entry, ConfigXml::kMaxFileBytes)) {
        // The XML is parsed from the entry's bytes through a string stream, and the swap takes
        // over the parsed intervals.
        std::istringstream in(
            std::string(reinterpret_cast<const char*>(entry.data), static_cast<size_t>(entry.size)));
        ConfigXml config;
        config.Load(in);
        intervals.swap(config.GetIntervals());
    }
}

void ModelFileLoader::Visit(FileSource& source)
{
    const std::string path = source.GetName();
    const std::string att = WithExtension(path, "att");
    // Without an ".att" file, none of the side files are read.
    if (!FileExists(att))
        return;
    DataStream stream;
    DataBlockPtr bytes;
    if (stream.Open(att.c_str(), DataStream::ModeFile))
        bytes = stream.ReadAll(PackSource::kMaxXEntryBytes);
    // The stream is closed whether or not it opened. An empty or unread file leaves attributeBytes
    // as it was.
    stream.Close();
    if (bytes && bytes->size > 0)
        attributeBytes = std::move(bytes);
    const std::string anim = WithExtension(path, "anim");
    if (FileExists(anim)) {
        XFileReader reader;
        // A loose file gets the standard templates registered first, and the list is made only
        // once registration succeeds.
        if (SUCCEEDED(reader.RegisterTemplates(StandardXTemplates::Data(), StandardXTemplates::Size()))) {
            animationSets = std::make_unique<AnimationSetList>();
            if (SUCCEEDED(reader.Open(anim.c_str(), D3DXF_FILELOAD_FROMFILE)))
                ReadAnimations(reader, anim);
        }
    }
    const std::string time = WithExtension(path, "time");
    if (FileExists(time)) {
        ConfigXml config;
        config.LoadFile(time.c_str());
        intervals.swap(config.GetIntervals());
    }
}
