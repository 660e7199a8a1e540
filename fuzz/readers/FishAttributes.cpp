// A model's attribute file (".att") parsed against the program's own attribute templates. A block
// read from it must have had its corrections (no zero where a divisor or a count is read), the
// string lists cannot hold more text than the file, and what was read must survive being written:
// the block as FishAtt2 and every part controller through its own Save, parsed again, give the
// same bytes.

#include "fishmodel/FishAttributes.h"
#include "fishmodel/BoxWaveController.h"
#include "fishmodel/HingeController.h"
#include "fishmodel/MorphController.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "attribute file: %s\n", what.c_str());
    std::abort();
}

void CheckBlock(const AttributeBlock& b)
{
    if (b.reserve56 == 0.0f || b.fHeadRatio == 0.0f || b.fDrag == 0.0f || b.iGroupCount == 0
        || b.vBoxFactor[0] == 0.0f || b.fPitchLimit == 0.0f || b.fWaveScale == 0.0f
        || b.fStrokeRate < 0.00001f || (b.bMixedSchooling != 0 && b.bVerticalWave == 0))
        Fail("the block was left without its corrections");
}

void CheckStrings(const FishAttributes& attributes, size_t size)
{
    size_t text = 0;
    for (const std::string& s : attributes.stringList)
        text += s.size();
    for (const auto& pair : attributes.stringPairs)
        text += pair.first.size() + pair.second.size();
    if (text > size)
        Fail("more text in the string lists than in the file");
}

template <class Controller>
bool SameControl(const PartController* a, const PartController* b)
{
    const auto* x = dynamic_cast<const Controller*>(a);
    const auto* y = dynamic_cast<const Controller*>(b);
    if (!x || !y)
        return !x && !y;
    return std::memcmp(&x->Control(), &y->Control(), sizeof(x->Control())) == 0;
}

// The block and the controllers written as an attribute file.
std::string Written(const FishAttributes& attributes)
{
    std::string text = "xof 0303txt 0032\nFishAtt2 {\n";
    uint32_t words[AttributeBlock::kSize / 4];
    std::memcpy(words, &attributes.block, sizeof(words));
    for (size_t i = 0; i < AttributeBlock::kSize / 4; ++i)
        text += std::to_string(words[i]) + (i + 1 < AttributeBlock::kSize / 4 ? "," : ";\n}\n");
    for (const auto& [name, controller] : attributes.controllers) {
        text += "SubDeformer " + name + " {\n";
        if (controller)
            controller->Save(text);
        text += "}\n";
    }
    return text;
}

void CheckWritten(const FishAttributes& attributes)
{
    const std::string text = Written(attributes);
    FishAttributes again;
    again.Parse(text.data(), text.size());
    // A block read is corrected already, and correcting it again changes nothing.
    AttributeBlock expected = attributes.block;
    expected.ApplyCorrections();
    if (std::memcmp(&again.block, &expected, sizeof(AttributeBlock)) != 0)
        Fail("the block reads back otherwise:\n" + text);
    CheckBlock(again.block);
    // A nameless record and one for the eyes without a controller are not kept.
    for (const auto& [name, controller] : attributes.controllers) {
        const auto found = again.controllers.find(name);
        const PartController* read = found == again.controllers.end() ? nullptr : found->second.Get();
        if (!SameControl<BoxWaveController>(controller.Get(), read)
            || !SameControl<HingeController>(controller.Get(), read)
            || !SameControl<MorphController>(controller.Get(), read))
            Fail("the controller of part '" + name + "' reads back otherwise:\n" + text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FishAttributes attributes;
    attributes.Parse(data, size);
    // A file without a block record leaves the defaults, which are no corrected block.
    const AttributeBlock defaults;
    if (std::memcmp(&attributes.block, &defaults, sizeof(defaults)) != 0)
        CheckBlock(attributes.block);
    CheckStrings(attributes, size);
    CheckWritten(attributes);
    return 0;
}
