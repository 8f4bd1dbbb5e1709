#pragma once

#include <functional>

// The About box lays its texts out by their middles: their widths depend on the faces the
// machine has, so the fixed left edges of one machine would push them off the column on another.

// The left edge that puts a control `width` pixels wide with its middle on x = `centre`.
int LeftToCentreOn(int centre, int width);

// The largest pixel height from `wanted` down to `smallest` at which a text fits in `room`
// pixels, given its width at each height; `smallest` when it fits at none. A stand-in face
// wider than the one the box was drawn for would otherwise run under the picture's frame or out
// of the window.
int LargestHeightThatFits(int wanted, int smallest, int room,
                          const std::function<int(int height)>& widthAt);
