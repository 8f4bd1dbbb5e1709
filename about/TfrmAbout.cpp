#include "about/TfrmAbout.h"

#include "about/AboutLayout.h"
#include "core/Version.h"
#include "platform/forms/TApplication.h"
#include "platform/image/JpegDecoder.h"

namespace {

constexpr int kClientWidth = 302;
constexpr int kClientHeight = 216;
// The right-hand column stands beside the framed picture (its frame ends at x = 165); the
// membership line spans the window.
constexpr int kColumnCentre = 236;
constexpr int kWindowCentre = kClientWidth / 2;
// The widest a text of the column may be: from x = 172, clear of the frame, to x = 300, just
// inside the window's edge.
constexpr int kColumnRoom = 128;

constexpr const char* kNameFace = "MS Sans Serif";
constexpr int kNameHeight = 32;
// Still well above the form's 11 pixels: the name stays the largest text.
constexpr int kSmallestNameHeight = 16;

}  // namespace

TfrmAbout::TfrmAbout(TComponent* owner, std::span<const uint8_t> pictureJpeg) : TForm(owner) {
  Name = "frmAbout";
  SetBorderStyle(TFormBorderStyle::bsDialog, {});
  SetClientSize(kClientWidth, kClientHeight);
  SetPosition(413, 193);
  SetFont(TFont{"MS Sans Serif", -11});
  CreatePicture(pictureJpeg);
  CreateTexts();
  OnCreate = [this](TObject* sender) { FormCreate(sender); };
}

void TfrmAbout::FormCreate(TObject*) { SetCaption("About " + Application->Title()); }

void TfrmAbout::CreatePicture(std::span<const uint8_t> pictureJpeg) {
  Bevel1 = &Create<TBevel>();
  Bevel1->SetParent(this);
  Bevel1->SetBounds(4, 4, 161, 188);
  Bevel1->SetStyle(TBevelStyle::bsLowered);

  // Created after the bevel so that it lies above it, 2 pixels inside the frame.
  Image1 = &Create<TImage>();
  Image1->SetParent(this);
  Image1->SetBounds(6, 6, 157, 184);
  Image1->AutoSize = true;
  Image1->SetPicture(DecodeJpeg(pictureJpeg));
}

void TfrmAbout::CreateTexts() {
  lblName = &CreateLabel("Talmona", 16);
  FitNameInColumn();
  lblName->SetTransparent(true);
  lblVersion = &CreateLabel(std::string("Version ") + kVersion, 88);
  lblAuthor = &CreateLabel("The Talmona authors", 120);
  lblCallSign = &CreateLabel("N0CALL", 136);
  lblContact = &CreateLabel("talmona@example.org", 152);
  lblMembership = &CreateLabel("Member of an amateur radio club", 200);

  for (TLabel* label : {lblName, lblVersion, lblAuthor, lblCallSign, lblContact}) {
    CentreOn(*label, kColumnCentre);
  }
  CentreOn(*lblMembership, kWindowCentre);
}

TLabel& TfrmAbout::CreateLabel(const std::string& caption, int top) {
  TLabel& label = Create<TLabel>();
  // On the form first: a label without a font of its own measures its text in the form's.
  label.SetParent(this);
  label.SetCaption(caption);
  label.SetTop(top);
  return label;
}

void TfrmAbout::FitNameInColumn() {
  const auto nameFont = [](int height) { return TFont{kNameFace, -height, /*bold=*/true}; };
  const int height =
      LargestHeightThatFits(kNameHeight, kSmallestNameHeight, kColumnRoom, [&](int candidate) {
        lblName->SetFont(nameFont(candidate));
        return lblName->Width();
      });
  lblName->SetFont(nameFont(height));
}

void TfrmAbout::CentreOn(TLabel& label, int centre) {
  label.SetLeft(LeftToCentreOn(centre, label.Width()));
}
