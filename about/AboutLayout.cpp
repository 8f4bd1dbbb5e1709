/*
 * Integer arithmetic for centring a control on a point and for shrinking a text's height until it
 * fits its room.
 */
#include "about/AboutLayout.h"

int LeftToCentreOn(int centre, int width) { return centre - width / 2; }

int LargestHeightThatFits(int wanted, int smallest, int room,
                          const std::function<int(int height)>& widthAt) {
  int height = wanted;
  while (height > smallest && widthAt(height) > room) --height;
  return height;
}
