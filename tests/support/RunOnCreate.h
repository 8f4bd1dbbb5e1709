#pragma once

#include "platform/forms/TForm.h"

// How tests start the program's forms: OnCreate runs as it is, so that an error in it fails the
// test instead of reaching the application's handler.
inline void RunOnCreate(TForm& form) {
  if (form.OnCreate) form.OnCreate(&form);
}
