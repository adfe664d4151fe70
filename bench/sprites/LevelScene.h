// A scene shaped like a hidden-object level: a 1024 x 768 opaque background,
// 300 objects from 20 textures in three blend modes (a few swaying), 8 masked
// sprites whose masks sweep, 2 moving particle systems and 40 lines of text.
#pragma once

// Draws the scene for the given number of frames (after one warm-up frame)
// and prints the frame rate and the main thread's processor time per frame,
// median and worst. Returns the program's exit status.
int RunLevelScene(int frames);
