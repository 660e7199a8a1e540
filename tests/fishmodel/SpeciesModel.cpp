/*
 * Loads a shipped species package from the build's install folder for tests: it opens the pack,
 * reads its X scene into out.root, then takes animation sets from a "<stem>.anim" entry when one
 * exists and otherwise the scene's own sets, and reads speed intervals from a "<stem>.time" entry.
 * Each problem is reported as a gtest failure. The anim reader walks the nodes of an in-memory X
 * file and decodes each binary animation block node.
 */
#include "tests/fishmodel/SpeciesModel.h"

#include "engine/io/DataBlock.h"
#include "engine/io/PackSource.h"
#include "engine/io/XFileNode.h"
#include "engine/io/XFileReader.h"
#include "fishmodel/BinaryAnimationBlock.h"
#include "fishmodel/ConfigXml.h"
#include "fishmodel/ModelTemplates.h"
#include "fishmodel/XSceneLoader.h"
#include "platform/win32/HostPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace tmtest {

std::string SpeciesPackPath(const std::string& stem)
{
    // When TM_BUILD_DIR is unset the path is relative to the working directory, for example stem
    // "KQ1100" gives "./install/fish/KQ1100.kmf".
    const char* build = std::getenv("TM_BUILD_DIR");
    return std::string(build ? build : ".") + "/install/fish/" + stem + ".kmf";
}

namespace {

std::unique_ptr<AnimationSetList> ReadAnimEntry(const DataBlock& entry)
{
    XFileReader reader;
    // The reader parses the entry's bytes where they lie, so entry must stay alive until the loop
    // ends.
    D3DXF_FILELOADMEMORY memory = {entry.data, static_cast<SIZE_T>(entry.size)};
    if (FAILED(reader.Open(&memory, D3DXF_FILELOAD_FROMMEMORY)))
        return nullptr;
    auto sets = std::make_unique<AnimationSetList>();
    for (RefPtr<XFileNode> node = reader.Next(); node; node = reader.Next()) {
        if (*node->GetType() != ModelTemplates::BinaryAnimationBlock)
            continue;
        AnimationSetList block;
        std::string error;
        // A block that fails to decode or holds no set records a failure but does not stop the
        // loop, so later blocks still load.
        if (!BinaryAnimationBlock::DecodeNode(*node, block, &error) || block.Count() == 0) {
            ADD_FAILURE() << error;
            continue;
        }
        // Only the first set of each block is kept, and it takes the X node's name, so a node
        // named "swim" gives a set named "swim".
        block.At(0)->SetName(node->GetNameString());
        sets->Append(block.At(0));
    }
    return sets;
}

} // namespace

bool LoadSpecies(const std::string& stem, SpeciesModel& out)
{
    PackSource source(platform::WindowsPath(SpeciesPackPath(stem)).c_str());
    if (!source.Pack()) {
        ADD_FAILURE() << "no pack " << SpeciesPackPath(stem);
        return false;
    }
    XSceneLoader loader;
    std::unique_ptr<AnimationSetList> sceneSets;
    // A successful load that yields no root frame counts as a failure too.
    if (FAILED(loader.Load(source, nullptr, &out.root, &sceneSets)) || !out.root) {
        ADD_FAILURE() << "no scene in " << stem;
        return false;
    }
    DataBlock entry;
    // An ".anim" entry wins over the scene's sets, which are then dropped; if that entry cannot be
    // opened as X data, out.sets ends up null.
    if (source.ReadEntry((stem + ".anim").c_str(), entry))
        out.sets = ReadAnimEntry(entry);
    else
        out.sets = std::move(sceneSets);
    DataBlock timing;
    if (source.ReadEntry((stem + ".time").c_str(), timing)) {
        ConfigXml config;
        // The string is built from the pointer and size, so the timing bytes need no terminating
        // zero.
        std::istringstream in(std::string(reinterpret_cast<const char*>(timing.data), timing.size));
        if (!config.Load(in))
            ADD_FAILURE() << "the timing entry of " << stem << " does not read";
        // The intervals are taken even when the entry failed to parse; without a ".time" entry
        // out.intervals keeps what it held.
        out.intervals = config.GetIntervals();
    }
    return true;
}

} // namespace tmtest
