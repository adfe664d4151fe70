// The game-object tests' surroundings: one stand-in engine for the program, painted animations
// and game objects owned by a current entity manager.
#pragma once

#include "Brackwen/Engine/Animation/CreateAnimation.h"
#include "Brackwen/Engine/GameObject/GameObjectBase.h"
#include "ZemtaFramework/EntityManager/EntityManager.h"
#include "ZemtaFramework/EntityManager/tests/GameLogCapture.h"
#include "engine/testing/RecordingORB.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A stand-in that counts the texture locks asked of it.
class CCountingORB : public RecordingORB
{
public:
    std::uint32_t* Texture_Lock(HTEXTURE tex, bool bReadOnly = true, int left = 0, int top = 0, int width = 0,
                                int height = 0) override
    {
        ++locks;
        lockedTextures.push_back(tex);
        return RecordingORB::Texture_Lock(tex, bReadOnly, left, top, width, height);
    }
    int locks = 0;
    std::vector<HTEXTURE> lockedTextures;  // in the order locked
};

// Made before the process-wide texture cache and never destroyed, since the cache never is.
inline CCountingORB& Orb()
{
    static CCountingORB* orb = new CCountingORB;
    return *orb;
}

// Paints a w x h rectangle of the animation's texture, at (x, y) in texels.
inline void Paint(const Brackwen::CAnimation& animation, int x, int y, int w, int h, std::uint32_t color)
{
    const HTEXTURE texture = animation.GetTexture();
    std::uint32_t* pixels = Orb().Texture_Lock(texture, false);
    ASSERT_NE(pixels, nullptr);
    const int pitch = Orb().Texture_GetWidth(texture);
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
            pixels[row * pitch + column] = color;
    Orb().Texture_Unlock(texture);
}

// A w x h one-frame animation filled with the colour, hot spot at its centre.
inline Brackwen::CAnimation* PaintedAnimation(int w, int h, std::uint32_t color = 0xFFFFFFFF)
{
    Brackwen::CAnimation* animation = Brackwen::CreateEmptyAnimation(w, h);
    Paint(*animation, 0, 0, w, h, color);
    return animation;
}

class GameObjectFixture : public ::testing::Test
{
protected:
    GameObjectFixture() : log(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".html")
    {
        Orb().ClearRecording();
        ResetLocks();
        SetCurrentEntityManager(manager.get());
    }
    ~GameObjectFixture() override
    {
        manager.reset();
    }

    static void ResetLocks()
    {
        Orb().locks = 0;
        Orb().lockedTextures.clear();
    }

    // Handed to the manager by its construction; the test borrows it.
    Brackwen::CGameObjectBase* Object(Brackwen::CAnimation* animation, float x = 0, float y = 0, float angle = 0,
                                      float scaleX = 1, float scaleY = 1)
    {
        return new Brackwen::CGameObjectBase("object", animation, x, y, 0.0f, angle, scaleX, scaleY);
    }

    CGameLogCapture log;
    std::unique_ptr<CEntityManager> manager = std::make_unique<CEntityManager>();
};
