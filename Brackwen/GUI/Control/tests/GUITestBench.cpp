// The GUI tests' bench: the engine made once, input queued on the scripted window, frames.
#include "Brackwen/GUI/Control/tests/GUITestBench.h"

#include "ZemtaFramework/Tracks/SoundTrack.h"
#include "platform/audio/null/NullAudioDevice.h"
#include "platform/audio/testing/TestSounds.h"
#include "platform/files/Files.h"
#include "platform/image/tests/ImageFixtures.h"
#include "platform/window/Window.h"

#include <filesystem>

// The lambda runs once, on the first call, and the pointer is never deleted, so the started core
// and its destructor never go away between tests.
CHeadlessEngine& GUIOrb()
{
    static CHeadlessEngine* orb = [] {
        auto* made = new CHeadlessEngine;
        made->Start();
        return made;
    }();
    return *orb;
}

CGUITestEngine& GUIEngine()
{
    // GUIOrb is called first so that the engine core is made and started before the first
    // CGUITestEngine is constructed; later calls only return the existing objects.
    GUIOrb();
    static CGUITestEngine* engine = new CGUITestEngine;
    return *engine;
}

std::vector<std::string>& ControlJournal()
{
    // One journal for every CProbeControl in the program; each GUIFixture constructor clears it,
    // so a test sees only its own callbacks in the order they ran.
    static std::vector<std::string> journal;
    return journal;
}

void CProbeControl::OnLeftButton(bool down)
{
    // The entry is written before the base call, so any entry the base handling itself causes
    // follows this one.
    ControlJournal().push_back(GetName() + ".OnLeftButton(" + (down ? "1" : "0") + ")");
    CGUIControl::OnLeftButton(down);
}

void CProbeControl::OnMouseOver(bool over)
{
    ControlJournal().push_back(GetName() + ".OnMouseOver(" + (over ? "1" : "0") + ")");
    CGUIControl::OnMouseOver(over);
}

void CProbeControl::OnRightButton(bool down)
{
    ControlJournal().push_back(GetName() + ".OnRightButton(" + (down ? "1" : "0") + ")");
    CGUIControl::OnRightButton(down);
}

GUIFixture::GUIFixture() : orb(GUIOrb()), engine(GUIEngine())
{
    // Emptying the held set first means Input_GetKeyState no longer reports a key an earlier test
    // pressed and never released.
    orb.Window().heldKeys.clear();
    // A frame with nothing queued leaves no key transition of an earlier test behind.
    orb.RunFrame([] {});
    // The stored position is parked far to the upper left, so a new control does not start hovered
    // before the test moves the mouse onto it.
    orb.Input_StoreMousePos(-1000.0f, -1000.0f);
    // Cleared last, after the settling frame, so nothing that frame caused reaches the test's
    // journal.
    ControlJournal().clear();
}

GUIFixture::~GUIFixture()
{
    // The first update merges entities added since the last one, so GetEntities holds them too;
    // the second update deletes what Destroy marked.
    manager.Update(0.0f);
    for (const auto& entity : manager.GetEntities())
        entity->Destroy();
    manager.Update(0.0f);
    // The audio manager goes only after the entities are deleted, so they are deleted while it
    // still exists.
    engine.SetAudioManager(nullptr);
}

void GUIFixture::MouseAt(float x, float y)
{
    // No event is queued; Press and Release read this position back when they build their events.
    orb.Input_StoreMousePos(x, y);
}

void GUIFixture::MoveMouse(int x, int y)
{
    // The event is only handled at the next RunFrame, so the move takes effect in the next Frame.
    orb.Window().PushMouse(platform::WindowEventType::MouseMove, x, y);
}

void GUIFixture::Press(int button)
{
    float x = 0.0f;
    float y = 0.0f;
    // The button event carries the core's current position truncated to int, e.g. MouseAt(10.7f,
    // 5.2f) then Press gives a button-down at (10, 5).
    orb.Input_GetMousePos(&x, &y);
    orb.Window().heldKeys.insert(button);
    orb.Window().PushMouse(platform::WindowEventType::ButtonDown, static_cast<int>(x), static_cast<int>(y), button);
}

void GUIFixture::Release(int button)
{
    float x = 0.0f;
    float y = 0.0f;
    orb.Input_GetMousePos(&x, &y);
    orb.Window().heldKeys.erase(button);
    orb.Window().PushMouse(platform::WindowEventType::ButtonUp, static_cast<int>(x), static_cast<int>(y), button);
}

void GUIFixture::KeyDown(int key)
{
    orb.Window().heldKeys.insert(key);
    orb.Window().PushKey(true, key);
}

void GUIFixture::KeyUp(int key)
{
    orb.Window().heldKeys.erase(key);
    orb.Window().PushKey(false, key);
}

void GUIFixture::Frame(float dt)
{
    // Inside one core frame the queued events are taken first, then FrameFunc stores the mouse
    // position, then the entities update, so they read this frame's position.
    orb.RunFrame([&] {
        engine.FrameFunc();
        manager.Update(dt);
    });
}

void GUIFixture::Frames(int count, float dt)
{
    // A count of zero or less runs no frame.
    for (int i = 0; i < count; ++i)
        Frame(dt);
}

CAudioManager& GUIFixture::AudioWithSound(const std::string& sound)
{
    const std::string path = platform::audio::testing::ScratchPath("gui_click.wav");
    // The file is written once and reused by later tests; every sound name loads the same file.
    if (!std::filesystem::exists(path))
    {
        EXPECT_TRUE(platform::audio::testing::WriteSine(path, {44100, 1, 4410}));
    }
    engine.SetAudioManager(
        std::make_unique<CAudioManager>(std::make_shared<platform::audio::NullAudioDevice>(44100)));
    CAudioManager& audio = *engine.GetAudioManager();
    // A failed load only fails the expectation; the manager is still returned.
    EXPECT_TRUE(audio.LoadSound(sound, path, true, 1.0f));
    return audio;
}

bool GUIFixture::SoundPlaying(const std::string& sound)
{
    CAudioManager* audio = engine.GetAudioManager();
    if (!audio)
        return false;
    auto track = audio->GetSound(sound);
    // False with no audio manager, no track of that name, or a track without a stream.
    return track && track->GetStream() && track->GetStream()->IsPlaying();
}

std::string GUIFixture::WritePng(const std::string& name, int width, int height, std::uint32_t color)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // One folder per test, "pictures/Suite.Test", so tests never overwrite each other's pictures.
    const std::string folder = platform::audio::testing::ScratchPath(std::string("pictures/") +
                                                                     info->test_suite_name() + "." + info->name());
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name;
    const fixtures::Bytes bytes =
        fixtures::MakePng(std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), color), width, height);
    EXPECT_TRUE(platform::WriteFileAtomically(path, std::string(bytes.begin(), bytes.end())));
    return path;
}

GUIFixture::SDrawn GUIFixture::Draw(ZemtaFramework::CEntity& entity)
{
    SDrawn drawn;
    orb.RunFrame([&] {
        // A failed ASSERT returns only from this lambda, leaving draws and clips empty.
        ASSERT_TRUE(orb.Gfx_BeginScene());
        // The records are cleared after BeginScene, so only the entity's own calls remain.
        orb.Device().ClearRecords();
        entity.Render();
        orb.Gfx_EndScene();
        drawn.draws = orb.Device().Draws();
        for (const std::string& call : orb.Device().Calls())
            if (call.rfind("SetClipRect", 0) == 0)
                drawn.clips.push_back(call);
    });
    return drawn;
}
