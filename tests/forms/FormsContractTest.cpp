// What the form toolkit does on every GUI backend, on real controls: built with Qt widgets into
// the Linux tests and with Windows API windows into the Windows tests, acting through the
// backend's Operator.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/forms/TApplication.h"
#include "platform/forms/TButton.h"
#include "platform/forms/TCheckBox.h"
#include "platform/forms/TEdit.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TLabel.h"
#include "platform/forms/TPanel.h"
#include "platform/forms/TRadioButton.h"
#include "tests/support/Operator.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using Strings = std::vector<std::string>;

// The key number the tests expect for F9: with VirtualKey::F1 reported as 112, as the F1 case
// below expects, this gives 112 + 8 = 120, the number the F9 cases expect.
constexpr uint16_t kF9 = VirtualKey::F1 + 8;

// Each test gets a fresh 240 x 120 form at 40,40 and the scripted dialog service, so any message
// the application shows lands in dialogs.MessageTexts() where the tests can read it.
class FormsContractTest : public testing::Test {
 protected:
  void SetUp() override {
    // The service in place before is kept so that TearDown can put it back; only its address is
    // kept, so that service has to outlive the test.
    previousDialogs = &Application->Dialogs();
    Application->SetDialogs(dialogs);
    form = std::make_unique<TForm>(nullptr);
    form->SetClientSize(240, 120);
    form->SetPosition(40, 40);
  }

  void TearDown() override {
    // The form goes first, while the scripted service is still installed; only then is the earlier
    // service restored.
    form.reset();
    Application->SetDialogs(*previousDialogs);
  }

  // Makes a control through the form, hangs it on the given parent and sets its bounds in that
  // parent's client coordinates, 60 x 20 unless the test says otherwise.
  template <class T>
  T& Place(TControl& parent, int left, int top, int width = 60, int height = 20) {
    T& control = form->Create<T>();
    control.SetParent(&parent);
    control.SetBounds(left, top, width, height);
    return control;
  }

  // A button that notes its clicks, by name, in clicks.
  TButton& PlaceButton(TControl& parent, const std::string& name, int left, int top) {
    TButton& button = Place<TButton>(parent, left, top);
    button.SetCaption(name);
    // The name is copied into the handler because the caller's string may be gone by the time it
    // runs; the check on sender shows that each button reports itself, not the form.
    button.OnClick = [this, name, &button](TObject* sender) {
      EXPECT_EQ(sender, &button);
      clicks.push_back(name);
    };
    return button;
  }

  ScriptedDialogs dialogs;
  DialogService* previousDialogs = nullptr;
  std::unique_ptr<TForm> form;
  // Names of the PlaceButton buttons in the order their OnClick handlers ran, shared by all of
  // them.
  Strings clicks;
};

// Bounds stay relative to the parent while the form sees the sum: the panel at 10,20 plus the
// button at 3,4 gives 13,24, and moving the button to 5,6 gives 15,26.
TEST_F(FormsContractTest, ControlsArePlacedRelativeToTheirParentsClientArea) {
  TPanel& panel = Place<TPanel>(*form, 10, 20, 120, 60);
  TButton& button = Place<TButton>(panel, 3, 4, 41, 25);
  EXPECT_EQ(button.Left(), 3);
  EXPECT_EQ(button.Top(), 4);
  EXPECT_EQ(button.Width(), 41);
  EXPECT_EQ(button.Height(), 25);
  EXPECT_EQ(Operator::PlaceInForm(button), (Operator::Point{13, 24}));
  button.SetLeft(5);
  button.SetTop(6);
  button.SetWidth(30);
  button.SetHeight(22);
  EXPECT_EQ(Operator::PlaceInForm(button), (Operator::Point{15, 26}));
  EXPECT_EQ(button.Width(), 30);
  EXPECT_EQ(button.Height(), 22);
}

