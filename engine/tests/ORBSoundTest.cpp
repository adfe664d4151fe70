// The engine's own sound interface stays switched off: every operation answers
// as it does without the sound library.
#include "engine/tests/EngineTestSupport.h"

#include <gtest/gtest.h>

// On a fresh engine every sound call gives a neutral answer: 0 for loads and plays, -1 for
// amplification, length and volumes, -1.0f for channel length and position, and false for
// position, playing and sliding queries.
TEST(ORBSound, EveryOperationIsInert)
{
    EngineRef engine;
    LogCapture log(*engine, "sound-inert");
    std::string folder = Scratch("sound-file");
    std::string file = folder + "/beep.wav";
    // A real file is on disk, so the loads have something to open. Their 0 therefore comes from
    // the sound interface being off, not from a missing file.
    WriteText(file, "RIFF....WAVE");

    EXPECT_EQ(engine->Effect_Load(file.c_str()), 0u);
    EXPECT_EQ(engine->Effect_Play(1), 0u);
    EXPECT_EQ(engine->Effect_PlayEx(1, 50, -20, 1.5f, true), 0u);
    engine->Effect_Free(1);

    EXPECT_EQ(engine->Music_Load(file.c_str()), 0u);
    EXPECT_EQ(engine->Music_Play(1, true), 0u);
    engine->Music_SetAmplification(1, 50);
    EXPECT_EQ(engine->Music_GetAmplification(1), -1);
    EXPECT_EQ(engine->Music_GetLength(1), -1);
    engine->Music_SetPos(1, 2, 3);
    // The starting values are not zero, but only the false return of Music_GetPos is checked.
    int order = 7, row = 8;
    EXPECT_FALSE(engine->Music_GetPos(1, &order, &row));
    engine->Music_SetInstrVolume(1, 0, 50);
    EXPECT_EQ(engine->Music_GetInstrVolume(1, 0), -1);
    engine->Music_SetChannelVolume(1, 0, 50);
    EXPECT_EQ(engine->Music_GetChannelVolume(1, 0), -1);
    engine->Music_Free(1);

    EXPECT_EQ(engine->Stream_Load(file.c_str()), 0u);
    EXPECT_EQ(engine->Stream_Play(1, false), 0u);
    engine->Stream_Free(1);

    engine->Channel_SetPanning(1, 10);
    engine->Channel_SetVolume(1, 10);
    engine->Channel_SetPitch(1, 2.0f);
    engine->Channel_Pause(1);
    engine->Channel_Resume(1);
    engine->Channel_Stop(1);
    engine->Channel_PauseAll();
    engine->Channel_ResumeAll();
    engine->Channel_StopAll();
    EXPECT_FALSE(engine->Channel_IsPlaying(1));
    EXPECT_EQ(engine->Channel_GetLength(1), -1.0f);
    EXPECT_EQ(engine->Channel_GetPos(1), -1.0f);
    engine->Channel_SetPos(1, 1.0f);
    engine->Channel_SlideTo(1, 1.0f, 50);
    EXPECT_FALSE(engine->Channel_IsSliding(1));

    // Nothing was loaded, so nothing failed and nothing was logged.
    EXPECT_TRUE(log.Lines().empty());
}

// Sound settings are plain stored values. Turning sound off and on again, and setting the sample
// rate and effects volume, all read back as set even though the sound library was never loaded.
TEST(ORBSound, SettingsAreStoredWhileTheLibraryIsNotLoaded)
{
    EngineRef engine;
    engine->System_SetStateBool(ORB_USESOUND, false);
    engine->System_SetStateBool(ORB_USESOUND, true);
    EXPECT_TRUE(engine->System_GetStateBool(ORB_USESOUND));
    engine->System_SetStateInt(ORB_SAMPLERATE, 22050);
    engine->System_SetStateInt(ORB_FXVOLUME, 40);
    EXPECT_EQ(engine->System_GetStateInt(ORB_SAMPLERATE), 22050);
    EXPECT_EQ(engine->System_GetStateInt(ORB_FXVOLUME), 40);
}
