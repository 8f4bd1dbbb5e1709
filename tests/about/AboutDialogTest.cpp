/*
 * Checks the About box through the form layer: its fixed size and bevel, the decoded picture in
 * Image1, the labels' texts and centred places, and its behaviour across shows and closes. Damaged
 * picture bytes run as parameters, and with each of them the box must still open. The
 * height-fitting helper of the layout is tested alone, with a face twice as wide as it is tall.
 * One test builds the program's forms from a settings file in a temporary folder and checks that
 * F1 plays nothing on the box but still plays on the main window.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "about/AboutLayout.h"
#include "about/AboutPicture.h"
#include "about/TfrmAbout.h"
#include "app/ProgramForms.h"
#include "platform/forms/TApplication.h"
#include "platform/image/JpegDecoder.h"
#include "platform/runtime/FileSystem.h"
#include "tests/support/InProcessPortSystem.h"
#include "tests/support/Operator.h"
#include "tests/support/RecordingClock.h"
#include "tests/support/RecordingPlayer.h"
#include "tests/support/RunOnCreate.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SimulatedPort.h"
#include "tests/support/TempFolder.h"

namespace {

using Strings = std::vector<std::string>;

// A control's bounds, compared field by field through the defaulted ==.
struct Place {
  int left;
  int top;
  int width;
  int height;

  bool operator==(const Place&) const = default;
};

Place PlaceOf(const TControl& control) {
  return {control.Left(), control.Top(), control.Width(), control.Height()};
}

// What the operator sees of the box, to compare one showing with the next.
struct Content {
  std::string caption;
  std::vector<std::string> texts;
  std::vector<Place> places;
  // Image1's decoded RGB bytes, so a changed picture also breaks equality.
  std::vector<uint8_t> picture;

  bool operator==(const Content&) const = default;
};

// name becomes the instance's suffix; room is the width available; expected is the height the
// helper must return.
struct FitCase {
  const char* name;
  int room;
  int expected;
};

class LargestHeightThatFitsTest : public testing::TestWithParam<FitCase> {};

// A face two pixels wide per pixel of height: 64 pixels wide at 32.
TEST_P(LargestHeightThatFitsTest, StepsDownOnlyAsFarAsTheRoomNeeds) {
  // Steps down from 32 toward 16. Room 63 first fits at 31 (width 62), and room 51 at 25 (width
  // 50, where 26 would need 52). Room 10 fits at no height, and the result is the floor, 16.
  EXPECT_EQ(LargestHeightThatFits(32, 16, GetParam().room, [](int height) { return 2 * height; }),
            GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rooms, LargestHeightThatFitsTest,
                         testing::Values(FitCase{"FitsAtOnce", 64, 32},
                                         FitCase{"OnePixelShort", 63, 31},
                                         FitCase{"OddRoom", 51, 25}, FitCase{"FitsAtNone", 10, 16}),
                         [](const testing::TestParamInfo<FitCase>& info) {
                           // Names each instance after its case, as in
                           // Rooms/LargestHeightThatFitsTest.StepsDownOnlyAsFarAsTheRoomNeeds/OddRoom.
                           return info.param.name;
                         });

class AboutDialogTest : public testing::Test {
 protected:
  void SetUp() override { Application->SetDialogs(dialogs); }

  // Each test builds its own box and runs OnCreate by hand; the damaged-picture tests pass their
  // own bytes.
  void Create(std::span<const uint8_t> picture = AboutPictureJpeg()) {
    about = std::make_unique<TfrmAbout>(nullptr, picture);
    about->OnCreate(about.get());
  }

  std::vector<TLabel*> Labels() const {
    return {about->lblName,     about->lblVersion, about->lblAuthor,
            about->lblCallSign, about->lblContact, about->lblMembership};
  }

  // The places run Bevel1, Image1, then the six labels in Labels() order, so moving any control
  // changes the comparison.
  Content ContentNow() const {
    Content content{about->Caption(), {}, {}, about->Image1->Picture().rgb};
    for (const TControl* control :
         {static_cast<TControl*>(about->Bevel1), static_cast<TControl*>(about->Image1)}) {
      content.places.push_back(PlaceOf(*control));
    }
    for (const TLabel* label : Labels()) {
      content.texts.push_back(label->Caption());
      content.places.push_back(PlaceOf(*label));
    }
    return content;
  }

  ScriptedDialogs dialogs;
  std::unique_ptr<TfrmAbout> about;
};

TEST_F(AboutDialogTest, FormIsAFixedDialogNamedAfterTheApplication) {
  Create();
  EXPECT_EQ(about->Caption(), "About Talmona 1.1b");
  EXPECT_EQ(about->BorderStyle(), TFormBorderStyle::bsDialog);
  EXPECT_EQ(about->ClientWidth(), 302);
  EXPECT_EQ(about->ClientHeight(), 216);
  EXPECT_EQ(about->Bevel1->Style(), TBevelStyle::bsLowered);
  EXPECT_EQ(PlaceOf(*about->Bevel1), (Place{4, 4, 161, 188}));
}

TEST_F(AboutDialogTest, ImageHoldsTheDecodedPictureInsideTheBevel) {
  Create();
  const Bitmap expected = DecodeJpeg(AboutPictureJpeg());
  ASSERT_EQ(expected.width, 157);
  ASSERT_EQ(expected.height, 184);

  EXPECT_EQ(PlaceOf(*about->Image1), (Place{6, 6, 157, 184}));
  EXPECT_EQ(about->Image1->Picture().width, 157);
  EXPECT_EQ(about->Image1->Picture().height, 184);
  EXPECT_EQ(about->Image1->Picture().rgb, expected.rgb);
}

TEST_F(AboutDialogTest, TextsStandCentredInTheColumnAndAlongTheBottom) {
  Create();
  struct Row {
    TLabel* label;
    const char* text;
    int top;
    int centre;
  };
  // centre is the expected horizontal middle: 236 in the column right of the bevel, and 151 (half
  // of 302) for the bottom line.
  const Row rows[] = {
      {about->lblName, "Talmona", 16, 236},
      {about->lblVersion, "Version 1.1b", 88, 236},
      {about->lblAuthor, "The Talmona authors", 120, 236},
      {about->lblCallSign, "N0CALL", 136, 236},
      {about->lblContact, "talmona@example.org", 152, 236},
      {about->lblMembership, "Member of an amateur radio club", 200, 151},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const TLabel& label = *row.label;
    EXPECT_EQ(label.Caption(), row.text);
    EXPECT_EQ(label.Top(), row.top);
    // Sized to the text as the machine's font draws it, and centred from that width.
    EXPECT_GT(label.Width(), 0);
    // Compares doubled values to stay in integers: a label 100 wide at left 186 has its middle at
    // 236, so 2×186+100−2×236 = 0. Up to 2 pixels off is allowed.
    EXPECT_LE(std::abs(2 * label.Left() + label.Width() - 2 * row.centre), 4);
    EXPECT_GE(label.Left(), 0);
    EXPECT_LE(label.Left() + label.Width(), 302);
  }
  // The column stays clear of the framed picture.
  for (TLabel* label : {about->lblName, about->lblVersion, about->lblAuthor, about->lblCallSign,
                        about->lblContact}) {
    // 4 + 161 is the bevel's right edge, from its place {4, 4, 161, 188}.
    EXPECT_GT(label->Left(), 4 + 161) << label->Caption();
  }
}

TEST_F(AboutDialogTest, NameStandsTallerThanTheVersion) {
  Create();
  EXPECT_GT(about->lblName->Height(), about->lblVersion->Height());
}

struct DamagedCase {
  const char* name;
  std::vector<uint8_t> bytes;
};

class AboutDamagedPictureTest : public AboutDialogTest,
                                public testing::WithParamInterface<DamagedCase> {};

TEST_P(AboutDamagedPictureTest, ImageStaysEmptyAndTheBoxStillOpens) {
  Create(GetParam().bytes);
  EXPECT_TRUE(about->Image1->Picture().IsEmpty());
  about->Show();
  EXPECT_TRUE(about->Showing());
  EXPECT_EQ(about->Caption(), "About Talmona 1.1b");
  EXPECT_EQ(about->lblName->Caption(), "Talmona");
  about->Close();
}

// The first count bytes of the real picture, capped at its size: the first 600 for one case, half
// of it for another.
std::vector<uint8_t> PictureBytes(size_t count) {
  const std::span<const uint8_t> all = AboutPictureJpeg();
  return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(count, all.size()))};
}

// NotAJpeg does not begin as a JPEG does; HeaderOnly and CutShort are prefixes of the real
// picture.
INSTANTIATE_TEST_SUITE_P(
    Pictures, AboutDamagedPictureTest,
    testing::Values(DamagedCase{"Empty", {}},
                    DamagedCase{"NotAJpeg", {'B', 'M', 0x36, 0x00, 0x00, 0x00}},
                    DamagedCase{"HeaderOnly", PictureBytes(600)},
                    DamagedCase{"CutShort", PictureBytes(AboutPictureJpeg().size() / 2)}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

TEST_F(AboutDialogTest, ShowingTwiceGivesOneWindowBroughtToTheFront) {
  Create();
  int shows = 0;
  // OnShow counts the showings: bringing the visible box back to the front must not fire it a
  // second time.
  about->OnShow = [&](TObject*) { ++shows; };
  TForm other(nullptr);
  other.SetCaption("another window");
  other.SetClientSize(100, 50);

  about->Show();
  // The other window takes the front, then the box, still showing, is made active again.
  Operator::ShowActive(other);
  Operator::ShowActive(*about);

  EXPECT_TRUE(about->Showing());
  EXPECT_EQ(shows, 1);
  about->Close();
}

TEST_F(AboutDialogTest, ClosingHidesAndShowingAgainShowsTheSameContent) {
  Create();
  about->Show();
  // The snapshot is taken while the box is shown, then compared after a Close and after the title
  // bar's close box.
  const Content first = ContentNow();

  about->Close();
  EXPECT_FALSE(about->Showing());
  about->Show();
  EXPECT_TRUE(about->Showing());
  EXPECT_EQ(ContentNow(), first);

  // The close box on the title bar: hidden, not destroyed, and it opens again.
  Operator::CloseBox(*about);
  EXPECT_FALSE(about->Showing());
  about->Show();
  EXPECT_TRUE(about->Showing());
  EXPECT_EQ(ContentNow(), first);
  about->Close();
}

TEST_F(AboutDialogTest, MainWindowPlaysItsMessagesWhileTheBoxIsShown) {
  TempFolder folder;
  // One message in slot 0 and PTT off (port "None"), so F1 on the main window should play
  // /m/0.wav.
  folder.WriteFile("settings.ini", "filepath0=/m/0.wav\r\nPTTPort=None\r\nPTTDelay=0\r\n");
  SimulatedPort port;
  InProcessPortSystem system{port};
  RecordingPlayer player;
  RecordingClock clock;
  TComponent owner(nullptr);
  const ProgramForms forms = CreateProgramForms(
      owner, MainWindowServices{system, player, clock, SystemFileSystem(), folder.Path()},
      RunOnCreate);
  TfrmMain& main = forms.main;
  TfrmAbout& box = forms.about;

  main.Show();
  // The About menu item opens the box, as the operator would.
  main.About1->Click();
  ASSERT_TRUE(box.Showing());
  // The box answers no keys: F1 pressed on it plays nothing.
  Operator::ShowActive(box);
  Operator::FocusForm(box);
  Operator::Press(VirtualKey::F1);
  EXPECT_TRUE(player.played.empty());

  Operator::ShowActive(main);
  // The main window is active and focused again before F1, so the key reaches it rather than the
  // box.
  main.MsgButtons[0]->SetFocus();
  Operator::Press(VirtualKey::F1);
  EXPECT_EQ(player.played, Strings{"/m/0.wav"});
  EXPECT_TRUE(box.Showing());
  box.Close();
}

}  // namespace