// This button is made without the form as its owner, so the test can destroy it alone and watch
// its parent's list drop it.
TEST_F(FormsContractTest, ParentsKnowTheirChildrenAsTheyMoveAndGo) {
  TPanel& first = Place<TPanel>(*form, 0, 0, 100, 50);
  TPanel& second = Place<TPanel>(*form, 100, 0, 100, 50);
  auto button = std::make_unique<TButton>(nullptr);
  button->SetParent(&first);
  button->SetBounds(3, 4, 40, 20);
  EXPECT_EQ(button->ParentForm(), form.get());
  EXPECT_EQ(first.Controls(), std::vector<TControl*>{button.get()});

  // Changing the parent takes the button off the first list and puts it on the second; the second
  // panel's left of 100 plus 3 puts the button at 103,4 in the form.
  button->SetParent(&second);
  EXPECT_TRUE(first.Controls().empty());
  EXPECT_EQ(second.Controls(), std::vector<TControl*>{button.get()});
  EXPECT_EQ(button->Parent(), &second);
  EXPECT_EQ(Operator::PlaceInForm(*button), (Operator::Point{103, 4}));

  // Destroying the control removes it from its parent's list; the form's own list keeps the two
  // panels in the order they were placed.
  button.reset();
  EXPECT_TRUE(second.Controls().empty());
  EXPECT_EQ(form->Controls(), (std::vector<TControl*>{&first, &second}));
}

// Both the operator's click and the program's Click() go through OnClick; while the button is
// disabled neither does, and Return does not reach it through Default either.
TEST_F(FormsContractTest, ButtonRunsOnClickForTheOperatorAndTheProgramWhileEnabled) {
  TButton& button = PlaceButton(*form, "send", 0, 0);
  button.Default = true;
  Operator::ShowActive(*form);
  Operator::Click(button);
  button.Click();
  EXPECT_EQ(clicks, (Strings{"send", "send"}));

  clicks.clear();
  button.SetEnabled(false);
  Operator::Click(button);
  button.Click();
  Operator::Press(VirtualKey::Return);  // a disabled default button is none
  EXPECT_TRUE(clicks.empty());
  button.SetEnabled(true);
  button.Click();
  EXPECT_EQ(clicks, Strings{"send"});
}

// Each throw becomes one message through the application's dialogs, and the next click on any
// button is still handled, so two failing clicks around one good click give two messages.
TEST_F(FormsContractTest, AnErrorInAHandlerGoesToTheApplicationAndTheProgramGoesOn) {
  TButton& failing = Place<TButton>(*form, 0, 0);
  failing.OnClick = [](TObject*) { throw std::runtime_error("The port is busy."); };
  TButton& other = PlaceButton(*form, "other", 70, 0);
  Operator::ShowActive(*form);
  Operator::Click(failing);
  Operator::Click(other);
  Operator::Click(failing);
  EXPECT_EQ(dialogs.MessageTexts(), (Strings{"The port is busy.", "The port is busy."}));
  EXPECT_EQ(clicks, Strings{"other"});
}

// Without preview a key goes only to the focused control, or to the form when nothing in it has
// focus; with KeyPreview the form gets the key first. F9 arrives as 120 and F1 as 112 in both
// handlers.
TEST_F(FormsContractTest, KeysGoToTheFocusedControlOrElseToTheForm) {
  Strings seen;
  TButton& button = PlaceButton(*form, "button", 0, 0);
  button.OnKeyDown = [&](TObject* sender, uint16_t& key, TShiftState) {
    EXPECT_EQ(sender, &button);
    seen.push_back("button " + std::to_string(key));
  };
  form->OnKeyDown = [&](TObject* sender, uint16_t& key, TShiftState) {
    EXPECT_EQ(sender, form.get());
    seen.push_back("form " + std::to_string(key));
  };
  Operator::ShowActive(*form);
  button.SetFocus();
  Operator::Press(kF9);
  Operator::FocusForm(*form);
  Operator::Press(kF9);
  // With key preview the form sees the key first, then the focused control.
  form->KeyPreview = true;
  button.SetFocus();
  Operator::Press(VirtualKey::F1);
  EXPECT_EQ(seen, (Strings{"button 120", "form 120", "form 112", "button 112"}));
  EXPECT_TRUE(clicks.empty());
}

