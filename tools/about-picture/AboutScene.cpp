/*
 * Renders the About picture by sampling a continuous scene function. SceneAt paints each point
 * back to front: ground or starry sky, then radio waves, then the mast with its beacon, then the
 * microphone. Each layer returns the colour it was given, blends into it or replaces it. PixelAt
 * averages a 4 by 4 grid of such samples per pixel, and DrawAboutScene walks the pixels row by
 * row, appending rounded RGB bytes. Coordinates are pixels with y growing downward, so a larger y
 * is lower in the picture.
 */
#include "tools/about-picture/AboutScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

struct Point {
  double x;
  double y;
};

struct Colour {
  double r;
  double g;
  double b;
};

// The amount is clamped, so callers may pass raw ratios that overshoot: Mix(a, b, 1.4) gives b.
Colour Mix(Colour from, Colour to, double amount) {
  amount = std::clamp(amount, 0.0, 1.0);
  return {from.r + (to.r - from.r) * amount, from.g + (to.g - from.g) * amount,
          from.b + (to.b - from.b) * amount};
}

// Projects p onto the line through a and b and clamps that parameter to 0..1, so the nearest point
// stays between the endpoints.
double DistanceToSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  // For example, with a=(0,0), b=(10,0) and p=(15,3), along is 150/100, clamped to 1, so the
  // distance is measured to b: hypot(5,3) ≈ 5.83.
  const double along =
      std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(p.x - (a.x + along * dx), p.y - (a.y + along * dy));
}

// The thickness is the full stroke width, so a point counts when it lies within half of it of the
// centre line.
bool OnSegment(Point p, Point a, Point b, double thickness) {
  return DistanceToSegment(p, a, b) <= thickness / 2;
}

bool InEllipse(Point p, Point centre, double rx, double ry) {
  const double u = (p.x - centre.x) / rx;
  const double v = (p.y - centre.y) / ry;
  return u * u + v * v <= 1;
}

// --- Sky and ground ---------------------------------------------------------------------------

constexpr double kHorizon = 150;

// The ground line is 152 at x=60, its lowest point, and rises to the right to about 145 by x=156.
double GroundTop(double x) { return kHorizon + 4 * std::cos((x - 60) / 40) - 2; }

Colour Sky(Point p) {
  const Colour zenith{14, 22, 62};
  const Colour middle{52, 88, 156};
  const Colour horizon{236, 160, 96};
  if (p.y < 100) return Mix(zenith, middle, p.y / 100);
  // Where the ground line dips below 150, the amount passes 1 and Mix clamps it, so the sky there
  // stays at the horizon colour.
  return Mix(middle, horizon, (p.y - 100) / (kHorizon - 100));
}

Colour Ground(Point p) {
  // Darkens with depth below the local ground line, fully dark 34 rows down; 17 rows below it is
  // halfway.
  return Mix({34, 62, 40}, {12, 24, 16}, (p.y - GroundTop(p.x)) / (kAboutPictureHeight - kHorizon));
}

// A fixed scatter of stars from a small linear congruential generator, so every run draws the
// same sky.
struct Star {
  Point centre;
  double brightness;
};

// next() advances a 32-bit linear congruential state, which wraps by unsigned arithmetic, and
// scales its top 24 bits into [0,1). Each star draws x, y and brightness in that order, so
// reordering the calls changes the whole sky. Stars fall between y=3 and y=88 and at least 4
// pixels from either side.
std::array<Star, 28> MakeStars() {
  std::array<Star, 28> stars{};
  uint32_t state = 20240611;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / static_cast<double>(1u << 24);
  };
  for (Star& star : stars) {
    star.centre = {4 + next() * (kAboutPictureWidth - 8), 3 + next() * 85};
    star.brightness = 0.45 + 0.55 * next();
  }
  return stars;
}

const std::array<Star, 28> kStars = MakeStars();

Colour AddStars(Point p, Colour c) {
  for (const Star& star : kStars) {
    // Each star is a disc of radius 0.7, so only some of a pixel's 16 samples hit it. The first
    // star containing p wins.
    if (InEllipse(p, star.centre, 0.7, 0.7)) return Mix(c, {255, 250, 230}, star.brightness);
  }
  return c;
}

