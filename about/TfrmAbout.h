#pragma once

#include "platform/forms/TForm.h"

// The About box: the program's name, version and credits beside a picture.
class TfrmAbout : public TForm {
 public:
  explicit TfrmAbout(TComponent* owner);

  void FormCreate(TObject* Sender);
};

extern TfrmAbout* frmAbout;
