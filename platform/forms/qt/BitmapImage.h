#pragma once

#include <QImage>

#include "platform/image/Bitmap.h"

// A copy of the bitmap as a Qt image, or of the part of it at x, width wide.
QImage ToQImage(const Bitmap& bitmap);
QImage ToQImage(const Bitmap& bitmap, int x, int width);
