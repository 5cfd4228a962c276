#pragma once
// The desktop window's sizing rules as plain functions: the first-run size, the start-up
// correction, the native sizing rectangle kept at the design aspect while the user drags a border,
// and the minimum track size. The components and the native binders only apply their answers.
#include <cstdint>

namespace virel::desktop {

// x rounded to the nearest integer, halves to even.
int NearestEven(double x);

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// The first window on a display: fraction of the display at the reference aspect.
WindowSize FirstRunWindowSize(int displayWidth, int displayHeight, double referenceAspect, double displayFraction);

struct SizeCorrectionInput {
    int width = 0, height = 0;
    int displayWidth = 0, displayHeight = 0;
    bool fullScreen = false;
    int minWidth = 960, minHeight = 600;
    double aspect = 1.6;
};
// The size the start-up correction asks for, or false when the window is left as it is.
bool CorrectedWindowSize(const SizeCorrectionInput& in, WindowSize& out);

// Win32 RECT as the sizing message carries it.
struct SizingRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const SizingRect&) const = default;
};

struct FrameExtents {
    int width = 0;
    int height = 0;
};
// Window minus client size, clamped to 0..100 wide and 0..150 high.
FrameExtents FrameExtentsOf(const SizingRect& window, const SizingRect& client);

enum SizingEdge : int {
    WMSZ_LEFT = 1, WMSZ_RIGHT = 2, WMSZ_TOP = 3, WMSZ_TOPLEFT = 4, WMSZ_TOPRIGHT = 5,
    WMSZ_BOTTOM = 6, WMSZ_BOTTOMLEFT = 7, WMSZ_BOTTOMRIGHT = 8,
};

// The proposed rectangle of a border drag kept at the aspect and the minimum client size; the
// side opposite the dragged edge stays.
SizingRect ConstrainSizingRect(int edge, SizingRect rect, FrameExtents frame, int minClientWidth, int minClientHeight,
                               double aspect);

}  // namespace virel::desktop