// A handler that waits lets the focus move before the key it handles is over, as a message on
// the air and its box do: the key still reaches the forms once, where it was pressed.
TEST_F(FormsContractTest, AKeyReachesTheFormsOnceWhereverItsHandlerMovesTheFocus) {
  TButton& button = PlaceButton(*form, "button", 0, 0);
  TButton& other = PlaceButton(*form, "other", 70, 0);
  const struct {
    const char* name;
    std::function<void()> move;
  } moves[] = {{"to the form", [&] { Operator::FocusForm(*form); }},
               {"to another control", [&] { other.SetFocus(); }},
               {"out of the program", [] { Operator::FocusNothing(); }}};
  Operator::ShowActive(*form);
  // Each way is tried in turn with fresh handlers bound to this round's seen list; whichever way
  // the focus moves, neither the other button nor the form may see the F9 that the button handled.
  for (const auto& move : moves) {
    Strings seen;
    button.OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
      seen.push_back("button " + std::to_string(key));
      move.move();
    };
    other.OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { seen.push_back("other"); };
    form->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { seen.push_back("form"); };
    button.SetFocus();
    Operator::Press(kF9);
    EXPECT_EQ(seen, Strings{"button 120"}) << move.name;
  }
}

// The form previews the key and sets it to 0; that stops both the button's OnKeyDown and the Enter
// click the focused button would otherwise get, so clicks stays empty.
TEST_F(FormsContractTest, AHandlerThatSwallowsTheKeyStopsIt) {
  TButton& button = PlaceButton(*form, "button", 0, 0);
  Strings seen;
  form->KeyPreview = true;
  form->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { key = 0; };
  button.OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
    seen.push_back(std::to_string(key));
  };
  Operator::ShowActive(*form);
  button.SetFocus();
  Operator::Press(VirtualKey::Return);
  EXPECT_TRUE(seen.empty());
  EXPECT_TRUE(clicks.empty());
}

// With the edit focused, Enter goes to the Default button, save; with the other button focused,
// that button is clicked instead.
TEST_F(FormsContractTest, EnterClicksTheFocusedButtonElseTheDefaultOne) {
  TButton& save = PlaceButton(*form, "save", 0, 0);
  TButton& other = PlaceButton(*form, "other", 70, 0);
  TEdit& edit = Place<TEdit>(*form, 0, 30, 60, TEdit::kDefaultHeight);
  save.Default = true;
  Operator::ShowActive(*form);
  edit.SetFocus();
  Operator::Press(VirtualKey::Return);
  other.SetFocus();
  Operator::Press(VirtualKey::Return);
  Operator::Press(VirtualKey::Escape);  // no button answers Escape
  EXPECT_EQ(clicks, (Strings{"save", "other"}));
}

// TabOrder decides, not the order of creation: the panel's buttons are made second-first. Tab runs
// through the panel's children in their own order, then leaves for the form's next child, last;
// Shift+Tab comes back to the panel's last child.
TEST_F(FormsContractTest, TabOrderChainsTheFocusParentByParent) {
  TPanel& panel = Place<TPanel>(*form, 0, 0, 200, 50);
  TButton& last = Place<TButton>(*form, 0, 60);
  TButton& inPanelSecond = Place<TButton>(panel, 70, 0);
  TButton& inPanelFirst = Place<TButton>(panel, 0, 0);
  panel.SetTabOrder(0);
  last.SetTabOrder(1);
  inPanelSecond.SetTabOrder(1);
  inPanelFirst.SetTabOrder(0);
  form->UpdateTabOrder();
  Operator::ShowActive(*form);
  inPanelFirst.SetFocus();
  Operator::Press(Operator::kTab);
  EXPECT_TRUE(inPanelSecond.Focused());
  Operator::Press(Operator::kTab);
  EXPECT_TRUE(last.Focused());
  Operator::Press(Operator::kTab, {ShiftKey::Shift});
  EXPECT_TRUE(inPanelSecond.Focused());
}

// The form is not the application's main form, so both ways only hide it and the application does
// not start to end; neither Alt+F4 nor the close box clicks the focused button.
TEST_F(FormsContractTest, AltF4AndTheCloseBoxHideASecondaryForm) {
  TButton& button = PlaceButton(*form, "button", 0, 0);
  Operator::ShowActive(*form);
  button.SetFocus();
  Operator::Press(VirtualKey::F4, {ShiftKey::Alt});
  EXPECT_FALSE(form->Showing());
  Operator::ShowActive(*form);
  Operator::CloseBox(*form);
  EXPECT_FALSE(form->Showing());
  EXPECT_FALSE(Application->Terminating());
  EXPECT_TRUE(clicks.empty());
}

