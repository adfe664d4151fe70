// A gate that background threads pass before each piece of their work, closed while the
// processors are needed for something that has to end first (the renderer drawing a frame).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace platform {

class ProcessorGate
{
public:
    // A closed gate holds a thread at most `longestHold`, so that one left closed (or closed
    // most of the time on a slow machine) delays the work behind it but never stops it.
    explicit ProcessorGate(std::chrono::milliseconds longestHold) : longestHold_(longestHold) {}

    // Closings nest: the gate opens when every Close has had its Open.
    void Close();
    void Open();
    bool IsOpen() const;

    // Returns at once when the gate is open; else when it opens or the longest hold has passed.
    void Pass();

private:
    const std::chrono::milliseconds longestHold_;
    mutable std::mutex mutex_;
    std::condition_variable opened_;
    int closings_ = 0;
};

// Keeps a gate closed from its construction to its destruction.
class GateClosing
{
public:
    explicit GateClosing(ProcessorGate& gate) : gate_(gate) { gate_.Close(); }
    ~GateClosing() { gate_.Open(); }
    GateClosing(const GateClosing&) = delete;
    GateClosing& operator=(const GateClosing&) = delete;

private:
    ProcessorGate& gate_;
};

// Closed while the engine makes a frame (updates, draws and presents it) and passed by the video
// decoding workers: a frame of the software renderer is drawn by a thread per processor and ends
// with its slowest thread, so decoding that starts meanwhile holds the picture up, while in the
// rest of the frame's period the processors are idle. The game's thread takes the pictures in
// its update and so wakes the workers just before the drawing.
ProcessorGate& RenderingGate();

} // namespace platform
