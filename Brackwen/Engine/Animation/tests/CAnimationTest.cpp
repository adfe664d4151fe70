// Brackwen::CAnimation and its factories: sizes, hot spots, the size warning, and which
// textures the animations keep alive.
#include "Brackwen/Engine/Animation/CreateAnimation.h"
#include "Brackwen/Engine/Animation/tests/AnimationTestSupport.h"

#include <gmock/gmock.h>

#include <memory>

using Brackwen::CAnimation;
using Brackwen::CloneAnimation;
using Brackwen::CreateAnimationByTextureName;
using Brackwen::CreateEmptyAnimation;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The exact warning text that CreateEmptyAnimation logs, compared whole.
const char* const kOversize = "(CreateEmptyAnimation) Animation created by more than the permissible size.";

using AnimationFactories = AnimationFixture;
using AnimationTextures = AnimationFixture;

TEST_F(AnimationFactories, EmptyAnimationsBeyondThePermissibleSizeAreMadeWithOneWarning)
{
    const struct
    {
        int width, height;
        bool warned;
    } cases[] = {{2048, 2048, false}, {2049, 16, true}, {16, 4096, true}, {64, 32, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // Each case captures the log separately, so its warnings are counted on their own.
        CGameLogCapture caseLog(std::to_string(c.width) + "x" + std::to_string(c.height) + ".html");
        std::unique_ptr<CAnimation> animation(CreateEmptyAnimation(c.width, c.height));
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->GetWidth(), c.width);
        EXPECT_EQ(animation->GetHeight(), c.height);
        EXPECT_EQ(animation->GetHotX(), c.width * 0.5f);
        EXPECT_EQ(animation->GetHotY(), c.height * 0.5f);
        EXPECT_EQ(animation->GetFrames(), 1);
        // Texture_GetWidth with true reads the picture size, which equals the requested size for a
        // blank texture.
        EXPECT_EQ(Orb().Texture_GetWidth(animation->GetTexture(), true), c.width);
        EXPECT_EQ(Orb().Texture_GetHeight(animation->GetTexture(), true), c.height);
        if (c.warned)
            EXPECT_THAT(caseLog.Messages("Warning"), ElementsAre(kOversize));
        else
            EXPECT_THAT(caseLog.Messages("Warning"), IsEmpty());
    }
}

TEST_F(AnimationFactories, ByTextureNameCoversThePictureNotThePaddedSurface)
{
    const std::string png = WritePng("strip.png", 300, 200);
    std::unique_ptr<CAnimation> animation(CreateAnimationByTextureName(png));
    ASSERT_NE(animation, nullptr);
    // Texture_GetWidth without true reads the surface, 512 for a 300-wide picture.
    ASSERT_EQ(Orb().Texture_GetWidth(animation->GetTexture()), 512);  // the surface
    float x, y, w, h;
    animation->GetTextureRect(x, y, w, h);
    EXPECT_EQ(std::vector<float>({x, y, w, h}), std::vector<float>({0, 0, 300, 200}));
    EXPECT_EQ(animation->GetHotX(), 150.0f);
    EXPECT_EQ(animation->GetHotY(), 100.0f);
    EXPECT_EQ(animation->GetFrames(), 1);

    // 0 frames per second: it never leaves its one frame.
    animation->Play();
    animation->Update(0.0f);
    // Even a 1000-second update leaves frame 0, because the speed is 0.
    animation->Update(1000.0f);
    EXPECT_EQ(animation->GetFrame(), 0);

    animation->Render(400, 300);
    ASSERT_EQ(Orb().quads.size(), 1u);
    EXPECT_FLOAT_EQ(Orb().quads[0].v[2].tx, 300.0f / 512);
    // Drawn at 400,300 with hot spot 150,100, the right edge lies at 400 - 150 + 300 = 550. The
    // texture u there is 300 / 512.
    EXPECT_FLOAT_EQ(Orb().quads[0].v[2].x, 550.0f);
}

TEST_F(AnimationFactories, APictureThatCannotBeLoadedGivesAnEmptyAnimationThatDrawsSafely)
{
    std::unique_ptr<CAnimation> animation(CreateAnimationByTextureName(folder + "/missing.png"));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetTexture(), 0u);
    EXPECT_EQ(animation->GetWidth(), 0.0f);
    // Setting a frame, playing, updating and rendering an animation over texture 0 must all go
    // through without failing.
    animation->SetFrame(3);
    animation->Play();
    animation->Update(0.5f);
    animation->Render(10, 10);
    std::unique_ptr<CAnimation> clone(CloneAnimation(animation.get()));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetWidth(), 0.0f);
}

