#pragma once

#include <windows.h>

struct NativeForm;

// The menu bar goes with its window: Windows destroys a window's menu together with it.
struct NativeMenuBar {
  HMENU menu = nullptr;
  NativeForm* form = nullptr;
};

struct NativeMenuItem {
  UINT command = 0;
  HMENU menu = nullptr;
  NativeForm* form = nullptr;
};
