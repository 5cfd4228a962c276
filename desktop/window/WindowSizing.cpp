/*
 * Plain arithmetic for the first-run size, the correction at start and the rectangle during a
 * border drag; the callers supply the measurements and apply the results. In each case one
 * dimension leads and the other follows from the aspect, with limits applied along the way.
 */
#include "desktop/window/WindowSizing.h"

#include <algorithm>
#include <cmath>

namespace virel::desktop {

// Rounds to the nearest integer; in the default rounding mode only halves go to the even
// neighbour, so 2.5 gives 2 and 3.5 gives 4, while 1468.8 gives 1469.
int NearestEven(double x) { return static_cast<int>(std::nearbyint(x)); }

// The tighter dimension decides. At 0.85 of a 1920 by 1080 display and aspect 1.6, the width would
// allow a height of 1020 but the display share allows 918, so the result is 1469 by 918.
WindowSize FirstRunWindowSize(int displayWidth, int displayHeight, double referenceAspect, double displayFraction) {
    const int w0 = NearestEven(displayFraction * displayWidth);
    const int h0 = NearestEven(displayFraction * displayHeight);
    const int height = std::min(h0, NearestEven(w0 / referenceAspect));
    return {NearestEven(referenceAspect * height), height};
}

bool CorrectedWindowSize(const SizeCorrectionInput& in, WindowSize& out) {
    if (in.fullScreen || in.width <= 0 || in.height <= 0 || in.aspect <= 0) return false;
    // A window that nearly fills the display is left alone, from 1824 by 972 on a 1920 by 1080
    // display.
    if (in.width >= 0.95 * in.displayWidth && in.height >= 0.9 * in.displayHeight) return false;
    const double current = static_cast<double>(in.width) / in.height;
    if (std::abs(current - in.aspect) / in.aspect <= 0.02 && in.width >= in.minWidth && in.height >= in.minHeight)
        return false;
    // The width leads: 1000 by 900 at aspect 1.6 becomes 1000 by 625.
    int width = std::max(in.width, in.minWidth);
    int height = NearestEven(width / in.aspect);
    if (height < in.minHeight) {
        height = in.minHeight;
        width = NearestEven(in.minHeight * in.aspect);
    }
    if (height > in.displayHeight) {
        height = NearestEven(0.9 * in.displayHeight);
        width = NearestEven(height * in.aspect);
    }
    out = {width, height};
    return true;
}

FrameExtents FrameExtentsOf(const SizingRect& window, const SizingRect& client) {
    const int w = (window.right - window.left) - (client.right - client.left);
    const int h = (window.bottom - window.top) - (client.bottom - client.top);
    // The clamp keeps an odd reading from giving a negative or huge frame.
    return {std::clamp(w, 0, 100), std::clamp(h, 0, 150)};
}

SizingRect ConstrainSizingRect(int edge, SizingRect rect, FrameExtents frame, int minClientWidth, int minClientHeight,
                               double aspect) {
    int cw = 0;
    int ch = 0;
    // The height leads for the top and bottom edges, the width for sides and corners. A right edge
    // dragged to an outer width of 1016 with a 16 by 39 frame gives a client area of 1000 by 625
    // at aspect 1.6.
    if (edge == WMSZ_TOP || edge == WMSZ_BOTTOM) {
        ch = (rect.bottom - rect.top) - frame.height;
        cw = NearestEven(aspect * ch);
    } else {
        cw = (rect.right - rect.left) - frame.width;
        ch = NearestEven(cw / aspect);
    }
    if (cw < minClientWidth) {
        cw = minClientWidth;
        ch = NearestEven(minClientWidth / aspect);
    }
    if (ch < minClientHeight) {
        ch = minClientHeight;
        cw = NearestEven(aspect * minClientHeight);
    }
    // The inner max keeps the upper bound from falling below the lower one, for which std::clamp
    // is undefined.
    cw = std::clamp(cw, minClientWidth, std::max(minClientWidth, 16384));
    ch = std::clamp(ch, minClientHeight, std::max(minClientHeight, 16384));
    // The side opposite the dragged one stays fixed, so the window does not wander during the
    // drag.
    if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT)
        rect.left = rect.right - frame.width - cw;
    else
        rect.right = rect.left + frame.width + cw;
    if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT)
        rect.top = rect.bottom - frame.height - ch;
    else
        rect.bottom = rect.top + frame.height + ch;
    return rect;
}

}  // namespace virel::desktop
