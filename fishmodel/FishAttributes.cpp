/*
 * Parses an attribute file from memory with an X file reader given the program's templates, and
 * sends each known top-level object to its reader: block records to block, sub-deformer records to
 * controllers by part name, and animation control objects to the string lists. Untyped and unknown
 * objects are passed over.
 */
#include "fishmodel/FishAttributes.h"

#include "engine/io/XFileNode.h"
#include "engine/io/XFileReader.h"
#include "fishmodel/AttributeTemplates.h"
#include "fishmodel/BlockCursor.h"

#include <algorithm>
#include <cstring>

namespace {

// One BString: its count, then that many characters; the text ends at the first NUL among them.
bool ReadString(BlockCursor& cursor, std::string* out)
{
    // False when the cursor cannot give the count or that many bytes; the caller then drops the
    // whole list.
    uint32_t count = 0;
    if (!cursor.Count(&count, 1, "string length"))
        return false;
    std::string chars(count, '\0');
    if (!cursor.Bytes(chars.data(), count, "string"))
        return false;
    // Without a NUL the whole text stays; e.g. the five bytes a, b, NUL, c, d give "ab".
    const size_t end = chars.find('\0');
    *out = chars.substr(0, end);
    return true;
}

// count BStrings.
bool ReadStrings(BlockCursor& cursor, uint32_t count, std::vector<std::string>* out)
{
    out->clear();
    for (uint32_t i = 0; i < count; ++i) {
        std::string text;
        if (!ReadString(cursor, &text))
            return false;
        out->push_back(text);
    }
    return true;
}

// The node's locked bytes, copied.
std::vector<uint8_t> LockedBytes(XFileNode& node)
{
    SIZE_T size = 0;
    LPCVOID data = nullptr;
    std::vector<uint8_t> bytes;
    if (FAILED(node.Lock(&size, &data)))
        return bytes;
    if (data)
        bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    node.Unlock();
    return bytes;
}

} // namespace

void FishAttributes::Parse(const void* bytes, size_t size)
{
    // Null or empty input, templates the reader refuses, or bytes it cannot open all return before
    // anything changes.
    if (!bytes || size == 0)
        return;
    XFileReader reader;
    if (FAILED(reader.RegisterTemplates(AttributeTemplates::Text(), AttributeTemplates::Size())))
        return;
    D3DXF_FILELOADMEMORY memory = {bytes, size};
    if (FAILED(reader.Open(&memory, D3DXF_FILELOAD_FROMMEMORY)))
        return;
    // Objects are read in file order, so a later record of a kind overwrites an earlier one.
    while (RefPtr<XFileNode> node = reader.Next()) {
        const GUID* type = node->GetType();
        if (!type)
            continue;
        if (*type == AttributeTemplates::FishAtt1)
            ReadBlock(*node, false);
        else if (*type == AttributeTemplates::FishAtt2)
            ReadBlock(*node, true);
        else if (*type == AttributeTemplates::SubDeformer)
            ReadDeformer(*node);
        else if (*type == AttributeTemplates::AnimationControl)
            ReadAnimationControl(*node);
    }
}

void FishAttributes::ReadBlock(XFileNode& node, bool whole)
{
    const std::vector<uint8_t> data = LockedBytes(node);
    const size_t limit = whole ? AttributeBlock::kSize : AttributeBlock::kShortSize;
    // The short record starts from a block of zeros; the whole one overwrites what it carries.
    uint8_t raw[AttributeBlock::kSize];
    if (whole)
        std::memcpy(raw, &block, sizeof(raw));
    else
        std::memset(raw, 0, sizeof(raw));
    // At most limit bytes are taken; a shorter record leaves zeros after it for FishAtt1 and the
    // previous block for FishAtt2, and corrections follow every record.
    std::memcpy(raw, data.data(), std::min(limit, data.size()));
    std::memcpy(&block, raw, sizeof(raw));
    ApplyCorrections();
}

void FishAttributes::ReadDeformer(XFileNode& node)
{
    const std::string name = node.GetNameString();
    // Only the first child is read: its template GUID picks the controller class and its data
    // loads it.
    RefPtr<XFileNode> child = node.NextChild();
    if (!child) {
        // A bare record blocks its part's default animation, except for the eyes.
        if (name != "ey")
            controllers[name] = StrongHandle<PartController>();
        return;
    }
    StrongHandle<PartController> controller;
    if (const GUID* type = child->GetType()) {
        controller = StrongHandle<PartController>(PartController::Create(*type));
        // An unknown type or rejected data stores a null handle, which holds the part still.
        if (controller && !controller->Load(*child))
            controller.Reset();
    }
    controllers[name] = controller;
}

void FishAttributes::ReadAnimationControl(XFileNode& node)
{
    while (RefPtr<XFileNode> child = node.NextChild()) {
        const GUID* type = child->GetType();
        if (!type)
            continue;
        const std::vector<uint8_t> data = LockedBytes(*child);
        BlockCursor cursor(data.data(), data.size());
        uint32_t count = 0;
        if (*type == AttributeTemplates::BStringList) {
            std::vector<std::string> strings;
            // A list is replaced only when its whole record reads; a damaged one keeps the
            // previous list.
            if (cursor.Count(&count, 4, "string count") && ReadStrings(cursor, count, &strings))
                stringList = strings;
        } else if (*type == AttributeTemplates::BStringList2) {
            std::vector<std::string> firsts, seconds;
            // All first strings come before all second strings and are paired by index; e.g. a, b,
            // x, y with count 2 give (a, x), (b, y).
            if (cursor.Count(&count, 8, "pair count") && ReadStrings(cursor, count, &firsts)
                && ReadStrings(cursor, count, &seconds)) {
                stringPairs.clear();
                for (uint32_t i = 0; i < count; ++i)
                    stringPairs.emplace_back(firsts[i], seconds[i]);
            }
        }
    }
}
