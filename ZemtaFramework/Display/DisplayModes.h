// Choosing the full-screen size that fits the monitor, and asking about modes and the aspect.
#pragma once

#include "platform/display/Display.h"

#include <vector>

// What the choices look at. QueryMonitorInfo reads it from the system; every function below
// also comes in a form that takes it, so the choice can be made for any monitor.
struct SMonitorInfo
{
    std::vector<platform::DisplayMode> modes;  // the primary display's modes
    platform::DisplayMode desktop;             // 0 x 0 when unknown
    bool hasNativeSize = false;
    platform::DisplayMode nativeSize;          // from the monitor's EDID
};

SMonitorInfo QueryMonitorInfo();

// The monitor's native resolution; false (and 0 x 0) when its EDID cannot be read.
bool GetMonitorPhysicalSize(int& width, int& height);

// The larger and smaller side of the largest display mode.
void GetLargestDisplayMode(int& longSide, int& shortSide);
void GetLargestDisplayMode(const SMonitorInfo& monitor, int& longSide, int& shortSide);

// Native width over height, or the largest mode's long side over its short side when there is
// no native size; 0 when neither is known.
float GetMonitorAspect();
float GetMonitorAspect(const SMonitorInfo& monitor);

// True for a monitor wider than 4:3.
bool IsWideAspect();
bool IsWideAspect(const SMonitorInfo& monitor);

// The display mode that best fits a logical screen of the requested size on this monitor:
// nearest in aspect first when preferAspect is set, nearest in size first otherwise. Writes the
// requested size when the monitor offers nothing to choose from.
void ChooseDisplayMode(float requestedWidth, float requestedHeight, float& width, float& height,
                       bool preferAspect);
void ChooseDisplayMode(const SMonitorInfo& monitor, float requestedWidth, float requestedHeight,
                       float& width, float& height, bool preferAspect);

// True when some mode has exactly this size, at any depth or refresh rate.
bool IsDisplayModeAvailable(int width, int height);
bool IsDisplayModeAvailable(const SMonitorInfo& monitor, int width, int height);
