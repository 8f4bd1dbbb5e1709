#include "about/TfrmAbout.h"

#include "platform/forms/TApplication.h"

TfrmAbout* frmAbout = nullptr;

TfrmAbout::TfrmAbout(TComponent* owner) : TForm(owner) {
  Name = "frmAbout";
  SetBorderStyle(TFormBorderStyle::bsDialog, {});
  SetClientSize(302, 216);
  SetPosition(413, 193);
  SetFont(TFont{});
  OnCreate = [this](TObject* sender) { FormCreate(sender); };
}

void TfrmAbout::FormCreate(TObject*) { SetCaption("About " + Application->Title()); }
