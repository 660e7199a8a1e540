// The X file reader over the layer: top-level nodes handed out once each, child cursors reset by
// Next, names and types fetched once, and a malformed or missing file giving no nodes.

#include "engine/io/XFileReader.h"
#include "engine/io/StandardXTemplates.h"

#include <rmxfguid.h>

#include <gtest/gtest.h>

#include <string>

namespace tmtest {
namespace {

HRESULT OpenText(XFileReader& reader, const std::string& text)
{
    EXPECT_EQ(reader.RegisterTemplates(StandardXTemplates::Data(), StandardXTemplates::Size()), S_OK);
    D3DXF_FILELOADMEMORY memory = {text.data(), text.size()};
    return reader.Open(&memory, D3DXF_FILELOAD_FROMMEMORY);
}

TEST(XFileReaderTest, NextHandsOutEachTopLevelNodeOnceAndRestartsItsChildren)
{
    RefPtr<XFileNode> kept;
    {
        XFileReader reader;
        // Registering the block twice is accepted.
        ASSERT_EQ(reader.RegisterTemplates(StandardXTemplates::Data(), StandardXTemplates::Size()), S_OK);
        ASSERT_EQ(
            OpenText(reader, "xof 0302txt 0032\nFrame A { Frame A1 { } Frame A2 { } }\nFrame { }\n"), S_OK);
        RefPtr<XFileNode> first = reader.Next();
        ASSERT_TRUE(first);
        EXPECT_EQ(*first->GetType(), TID_D3DRMFrame);
        EXPECT_STREQ(first->GetName(), "A");
        EXPECT_EQ(first->NextChild()->GetNameString(), "A1");
        RefPtr<XFileNode> second = reader.Next();
        ASSERT_TRUE(second);
        // A nameless object: null name, empty string, and no children past the end, every time.
        EXPECT_EQ(second->GetName(), nullptr);
        EXPECT_EQ(second->GetName(), nullptr);
        EXPECT_EQ(second->GetNameString(), "");
        EXPECT_FALSE(second->NextChild());
        EXPECT_FALSE(second->NextChild());
        EXPECT_FALSE(reader.Next());
        EXPECT_FALSE(reader.Next());
        // Walking A again from its own pointer continues where it was; the node outlives the reader.
        EXPECT_EQ(first->NextChild()->GetNameString(), "A2");
        first->ResetChildCursor();
        kept = first;
    }
    EXPECT_EQ(kept->NextChild()->GetNameString(), "A1");
    EXPECT_FALSE(kept->IsReference());
}

TEST(XFileReaderTest, AnEmptyFileHasNoNodesAndABadOneFailsWithNone)
{
    XFileReader empty;
    EXPECT_EQ(OpenText(empty, "xof 0303txt 0032\n// nothing\n"), S_OK);
    EXPECT_FALSE(empty.Next());

    XFileReader bad;
    EXPECT_EQ(OpenText(bad, "xof 0303txt 0032\nFrame { Frame {\n"), E_FAIL);
    EXPECT_FALSE(bad.Next());

    XFileReader missing;
    EXPECT_EQ(missing.Open("no-such-model.x", D3DXF_FILELOAD_FROMFILE), E_FAIL);
    EXPECT_FALSE(missing.Next());
}

} // namespace
} // namespace tmtest
