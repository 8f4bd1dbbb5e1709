#include "config/TfrmConfig.h"

#include "platform/forms/TApplication.h"

TfrmConfig* frmConfig = nullptr;

TfrmConfig::TfrmConfig(TComponent* owner) : TForm(owner) {
  Name = "frmConfig";
  SetBorderStyle(TFormBorderStyle::bsDialog, {});
  SetClientSize(405, 423);
  SetPosition(368, 151);
  SetFont(TFont{});
  OnCreate = [this](TObject* sender) { FormCreate(sender); };
}

void TfrmConfig::FormCreate(TObject*) { SetCaption("Configure " + Application->Title()); }
