// Runs form tests on real Qt widgets, without a display: Qt's offscreen platform unless the
// environment chose another (an X server under Xvfb, say).
#include <gtest/gtest.h>
#include <stdlib.h>

#include "core/AppTitle.h"
#include "platform/forms/TApplication.h"

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
  testing::InitGoogleTest(&argc, argv);
  TApplication application(argc, argv);
  application.SetTitle(kApplicationTitle);
  return RUN_ALL_TESTS();
}