TEST_F(AnimationTextures, ACloneIsOneFrameOverTheWholeTextureAndOutlivesItsSource)
{
    const int before = LiveTextures();
    // The source has 10 frames at 12 per second, with a 32 x 32 rectangle at 32,0 on a 256 x 64
    // texture.
    auto* source = new CAnimation(Brackwen::GetResourceManager()->CreateTexture(256, 64), 10, 12.0f, 32, 0, 32, 32);
    source->SetHotSpot(3, 4);
    source->SetFrame(5);
    source->SetColor(0x80FF0000);
    std::unique_ptr<CAnimation> clone(CloneAnimation(source));
    ASSERT_NE(clone, nullptr);
    const HTEXTURE texture = source->GetTexture();
    EXPECT_EQ(clone->GetTexture(), texture);
    EXPECT_EQ(clone->GetFrames(), 1);
    // The clone covers the whole 256 x 64 texture with its hot spot at 128. Its colour is the
    // default white, not the source's 0x80FF0000.
    EXPECT_EQ(clone->GetWidth(), 256.0f);
    EXPECT_EQ(clone->GetHeight(), 64.0f);
    EXPECT_EQ(clone->GetHotX(), 128.0f);
    EXPECT_EQ(clone->GetColor(0), 0xFFFFFFFFu);

    delete source;
    // After the source is deleted the clone still holds the texture, so one more texture than at
    // the start is alive.
    EXPECT_EQ(LiveTextures(), before + 1);
    EXPECT_EQ(Orb().Texture_GetWidth(texture, true), 256);
    clone.reset();
    EXPECT_EQ(LiveTextures(), before);

    EXPECT_EQ(CloneAnimation(nullptr), nullptr);
}

TEST_F(AnimationTextures, MasksComeFromTheCacheAndGoWithTheirLastHolder)
{
    const std::string maskFile = WritePng("mask.png", 40, 20);
    const int before = LiveTextures();
    std::unique_ptr<CAnimation> animation(CreateEmptyAnimation(64, 64));

    // The +2 counts the animation's blank texture and the cached mask, a 40 x 20 picture on a 64 x
    // 32 surface.
    animation->SetMask(maskFile);  // the whole picture of the 64 x 32 surface
    EXPECT_EQ(LiveTextures(), before + 2);
    animation->Render(0, 0);
    ASSERT_EQ(Orb().quads.size(), 1u);
    EXPECT_EQ(Orb().quads[0].maskTex, animation->GetMaskTexture());
    EXPECT_NE(animation->GetMaskTexture(), 0u);

    animation->SetMask(maskFile, 4, 2, 8, 8);  // the same cached texture
    EXPECT_EQ(LiveTextures(), before + 2);

    animation->CreateMask(0, 0, 16.9f, 8.2f);  // replaces the file's mask, which goes
    EXPECT_EQ(LiveTextures(), before + 2);
    // The sizes 16.9 x 8.2 are cut down to a 16 x 8 mask texture.
    EXPECT_EQ(Orb().Texture_GetWidth(animation->GetMaskTexture(), true), 16);
    EXPECT_EQ(Orb().Texture_GetHeight(animation->GetMaskTexture(), true), 8);

    animation->DeleteMask();
    // Only the animation's blank texture remains after DeleteMask.
    EXPECT_EQ(LiveTextures(), before + 1);
    Orb().ClearRecording();
    animation->Render(0, 0);
    EXPECT_EQ(Orb().quads.at(0).maskTex, 0u);
    animation.reset();
    EXPECT_EQ(LiveTextures(), before);
}

// The copy draws with the source's mask, so it keeps that mask alive too.
TEST_F(AnimationTextures, ACopyKeepsItsTextureAndTheMaskItDrawsWith)
{
    const int before = LiveTextures();
    auto source = std::make_unique<CAnimation>(Brackwen::GetResourceManager()->CreateTexture(32, 32), 2, 5.0f, 0, 0,
                                               16, 16);
    source->CreateMask(0, 0, 16, 16);
    source->SetMaskOffset(2, 3);
    source->SetClampMode(false);
    const HTEXTURE mask = source->GetMaskTexture();

    // The copy holds its own references to the texture and the mask, so both survive the source
    // being deleted (+2).
    CAnimation copy(*source);
    source.reset();
    EXPECT_EQ(LiveTextures(), before + 2);
    EXPECT_EQ(copy.GetMaskTexture(), mask);
    EXPECT_EQ(copy.GetFrames(), 2);
    EXPECT_FALSE(copy.GetClampMode());
    float x, y;
    copy.GetMaskOffset(x, y);
    EXPECT_EQ(x, 2.0f);
    copy.Render(0, 0);
    EXPECT_EQ(Orb().quads.at(0).maskTex, mask);
    EXPECT_EQ(Orb().Texture_GetWidth(mask, true), 16);
}

TEST_F(AnimationTextures, SetTextureLeavesTheBuiltOnTextureHeld)
{
    const int before = LiveTextures();
    std::unique_ptr<CAnimation> animation(CreateEmptyAnimation(8, 8));
    const HTEXTURE builtOn = animation->GetTexture();
    const HTEXTURE other = Orb().Texture_Create(16, 16);
    animation->SetTexture(other);
    EXPECT_EQ(animation->GetTexture(), other);
    EXPECT_EQ(animation->GetBuiltOnTexture(), builtOn);
    animation.reset();
    // Only the texture made through the engine remains. The animation released the one it was
    // built on.
    EXPECT_EQ(LiveTextures(), before + 1);  // the other one, which the animation never held
    Orb().Texture_Free(other);
}

} // namespace