// --- The mast ---------------------------------------------------------------------------------

constexpr Point kLeftFoot{49, 160};
constexpr Point kRightFoot{73, 160};
constexpr Point kLeftTop{58.5, 50};
constexpr Point kRightTop{63.5, 50};
constexpr Point kWhipTop{61, 28};
constexpr Point kWaveCentre{61, 27};
constexpr int kMastSections = 8;

Point LegAt(Point foot, Point top, double t) {
  return {foot.x + (top.x - foot.x) * t, foot.y + (top.y - foot.y) * t};
}

// The two tapering legs come first. Then each of the eight sections adds a rung at its upper end
// and two crossing diagonals; section 0 spans y=160 to y=146.25. Last comes the whip from y=50 up
// to the beacon.
bool OnMast(Point p) {
  if (OnSegment(p, kLeftFoot, kLeftTop, 1.7) || OnSegment(p, kRightFoot, kRightTop, 1.7)) {
    return true;
  }
  for (int i = 0; i < kMastSections; ++i) {
    const double t0 = static_cast<double>(i) / kMastSections;
    const double t1 = static_cast<double>(i + 1) / kMastSections;
    const Point l0 = LegAt(kLeftFoot, kLeftTop, t0);
    const Point r0 = LegAt(kRightFoot, kRightTop, t0);
    const Point l1 = LegAt(kLeftFoot, kLeftTop, t1);
    const Point r1 = LegAt(kRightFoot, kRightTop, t1);
    if (OnSegment(p, l1, r1, 1.0) || OnSegment(p, l0, r1, 0.8) || OnSegment(p, r0, l1, 0.8)) {
      return true;
    }
  }
  return OnSegment(p, {61, kLeftTop.y}, kWhipTop, 1.2);
}

// Steel lit from the sunset side: lighter to the right.
Colour MastColour(Point p) {
  // At x=61 the shade is halfway between the two greys.
  return Mix({120, 126, 140}, {225, 228, 236}, (p.x - kLeftFoot.x) / (kRightFoot.x - kLeftFoot.x));
}

Colour AddMast(Point p, Colour c) {
  // Returned before the mast test, so the opaque beacon covers the whip's tip.
  if (InEllipse(p, kWhipTop, 2.2, 2.2)) return {235, 40, 36};  // the obstruction beacon
  const double glow = std::hypot(p.x - kWhipTop.x, p.y - kWhipTop.y);
  // The halo fades linearly from 0.35 at the beacon's centre to 0 at 7 pixels; at 3.5 pixels it is
  // 0.175.
  if (glow < 7) c = Mix(c, {255, 90, 70}, 0.35 * (1 - glow / 7));
  return OnMast(p) ? MastColour(p) : c;
}

// --- Radio waves ------------------------------------------------------------------------------

constexpr std::array<double, 4> kWaveRadii{12, 20, 28, 36};
constexpr double kPi = 3.14159265358979323846;

// Arcs within 42 degrees of the horizontal, on both sides of the tip, fading as they spread.
Colour AddWaves(Point p, Colour c) {
  const double dx = p.x - kWaveCentre.x;
  const double dy = p.y - kWaveCentre.y;
  // Absolute values fold all four quadrants together, so the arcs are symmetric left and right,
  // above and below.
  const double slope = std::atan2(std::abs(dy), std::abs(dx));
  if (slope > 42 * kPi / 180) return c;
  const double distance = std::hypot(dx, dy);
  for (size_t i = 0; i < kWaveRadii.size(); ++i) {
    // Each ring is 2 pixels wide. Strength falls 0.95, 0.78, 0.61, 0.44 from the innermost ring
    // out.
    if (std::abs(distance - kWaveRadii[i]) <= 1.0) {
      return Mix(c, {255, 226, 130}, 0.95 - 0.17 * static_cast<double>(i));
    }
  }
  return c;
}

// --- The microphone ---------------------------------------------------------------------------

