/*
 * Runs the platform's file chooser from FileName and keeps the chosen file there.
 */
#include "platform/forms/TOpenDialog.h"

#include "platform/forms/TApplication.h"

bool TOpenDialog::Execute() {
  const auto chosen = Application->Dialogs().ChooseFileToOpen(Filter, FileName);
  if (!chosen) return false;
  FileName = *chosen;
  return true;
}
