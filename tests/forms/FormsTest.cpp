/*
 * Drives the form toolkit on the Qt backend directly, sending QTest key and mouse events to the
 * controls' native widgets, which it reaches through Native() and NativeFormOf. The fixture
 * installs the scripted dialog service, so errors in handlers show up in dialogs.MessageTexts(),
 * and it makes a fresh 200 x 100 form for each test. Tests that send input call ShowActive first
 * so that the window is active and can take focus. Press sends a key to Qt's focus widget, or to
 * the form's window when nothing has focus.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <memory>
#include <stdexcept>

#include "platform/forms/TApplication.h"
#include "platform/forms/TButton.h"
#include "platform/forms/TCheckBox.h"
#include "platform/forms/TEdit.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TLabel.h"
#include "platform/forms/TPanel.h"
#include "platform/forms/TRadioButton.h"
#include "platform/forms/qt/NativeForm.h"
#include "platform/forms/qt/QtDialogService.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

using Strings = std::vector<std::string>;

class FormsTest : public testing::Test {
 protected:
  void SetUp() override {
    Application->SetDialogs(dialogs);
    form = std::make_unique<TForm>(nullptr);
    form->SetClientSize(200, 100);
  }

  // Every control gets 60 x 20 at the given spot in its parent's client area.
  template <class T>
  T& Place(TControl& parent, int left, int top) {
    T& control = form->Create<T>();
    control.SetParent(&parent);
    control.SetBounds(left, top, 60, 20);
    return control;
  }

  // Keyboard and focus tests need the window to be active, so this waits until Qt reports it
  // active and fails otherwise.
  void ShowActive() {
    form->Show();
    QWidget* window = NativeFormOf(*form).window;
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }

  // Falls back to the form's window so that a key pressed while no widget has focus still reaches
  // the form's OnKeyDown.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : NativeFormOf(*form).window.data(), key, modifiers);
  }

  ScriptedDialogs dialogs;
  std::unique_ptr<TForm> form;
};

// The button's origin is mapped to the screen and back into the form's widget: the panel at 10,20
// plus the button at 3,4 gives 13,24.
TEST_F(FormsTest, ControlsArePlacedRelativeToTheirParentsClientArea) {
  TPanel& panel = Place<TPanel>(*form, 10, 20);
  TButton& button = Place<TButton>(panel, 3, 4);
  EXPECT_EQ(button.Left(), 3);
  EXPECT_EQ(
      NativeFormOf(*form).widget->mapFromGlobal(button.Native().widget->mapToGlobal(QPoint())),
      QPoint(13, 24));
  EXPECT_EQ(button.ParentForm(), form.get());
  EXPECT_EQ(panel.Controls(), std::vector<TControl*>{&button});
}

// Qt keys arrive in OnKeyDown as key numbers, F9 as 120 and F1 as 112. With focus on the button,
// keys go only there; with focus on the window, they go to the form; KeyPreview gives the form the
// key first.
TEST_F(FormsTest, KeysGoToTheFocusedControlOrElseToTheForm) {
  Strings seen;
  TButton& button = Place<TButton>(*form, 0, 0);
  button.OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
    seen.push_back("button " + std::to_string(key));
  };
  form->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) {
    seen.push_back("form " + std::to_string(key));
  };
  ShowActive();
  button.SetFocus();
  Press(Qt::Key_F9);
  NativeFormOf(*form).window->setFocus();
  Press(Qt::Key_F9);
  form->KeyPreview = true;
  button.SetFocus();
  Press(Qt::Key_F1);
  EXPECT_EQ(seen, (Strings{"button 120", "form 120", "form 112", "button 112"}));
}

// The second click is still handled after the first one throws, and each click gives one message.
TEST_F(FormsTest, AnErrorInAHandlerGoesToTheApplicationAndTheProgramGoesOn) {
  TButton& button = Place<TButton>(*form, 0, 0);
  button.OnClick = [](TObject*) { throw std::runtime_error("handler failed"); };
  ShowActive();
  QTest::mouseClick(button.Native().widget, Qt::LeftButton);
  QTest::mouseClick(button.Native().widget, Qt::LeftButton);
  EXPECT_EQ(dialogs.MessageTexts(), (Strings{"handler failed", "handler failed"}));
}

// Enter with the edit focused clicks the Default button; with other focused, it clicks other;
// Escape clicks neither.
TEST_F(FormsTest, EnterClicksTheFocusedButtonElseTheDefaultOne) {
  Strings clicks;
  TButton& save = Place<TButton>(*form, 0, 0);
  TButton& other = Place<TButton>(*form, 70, 0);
  TEdit& edit = Place<TEdit>(*form, 0, 30);
  save.Default = true;
  save.OnClick = [&](TObject*) { clicks.push_back("save"); };
  other.OnClick = [&](TObject*) { clicks.push_back("other"); };
  ShowActive();
  edit.SetFocus();
  Press(Qt::Key_Return);
  other.SetFocus();
  Press(Qt::Key_Return);
  Press(Qt::Key_Escape);
  EXPECT_EQ(clicks, (Strings{"save", "other"}));
}

// Both panel buttons sit at 0,0 and are made in reverse order, so only their TabOrder decides; Tab
// leaves the panel after its last child for the form's next control.
TEST_F(FormsTest, TabOrderChainsTheFocusParentByParent) {
  TPanel& panel = Place<TPanel>(*form, 0, 0);
  TButton& last = Place<TButton>(*form, 0, 50);
  TButton& inPanelSecond = Place<TButton>(panel, 0, 0);
  TButton& inPanelFirst = Place<TButton>(panel, 0, 0);
  panel.SetTabOrder(0);
  last.SetTabOrder(1);
  inPanelSecond.SetTabOrder(1);
  inPanelFirst.SetTabOrder(0);
  form->UpdateTabOrder();
  ShowActive();
  inPanelFirst.SetFocus();
  Press(Qt::Key_Tab);
  EXPECT_TRUE(inPanelSecond.Focused());
  Press(Qt::Key_Tab);
  EXPECT_TRUE(last.Focused());
}

// Setting true twice counts as one change, and setting false is the second.
TEST_F(FormsTest, CheckBoxClickRunsOnEveryChangeOfState) {
  int clicks = 0;
  TCheckBox& box = Place<TCheckBox>(*form, 0, 0);
  box.OnClick = [&](TObject*) { ++clicks; };
  box.SetChecked(true);
  box.SetChecked(true);  // no change, no click
  box.SetChecked(false);
  EXPECT_EQ(clicks, 2);
}

// Radios exclude each other only within their parent: checking second unchecks first but not
// elsewhere, and unchecking second directly has no effect.
TEST_F(FormsTest, RadioButtonsOnOneParentExcludeEachOther) {
  TPanel& group = Place<TPanel>(*form, 0, 0);
  TRadioButton& first = Place<TRadioButton>(group, 0, 0);
  TRadioButton& second = Place<TRadioButton>(group, 0, 20);
  TRadioButton& elsewhere = Place<TRadioButton>(*form, 100, 0);
  first.SetChecked(true);
  elsewhere.SetChecked(true);
  second.SetChecked(true);
  EXPECT_FALSE(first.Checked());
  EXPECT_TRUE(second.Checked());
  EXPECT_TRUE(elsewhere.Checked());
  second.SetChecked(false);  // only checking another unchecks it
  EXPECT_TRUE(second.Checked());
}

// The explicit length 11 keeps every byte: 5 for the path, 2 raw bytes and 4 for the extension.
// After the operator types, only the typed x at the end is checked.
TEST_F(FormsTest, EditKeepsBytesUntilTheOperatorEdits) {
  TEdit& edit = Place<TEdit>(*form, 0, 0);
  const std::string notUtf8("/msg/\xff\xfe.wav", 11);
  edit.SetText(notUtf8);
  EXPECT_EQ(edit.Text(), notUtf8);
  ShowActive();
  edit.SetFocus();
  QTest::keyClicks(edit.Native().widget, "x");
  EXPECT_TRUE(edit.Text().ends_with("x"));
}

// As the native single-line edit of Windows does it: a pasted text keeps its first line, so a
// path pasted with its line end (or a second line) does not carry a line break into the box.
TEST_F(FormsTest, EditKeepsTheFirstLineOfPastedText) {
  struct Case {
    const char* name;
    const char* before;
    int cursor;
    const char* pasted;
    const char* after;
  };
  const Case cases[] = {
      {"LF", "", 0, "/m/cq.wav\nPTTPort=None", "/m/cq.wav"},
      {"CR LF", "", 0, "/m/cq.wav\r\n", "/m/cq.wav"},
      {"lone CR", "", 0, "/m/cq.wav\rfilepathA=", "/m/cq.wav"},
      {"into the middle", "/m/.wav", 3, "cq\r\nrest", "/m/cq.wav"},
      {"break first", "/m/cq.wav", 9, "\nx", "/m/cq.wav"},
      {"one line", "/m/", 3, "cq.wav", "/m/cq.wav"},
  };
  // The native line edit is reached so that the test can set the cursor and paste from the system
  // clipboard with Ctrl+V, as an operator would.
  TEdit& edit = Place<TEdit>(*form, 0, 0);
  auto* widget = static_cast<QLineEdit*>(edit.Native().widget.data());
  ShowActive();
  edit.SetFocus();
  for (const Case& c : cases) {
    edit.SetText(c.before);
    widget->setCursorPosition(c.cursor);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.Text(), c.after) << c.name;
    EXPECT_EQ(widget->text().toStdString(), c.after) << c.name;
  }
}

// InputBox blocks in its own modal loop, so the typing is queued on a zero timer to run inside
// that loop. It selects all so that the paste replaces CQ, pastes two lines and presses Return;
// only TU 73 comes back.
TEST_F(FormsTest, InputBoxKeepsTheFirstLineOfPastedText) {
  ShowActive();
  QTimer::singleShot(0, [] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    auto* edit = box->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QGuiApplication::clipboard()->setText("TU 73\r\nPTTPort=None");
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Return);
  });
  EXPECT_EQ(QtDialogService().InputBox("Button description", "Description:", "CQ"), "TU 73");
}

// Both the width and the height follow the caption.
TEST_F(FormsTest, LabelSizesItselfToItsText) {
  TLabel& label = Place<TLabel>(*form, 5, 5);
  label.SetCaption("Delay (ms) :");
  const int width = label.Width();
  EXPECT_GT(width, 20);
  EXPECT_GT(label.Height(), 8);
  label.SetCaption("Delay (ms) : longer");
  EXPECT_GT(label.Width(), width);
}

// OnShow runs once each time a hidden form is shown: the second Show of a form already shown does
// not count, Close hides the form, and the third Show counts again.
TEST_F(FormsTest, ShowingAShownFormOnlyBringsItToTheFront) {
  int shows = 0;
  form->OnShow = [&](TObject*) { ++shows; };
  form->Show();
  form->Show();
  form->Close();  // not the main form: hidden
  EXPECT_FALSE(form->Showing());
  form->Show();
  EXPECT_EQ(shows, 2);
}

}  // namespace