constexpr Point kCapsuleTop{123, 100};
constexpr Point kCapsuleBottom{123, 124};
constexpr double kCapsuleRadius = 10.5;

// Parts are tested front to back, so the base covers the stem's lower end.
Colour AddMicrophone(Point p, Colour c) {
  if (InEllipse(p, {123, 174}, 21, 5.5)) {
    return Mix({70, 72, 84}, {24, 24, 30}, (p.y - 168.5) / 11);  // the weighted base
  }
  if (OnSegment(p, {123, 172}, {123, 138}, 3.4)) return {96, 100, 112};  // the stem
  if (OnSegment(p, {110, 118}, {110, 138}, 2.2) || OnSegment(p, {136, 118}, {136, 138}, 2.2) ||
      OnSegment(p, {110, 138}, {136, 138}, 2.2)) {
    return {110, 114, 126};  // the yoke holding the capsule
  }
  if (DistanceToSegment(p, kCapsuleTop, kCapsuleBottom) > kCapsuleRadius) return c;
  // A rounded body, lit from the right, with a dark grille over its upper part.
  const double across = (p.x - (kCapsuleTop.x - kCapsuleRadius)) / (2 * kCapsuleRadius);
  Colour body = Mix({92, 96, 110}, {214, 218, 228}, across);
  if (std::abs(p.y - 114) < 1.2) return Mix(body, {40, 40, 48}, 0.7);  // the band
  // The +20 keeps fmod's argument positive up to the capsule's rounded top at y=89.5. Dark lines
  // fill 1.1 of every 3 rows, such as y=101 to 102.1.
  const bool grilleLine = p.y < 112 && std::fmod(p.y - kCapsuleTop.y + 20, 3.0) < 1.1;
  if (grilleLine) body = Mix(body, {34, 36, 44}, 0.75);
  return body;
}

// --- Composition ------------------------------------------------------------------------------

Colour SceneAt(Point p) {
  // The order of the later calls sets the stacking: waves lie under the mast, and the mast under
  // the microphone.
  Colour c = p.y >= GroundTop(p.x) ? Ground(p) : AddStars(p, Sky(p));
  c = AddWaves(p, c);
  c = AddMast(p, c);
  return AddMicrophone(p, c);
}

// Sixteen samples a pixel smooth the edges of thin lines and arcs.
constexpr int kSamplesPerSide = 4;

// Samples sit at subpixel centres; pixel (0,0) samples 0.125, 0.375, 0.625 and 0.875 on each axis.
Colour PixelAt(int x, int y) {
  Colour sum{0, 0, 0};
  for (int sy = 0; sy < kSamplesPerSide; ++sy) {
    for (int sx = 0; sx < kSamplesPerSide; ++sx) {
      const Colour c =
          SceneAt({x + (sx + 0.5) / kSamplesPerSide, y + (sy + 0.5) / kSamplesPerSide});
      sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
    }
  }
  constexpr double kSamples = kSamplesPerSide * kSamplesPerSide;
  return {sum.r / kSamples, sum.g / kSamples, sum.b / kSamples};
}

uint8_t ToByte(double value) {
  // Rounds to the nearest integer, then clamps to 0..255; 254.6 becomes 255.
  return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

// Pixels are row-major, top row first, in R, G, B byte order, for 157 × 184 × 3 = 86,664 bytes.
Bitmap DrawAboutScene() {
  Bitmap bitmap;
  bitmap.width = kAboutPictureWidth;
  bitmap.height = kAboutPictureHeight;
  bitmap.rgb.reserve(static_cast<size_t>(kAboutPictureWidth) * kAboutPictureHeight * 3);
  for (int y = 0; y < kAboutPictureHeight; ++y) {
    for (int x = 0; x < kAboutPictureWidth; ++x) {
      const Colour c = PixelAt(x, y);
      bitmap.rgb.push_back(ToByte(c.r));
      bitmap.rgb.push_back(ToByte(c.g));
      bitmap.rgb.push_back(ToByte(c.b));
    }
  }
  return bitmap;
}
