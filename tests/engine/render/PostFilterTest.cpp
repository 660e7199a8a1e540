// The post-filter chain and its pool: pixel offsets turned into texture offsets for the current
// back buffer however often the device is reset and however many filters share an effect, the
// pool's targets shared by size and dropped on loss, and a run that ends in its destination.

#include "engine/render/HalfSizeTargetPair.h"
#include "engine/render/PostFilterChain.h"
#include "engine/render/RenderTargetPool.h"
#include "tests/engine/render/PassDeviceTest.h"

namespace tmtest {
namespace {

using PostFilterTest = PassDeviceTest;

D3DSURFACE_DESC Size(UINT width, UINT height)
{
    D3DSURFACE_DESC desc = {};
    desc.Width = width;
    desc.Height = height;
    return desc;
}

std::vector<D3DXVECTOR4> Offsets(ID3DXEffect* effect)
{
    std::vector<D3DXVECTOR4> offsets(7);
    EXPECT_EQ(effect->GetVectorArray("g_avSampleOffsets", offsets.data(), 7), D3D_OK);
    return offsets;
}

TEST_F(PostFilterTest, OffsetsAreTheFilesPixelsOverTheCurrentSizeNeverDividedTwice)
{
    PostFilter first("PostProcess\\PP_ColorGBlurH.fx");
    ASSERT_NE(first.Effect(), nullptr);
    const D3DSURFACE_DESC small = Size(400, 300), large = Size(800, 600);
    first.DeviceReset(m_device, &small);
    EXPECT_NE(first.Technique(), nullptr);
    std::vector<D3DXVECTOR4> offsets = Offsets(first.Effect());
    EXPECT_FLOAT_EQ(offsets[0].x, -6.0f / 400);
    EXPECT_FLOAT_EQ(offsets[6].x, 6.0f / 400);
    EXPECT_FLOAT_EQ(offsets[6].y, 0.0f);

    // A second filter on the same file shares its effect; resets and size changes follow.
    PostFilter second("PostProcess\\PP_ColorGBlurH.fx");
    ASSERT_EQ(second.Effect(), first.Effect());
    second.DeviceReset(m_device, &small);
    first.DeviceReset(m_device, &large);
    second.DeviceReset(m_device, &large);
    offsets = Offsets(first.Effect());
    EXPECT_FLOAT_EQ(offsets[0].x, -6.0f / 800);
    first.DeviceReset(m_device, &small);
    EXPECT_FLOAT_EQ(Offsets(first.Effect())[6].x, 6.0f / 400);

    PostFilter vertical("PostProcess\\PP_ColorGBlurV.fx");
    vertical.DeviceReset(m_device, &large);
    offsets = Offsets(vertical.Effect());
    EXPECT_FLOAT_EQ(offsets[0].y, -6.0f / 600);
    EXPECT_FLOAT_EQ(offsets[0].x, 0.0f);
}

TEST_F(PostFilterTest, ThePoolSharesATargetPerSizeUntilTheDeviceIsLost)
{
    RenderTargetPool& pool = RenderTargetPool::Instance();
    const StrongHandle<RenderTarget> a = pool.Get(400, 300, m_device);
    const StrongHandle<RenderTarget> b = pool.Get(400, 300, m_device);
    const StrongHandle<RenderTarget> c = pool.Get(300, 400, m_device);
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_NE(a.Get(), c.Get());
    EXPECT_EQ(c->Width(), 300u);
    EXPECT_EQ(pool.Size(), 2u);
    LoseDevice();
    EXPECT_EQ(pool.Size(), 0u);
}

TEST_F(PostFilterTest, ARunEndsInItsDestinationAndNeedsOne)
{
    std::unique_ptr<PostFilterChain> chain = PostFilterChain::MakeBloom();
    ASSERT_EQ(chain->Size(), 6u);
    const D3DSURFACE_DESC& backBuffer = DeviceEventHub::Instance().BackBufferDesc();
    chain->DeviceReset(m_device, &backBuffer);
    RenderTargetPair& images = RenderTargetPair::Instance();
    PixelRect rect;
    rect.right = 20;
    rect.bottom = 12;
    rect.width = images.First()->Width();
    rect.height = images.First()->Height();

    EXPECT_EQ(chain->Run(m_device, images.Second()->Texture()), E_FAIL);
    EXPECT_EQ(Target(0), BackBuffer());

    for (size_t filters : {size_t(6), size_t(5)}) {
        PostFilterChain odd;
        for (size_t i = 0; i < filters; ++i)
            odd.Add(i % 2 ? "PostProcess\\PP_ColorGBlurH.fx" : "PostProcess\\PP_ColorGBlurV.fx");
        odd.DeviceReset(m_device, &backBuffer);
        odd.SetTarget(rect, images.First());
        ASSERT_EQ(odd.Run(m_device, images.Second()->Texture()), S_OK) << filters;
        EXPECT_EQ(Target(0), images.First()->Surface()) << filters;
        // The destination served that run alone: a second run has none.
        EXPECT_EQ(odd.Run(m_device, images.Second()->Texture()), E_FAIL);
    }
    m_device->SetRenderTarget(0, BackBuffer());
    // The scratch target came from the pool, at the images' size.
    EXPECT_EQ(RenderTargetPool::Instance()
                  .Get(static_cast<uint16_t>(rect.width), static_cast<uint16_t>(rect.height), m_device)
                  ->Width(),
        rect.width);
}

} // namespace
} // namespace tmtest
