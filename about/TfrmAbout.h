#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "about/AboutPicture.h"
#include "platform/forms/TBevel.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TImage.h"
#include "platform/forms/TLabel.h"

// The About box: the program's name, version and credits beside a picture. It has no buttons;
// its close box hides it.
class TfrmAbout : public TForm {
 public:
  // The picture comes as JPEG bytes. A damaged picture leaves the image empty and the box still
  // opens: it is only decoration.
  explicit TfrmAbout(TComponent* owner, std::span<const uint8_t> pictureJpeg = AboutPictureJpeg());

  TBevel* Bevel1 = nullptr;
  TImage* Image1 = nullptr;
  TLabel* lblName = nullptr;
  TLabel* lblVersion = nullptr;
  TLabel* lblAuthor = nullptr;
  TLabel* lblCallSign = nullptr;
  TLabel* lblContact = nullptr;
  TLabel* lblMembership = nullptr;

  void FormCreate(TObject* Sender);

 private:
  void CreatePicture(std::span<const uint8_t> pictureJpeg);
  void CreateTexts();
  // A label on the form, sized to its text in the form's font.
  TLabel& CreateLabel(const std::string& caption, int top);
  // The name in its large bold face, stepped down in size only where the machine's stand-in
  // for that face is too wide for the column.
  void FitNameInColumn();
  void CentreOn(TLabel& label, int centre);
};
