#pragma once

#include <string>

#include "platform/components/TComponent.h"

// The modal file chooser, one object that remembers the file it returned last and opens there.
class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* owner) : TComponent(owner) {}

  // "Description|pattern" pairs joined by "|".
  std::string Filter;
  // The file chosen last; where the dialog opens next time.
  std::string FileName;

  // True when the operator chose a file, which is then in FileName.
  bool Execute();
};
