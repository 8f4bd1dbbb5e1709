#pragma once

#include "platform/forms/TForm.h"

// The configuration dialog: the captions, paths and PTT settings of the seven messages.
class TfrmConfig : public TForm {
 public:
  explicit TfrmConfig(TComponent* owner);

  void FormCreate(TObject* Sender);
};

extern TfrmConfig* frmConfig;
