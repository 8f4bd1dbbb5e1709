// Runs form tests on real Windows API windows (under Wine, on an X server of the run's own).
#include <gtest/gtest.h>

#include "core/AppTitle.h"
#include "platform/forms/TApplication.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  TApplication application(argc, argv);
  application.SetTitle(kApplicationTitle);
  return RUN_ALL_TESTS();
}