// OnShow runs before Showing() turns true, and only when a hidden form is shown: Show, Show,
// Close, Show runs it twice.
TEST_F(FormsContractTest, ShowingAShownFormOnlyBringsItToTheFront) {
  int shows = 0;
  form->OnShow = [&](TObject* sender) {
    EXPECT_EQ(sender, form.get());
    EXPECT_FALSE(form->Showing());
    ++shows;
  };
  form->Show();
  form->Show();
  EXPECT_TRUE(form->Showing());
  form->Close();  // not the main form: hidden
  EXPECT_FALSE(form->Showing());
  form->Show();
  EXPECT_EQ(shows, 2);
}

// SetChecked runs OnClick only when the state changes; the operator's click, the third change,
// toggles the box from unchecked to checked.
TEST_F(FormsContractTest, CheckBoxRunsOnClickOnEveryChangeOfState) {
  TCheckBox& box = Place<TCheckBox>(*form, 0, 0, 80, 17);
  box.SetCaption("PTT");
  int clicks = 0;
  box.OnClick = [&](TObject*) { ++clicks; };
  box.SetChecked(true);
  box.SetChecked(true);  // no change, no click
  EXPECT_EQ(clicks, 1);
  box.SetChecked(false);
  EXPECT_EQ(clicks, 2);
  Operator::ShowActive(*form);
  Operator::Click(box);
  EXPECT_EQ(clicks, 3);
  EXPECT_TRUE(box.Checked());
}

// Three radios sit on group at tops 4, 24 and 44, and the fourth sits on other at 64; the captions
// number them LPT 1 to LPT 4 from the vector's size after each push.
TEST_F(FormsContractTest, RadioButtonsExcludeEachOtherOnTheirParentOnly) {
  TPanel& group = Place<TPanel>(*form, 0, 0, 100, 80);
  TPanel& other = Place<TPanel>(*form, 110, 0, 100, 80);
  std::vector<TRadioButton*> radios;
  for (TPanel* parent : {&group, &group, &group, &other}) {
    radios.push_back(
        &Place<TRadioButton>(*parent, 4, 4 + 20 * static_cast<int>(radios.size()), 80, 17));
    radios.back()->SetCaption("LPT " + std::to_string(radios.size()));
  }
  int clicksOfThird = 0;
  radios[2]->OnClick = [&](TObject*) { ++clicksOfThird; };
  // Checking radios[0] and then radios[1] unchecks radios[0] only; radios[3], on the other panel,
  // stays checked.
  radios[3]->SetChecked(true);
  radios[0]->SetChecked(true);
  radios[1]->SetChecked(true);
  EXPECT_FALSE(radios[0]->Checked());
  EXPECT_TRUE(radios[1]->Checked());
  EXPECT_TRUE(radios[3]->Checked());
  radios[1]->SetChecked(false);  // only checking another one unchecks it
  EXPECT_TRUE(radios[1]->Checked());

  Operator::ShowActive(*form);
  // The first click on the third radio checks it and unchecks the second, and its handler counts
  // one click.
  Operator::Click(*radios[2]);
  Operator::Click(*radios[2]);  // checked already: no change, no click
  EXPECT_TRUE(radios[2]->Checked());
  EXPECT_FALSE(radios[1]->Checked());
  EXPECT_TRUE(radios[3]->Checked());
  EXPECT_EQ(clicksOfThird, 1);
}

// The state changes all the same, and neither the program's call nor the operator's click
// raises past the control.
TEST_F(FormsContractTest, AnErrorInOnClickOfAStateChangeGoesToTheApplication) {
  TCheckBox& box = Place<TCheckBox>(*form, 0, 0, 80, 17);
  TRadioButton& first = Place<TRadioButton>(*form, 0, 20, 80, 17);
  TRadioButton& second = Place<TRadioButton>(*form, 0, 40, 80, 17);
  for (TCheckableControl* control :
       std::initializer_list<TCheckableControl*>{&box, &first, &second}) {
    control->OnClick = [](TObject*) { throw std::runtime_error("The port is busy."); };
  }
  EXPECT_NO_THROW(box.SetChecked(true));
  EXPECT_NO_THROW(first.SetChecked(true));
  Operator::ShowActive(*form);
  Operator::Click(box);
  Operator::Click(second);
  EXPECT_FALSE(box.Checked());
  EXPECT_FALSE(first.Checked());
  EXPECT_TRUE(second.Checked());
  EXPECT_EQ(dialogs.MessageTexts(), Strings(4, "The port is busy."));
}

