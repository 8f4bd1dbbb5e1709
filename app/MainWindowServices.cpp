/*
 * Bundles this machine's port library, sound device, clock, file system and executable folder; the
 * log keeps its default.
 */
#include "app/MainWindowServices.h"

#include "platform/runtime/ExecutablePath.h"

MainWindowServices MainWindowServices::OfThisMachine() {
  return {DefaultSystemApi(), DefaultSoundPlayer(), DefaultClock(), SystemFileSystem(),
          ExecutableFolder()};
}