// A single border shows the icons asked for; a dialog border shows only its close box, whatever is
// asked. One form is reused, and each SetBorderStyle call overrides the last.
TEST_F(FormsContractTest, ADialogsFrameShowsTheCloseBoxAlone) {
  struct Case {
    const char* name;
    TFormBorderStyle style;
    TBorderIcons asked;
    TBorderIcons shown;
  };
  const Case cases[] = {
      {"single, all", TFormBorderStyle::bsSingle, {true, true, true}, {true, true, true}},
      {"single, no maximize", TFormBorderStyle::bsSingle, {true, true, false}, {true, true, false}},
      {"single, none", TFormBorderStyle::bsSingle, {false, false, false}, {false, false, false}},
      {"dialog, none", TFormBorderStyle::bsDialog, {false, false, false}, {true, false, false}},
      {"dialog, all", TFormBorderStyle::bsDialog, {true, true, true}, {true, false, false}},
  };
  for (const Case& c : cases) {
    form->SetBorderStyle(c.style, c.asked);
    EXPECT_EQ(Operator::FrameIcons(*form), c.shown) << c.name;
  }
}

// The explicit length keeps all 12 bytes: 5 for the leading path, 3 raw bytes and 4 for the
// extension.
TEST_F(FormsContractTest, EditKeepsItsBytesUntilTheOperatorEditsIt) {
  TEdit& edit = Place<TEdit>(*form, 0, 0, 120, TEdit::kDefaultHeight);
  // Bytes that no text encoding of the backend reads as they are come back as they were set.
  const std::string asSet("/msg/\xff\xfe\x81.wav", 12);
  edit.SetText(asSet);
  EXPECT_EQ(edit.Text(), asSet);
  Operator::ShowActive(*form);
  // Once the operator types, the text is what the control shows, here the set text followed by the
  // typed suffix.
  edit.SetText("C:\\msg\\cq");
  Operator::TypeAtEnd(edit, ".wav");
  EXPECT_EQ(edit.Text(), "C:\\msg\\cq.wav");
}

// As the native single-line edit of Windows does it: a pasted text keeps its first line, so a
// path pasted with its line end (or a second line) does not carry a line break into the box.
TEST_F(FormsContractTest, EditKeepsTheFirstLineOfPastedText) {
  struct Case {
    const char* name;
    const char* before;
    int cursor;
    const char* pasted;
    const char* after;
  };
  // Each case gives the text before the paste, the cursor position and the text after it. For
  // "into the middle", only cq is kept of the paste and inserted at 3 in /m/.wav, giving
  // /m/cq.wav; the model's Text and the shown text must agree.
  const Case cases[] = {
      {"LF", "", 0, "/m/cq.wav\nPTTPort=None", "/m/cq.wav"},
      {"CR LF", "", 0, "/m/cq.wav\r\n", "/m/cq.wav"},
      {"lone CR", "", 0, "/m/cq.wav\rfilepathA=", "/m/cq.wav"},
      {"into the middle", "/m/.wav", 3, "cq\r\nrest", "/m/cq.wav"},
      {"break first", "/m/cq.wav", 9, "\nx", "/m/cq.wav"},
      {"one line", "/m/", 3, "cq.wav", "/m/cq.wav"},
  };
  TEdit& edit = Place<TEdit>(*form, 0, 0, 120, TEdit::kDefaultHeight);
  Operator::ShowActive(*form);
  for (const Case& c : cases) {
    edit.SetText(c.before);
    Operator::Paste(edit, c.cursor, c.pasted);
    EXPECT_EQ(edit.Text(), c.after) << c.name;
    EXPECT_EQ(Operator::ShownText(edit), c.after) << c.name;
  }
}

// A label takes its size from its caption, so a longer caption gives a wider label.
TEST_F(FormsContractTest, LabelSizesItselfToItsText) {
  TLabel& label = Place<TLabel>(*form, 5, 5);
  label.SetCaption("Delay (ms) :");
  const int width = label.Width();
  EXPECT_GT(width, 20);
  EXPECT_GT(label.Height(), 8);
  label.SetCaption("Delay (ms) : longer");
  EXPECT_GT(label.Width(), width);
}

}  // namespace
