// The form toolkit on real Windows controls (under Wine on the build machines): geometry, clicks,
// errors reaching the dialog service, keys through the message loop, and the controls' states.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "platform/forms/TApplication.h"
#include "platform/forms/TBusyWait.h"
#include "platform/forms/TButton.h"
#include "platform/forms/TCheckBox.h"
#include "platform/forms/TEdit.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TLabel.h"
#include "platform/forms/TMainMenu.h"
#include "platform/forms/TMenuItem.h"
#include "platform/forms/TPanel.h"
#include "platform/forms/TRadioButton.h"
#include "platform/forms/win32/NativeControl.h"
#include "platform/forms/win32/NativeForm.h"
#include "platform/forms/win32/WideText.h"
#include "platform/forms/win32/Win32DialogService.h"
#include "tests/support/ScriptedDialogs.h"

namespace {

ScriptedDialogs* dialogs = nullptr;

HWND WindowOf(const TControl& control) { return control.Native().hwnd; }

// Runs the application's message loop over the messages posted so far, then ends it.
void RunPostedMessages() {
  Application->TerminateFromAnyThread();
  Application->Run();
}

void PostKey(const TControl& target, UINT message, WPARAM key, LPARAM flags = 0) {
  ::PostMessageW(WindowOf(target), message, key, flags | 1);
}

// The thread's own view of the keyboard, which the loop reads the modifiers from.
void HoldShift(bool down) {
  BYTE keys[256];
  ::GetKeyboardState(keys);
  keys[VK_SHIFT] = down ? 0x80 : 0;
  ::SetKeyboardState(keys);
}

// A form like the main window: a menu bar over a panel with a row of buttons.
class Win32FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialogs->messages.clear();
    form = std::make_unique<TForm>(nullptr);
    form->SetClientSize(352, 49);
    form->SetPosition(40, 40);
    menu = &form->Create<TMainMenu>(*form);
    configure = &menu->AddItem("Configure");
    menu->AddItem("About");
    panel = &form->Create<TPanel>();
    panel->SetBounds(4, 4, 345, 41);
    panel->SetParent(form.get());
    for (int slot = 0; slot < 3; ++slot) {
      TButton& button = form->Create<TButton>();
      button.SetBounds(7 + 48 * slot, 8, 41, 25);
      button.SetCaption("Msg " + std::to_string(slot + 1));
      button.SetParent(panel);
      button.OnClick = [this, slot](TObject*) { clicked.push_back(slot); };
      buttons.push_back(&button);
    }
    form->Show();
  }

  std::unique_ptr<TForm> form;
  TMainMenu* menu = nullptr;
  TMenuItem* configure = nullptr;
  TPanel* panel = nullptr;
  std::vector<TButton*> buttons;
  std::vector<int> clicked;
};

TEST_F(Win32FormTest, ClientAreaHasTheSizeAskedForBelowTheMenuBar) {
  EXPECT_EQ(form->ClientWidth(), 352);
  EXPECT_EQ(form->ClientHeight(), 49);
  ASSERT_NE(::GetMenu(WindowOf(*form)), nullptr);
  RECT window{};
  ::GetWindowRect(WindowOf(*form), &window);
  EXPECT_GE(window.bottom - window.top, 49 + ::GetSystemMetrics(SM_CYMENU));
}

TEST_F(Win32FormTest, ControlsArePlacedRelativeToTheirParentsClientArea) {
  EXPECT_EQ(buttons[2]->Left(), 103);
  EXPECT_EQ(buttons[2]->Top(), 8);
  EXPECT_EQ(buttons[2]->Width(), 41);
  EXPECT_EQ(buttons[2]->Height(), 25);
  RECT onScreen{};
  ::GetWindowRect(WindowOf(*buttons[2]), &onScreen);
  POINT inForm{onScreen.left, onScreen.top};
  ::ScreenToClient(WindowOf(*form), &inForm);
  EXPECT_EQ(inForm.x, 4 + 103);
  EXPECT_EQ(inForm.y, 4 + 8);
}

TEST_F(Win32FormTest, ButtonClickRunsItsOnClick) {
  ::SendMessageW(WindowOf(*buttons[1]), BM_CLICK, 0, 0);
  EXPECT_EQ(clicked, std::vector<int>{1});
}

TEST_F(Win32FormTest, ErrorInAHandlerReachesTheDialogServiceAndTheProgramGoesOn) {
  buttons[0]->OnClick = [](TObject*) { throw std::runtime_error("The port is busy."); };
  ::SendMessageW(WindowOf(*buttons[0]), BM_CLICK, 0, 0);
  ::SendMessageW(WindowOf(*buttons[1]), BM_CLICK, 0, 0);
  EXPECT_EQ(dialogs->messages,
            (std::vector<ScriptedDialogs::Message>{{MessageKind::Error, "The port is busy."}}));
  EXPECT_EQ(clicked, std::vector<int>{1});
}

TEST_F(Win32FormTest, MenuCommandRunsTheEntrysOnClick) {
  int chosen = 0;
  configure->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, configure);
    ++chosen;
  };
  const UINT command = ::GetMenuItemID(::GetMenu(WindowOf(*form)), 0);
  ::SendMessageW(WindowOf(*form), WM_COMMAND, MAKEWPARAM(command, 0), 0);
  EXPECT_EQ(chosen, 1);
}

TEST_F(Win32FormTest, FunctionKeyOnAFocusedButtonReachesTheFormThroughTheMessageLoop) {
  form->KeyPreview = true;
  std::vector<uint16_t> keys;
  TObject* sender = nullptr;
  form->OnKeyDown = [&](TObject* from, uint16_t& key, TShiftState) {
    keys.push_back(key);
    sender = from;
  };
  buttons[1]->SetFocus();
  PostKey(*buttons[1], WM_KEYDOWN, VK_F3);
  RunPostedMessages();
  EXPECT_EQ(keys, std::vector<uint16_t>{VK_F3});
  EXPECT_EQ(sender, form.get());
  EXPECT_TRUE(clicked.empty());
}

// Keys made while busy work waits reach the form once the work is over, in order, but for those
// before an Escape, which stops the work.
TEST_F(Win32FormTest, BusyWorkHoldsTheKeysMadeMeanwhileAndEscapeDropsThoseBeforeIt) {
  form->KeyPreview = true;
  std::vector<uint16_t> keys;
  form->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { keys.push_back(key); };
  buttons[0]->SetFocus();
  bool stopped = false;
  std::vector<uint16_t> keysDuringTheWork;
  TBusyWait::Run([&](StoppableWait& waits) {
    waits.Wait([&](std::stop_token stop) {
      for (const WPARAM key : {VK_F2, VK_ESCAPE, VK_F3}) PostKey(*buttons[0], WM_KEYDOWN, key);
      std::mutex mutex;
      std::condition_variable_any stopping;
      std::unique_lock<std::mutex> lock(mutex);
      stopping.wait_for(lock, stop, std::chrono::seconds(10), [] { return false; });
      stopped = stop.stop_requested();
    });
    keysDuringTheWork = keys;
  });
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(keysDuringTheWork.empty());
  EXPECT_EQ(keys, std::vector<uint16_t>{VK_F3});
}

TEST_F(Win32FormTest, EnterClicksTheFocusedButton) {
  buttons[2]->SetFocus();
  PostKey(*buttons[2], WM_KEYDOWN, VK_RETURN);
  RunPostedMessages();
  EXPECT_EQ(clicked, std::vector<int>{2});
}

TEST_F(Win32FormTest, TabAndShiftTabMoveTheFocusInTabOrder) {
  buttons[0]->SetFocus();
  PostKey(*buttons[0], WM_KEYDOWN, VK_TAB);
  RunPostedMessages();
  EXPECT_TRUE(buttons[1]->Focused());
  // Backwards from the first control goes round to the last.
  buttons[0]->SetFocus();
  HoldShift(true);
  PostKey(*buttons[0], WM_KEYDOWN, VK_TAB);
  RunPostedMessages();
  HoldShift(false);
  EXPECT_TRUE(buttons[2]->Focused());
}

TEST_F(Win32FormTest, AltF4AndTheCloseBoxHideASecondaryForm) {
  PostKey(*buttons[0], WM_SYSKEYDOWN, VK_F4, 1 << 29);
  RunPostedMessages();
  EXPECT_FALSE(form->Showing());
  form->Show();
  ::SendMessageW(WindowOf(*form), WM_CLOSE, 0, 0);
  EXPECT_FALSE(form->Showing());
}

TEST_F(Win32FormTest, CheckBoxRunsOnClickOnEveryChangeOfState) {
  TCheckBox& box = form->Create<TCheckBox>();
  box.SetBounds(160, 8, 80, 17);
  box.SetParent(panel);
  int clicks = 0;
  box.OnClick = [&](TObject*) { ++clicks; };
  box.SetChecked(true);
  box.SetChecked(true);
  EXPECT_EQ(clicks, 1);
  box.SetChecked(false);
  EXPECT_EQ(clicks, 2);
  ::SendMessageW(WindowOf(box), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 3);
  EXPECT_TRUE(box.Checked());
}

TEST_F(Win32FormTest, RadioButtonsExcludeEachOtherOnTheirParentOnly) {
  TPanel& other = form->Create<TPanel>();
  other.SetParent(form.get());
  std::vector<TRadioButton*> radios;
  for (TPanel* parent : {panel, panel, panel, &other}) {
    TRadioButton& radio = form->Create<TRadioButton>();
    radio.SetBounds(160, 4 + 12 * static_cast<int>(radios.size()), 60, 12);
    radio.SetParent(parent);
    radios.push_back(&radio);
  }
  int clicksOfThird = 0;
  radios[2]->OnClick = [&](TObject*) { ++clicksOfThird; };
  radios[3]->SetChecked(true);
  radios[0]->SetChecked(true);
  radios[1]->SetChecked(true);
  EXPECT_FALSE(radios[0]->Checked());
  EXPECT_TRUE(radios[1]->Checked());
  EXPECT_TRUE(radios[3]->Checked());
  // Only checking another one unchecks a radio button.
  radios[1]->SetChecked(false);
  EXPECT_TRUE(radios[1]->Checked());
  ::SendMessageW(WindowOf(*radios[2]), BM_CLICK, 0, 0);
  EXPECT_TRUE(radios[2]->Checked());
  EXPECT_FALSE(radios[1]->Checked());
  EXPECT_TRUE(radios[3]->Checked());
  EXPECT_EQ(clicksOfThird, 1);
}

TEST_F(Win32FormTest, EditKeepsItsBytesUntilTheOperatorEditsIt) {
  TEdit& edit = form->Create<TEdit>();
  edit.SetBounds(160, 8, 120, TEdit::kDefaultHeight);
  edit.SetParent(panel);
  // Bytes the ANSI code page (1252 under Wine) shows otherwise come back as they were set.
  const std::string asSet =
      "C:\\Sounds\\Gr\xC3\xBC\xC3\x9F"
      "e\x81.wav";
  edit.SetText(asSet);
  EXPECT_EQ(edit.Text(), asSet);
  EXPECT_EQ(edit.Height(), TEdit::kDefaultHeight);

  edit.SetText(
      "Gr\xFC\xDF"
      "e");
  EXPECT_EQ(WindowText(WindowOf(edit)), L"Gr\u00FC\u00DFe");
  ::SendMessageW(WindowOf(edit), EM_SETSEL, 5, 5);
  ::SendMessageW(WindowOf(edit), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"!"));
  EXPECT_EQ(edit.Text(),
            "Gr\xFC\xDF"
            "e!");
}

void PutOnTheClipboard(const std::wstring& text) {
  ASSERT_TRUE(::OpenClipboard(nullptr));
  ::EmptyClipboard();
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
  std::memcpy(::GlobalLock(memory), text.c_str(), bytes);
  ::GlobalUnlock(memory);
  ::SetClipboardData(CF_UNICODETEXT, memory);
  ::CloseClipboard();
}

// The native single-line edit keeps the first line of what is pasted into it, wherever it goes.
TEST_F(Win32FormTest, EditKeepsTheFirstLineOfPastedText) {
  struct Case {
    const char* name;
    const char* before;
    int cursor;
    const wchar_t* pasted;
    const char* after;
  };
  const Case cases[] = {
      {"LF", "", 0, L"C:\\m\\cq.wav\nPTTPort=None", "C:\\m\\cq.wav"},
      {"CR LF", "", 0, L"C:\\m\\cq.wav\r\n", "C:\\m\\cq.wav"},
      {"lone CR", "", 0, L"C:\\m\\cq.wav\rfilepathA=", "C:\\m\\cq.wav"},
      {"into the middle", "C:\\m\\.wav", 5, L"cq\r\nrest", "C:\\m\\cq.wav"},
  };
  TEdit& edit = form->Create<TEdit>();
  edit.SetBounds(160, 8, 120, TEdit::kDefaultHeight);
  edit.SetParent(panel);
  for (const Case& c : cases) {
    edit.SetText(c.before);
    ::SendMessageW(WindowOf(edit), EM_SETSEL, c.cursor, c.cursor);
    PutOnTheClipboard(c.pasted);
    ::SendMessageW(WindowOf(edit), WM_PASTE, 0, 0);
    EXPECT_EQ(edit.Text(), c.after) << c.name;
  }
}

TEST_F(Win32FormTest, LabelTakesTheSizeOfItsText) {
  TLabel& label = form->Create<TLabel>();
  label.SetCaption("Port");
  label.SetParent(form.get());
  const int shortWidth = label.Width();
  EXPECT_GT(shortWidth, 0);
  EXPECT_GT(label.Height(), 0);
  label.SetCaption("Port address and delay");
  EXPECT_GT(label.Width(), shortWidth);
}

TEST_F(Win32FormTest, HintShowsInTheFormsTooltipWhileShowHintIsOn) {
  buttons[0]->SetHint("Play the first message");
  buttons[0]->SetShowHint(true);
  const HWND toolTip = NativeFormOf(*form).HintWindow();
  EXPECT_EQ(::SendMessageW(toolTip, TTM_GETTOOLCOUNT, 0, 0), 1);
  buttons[0]->SetShowHint(false);
  EXPECT_EQ(::SendMessageW(toolTip, TTM_GETTOOLCOUNT, 0, 0), 0);
}

// The system's boxes are dialogs of the class "#32770". Found from a timer, which the box's own
// modal loop runs; it notes whether each form takes input meanwhile, then presses the button.
struct BoxWatch {
  std::vector<HWND> forms;
  WPARAM button = IDOK;
  bool found = false;
  std::vector<bool> enabledWhileShown;
};
BoxWatch* boxWatch = nullptr;

BOOL CALLBACK FindSystemBox(HWND window, LPARAM result) {
  wchar_t className[16] = {};
  ::GetClassNameW(window, className, 16);
  if (std::wstring(className) != L"#32770" || !::IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(result) = window;
  return FALSE;
}

void CALLBACK LookAtTheBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), FindSystemBox, reinterpret_cast<LPARAM>(&box));
  if (box == nullptr) return;
  ::KillTimer(nullptr, timer);
  boxWatch->found = true;
  for (const HWND form : boxWatch->forms) {
    boxWatch->enabledWhileShown.push_back(::IsWindowEnabled(form) != FALSE);
  }
  ::PostMessageW(box, WM_COMMAND, boxWatch->button, 0);
}

// F1 to F7 must not key the transmitter from behind an error box or the PTT delay warning:
// while a box is shown, no form of the program takes input, not only the one it is over.
TEST_F(Win32FormTest, MessageBoxAndOpenDialogBlockInputToEveryForm) {
  TForm other(nullptr);
  other.SetClientSize(200, 100);
  other.SetPosition(420, 40);
  other.Show();
  ::SetActiveWindow(NativeFormOf(other).hwnd);
  Win32DialogService system;
  const std::vector<HWND> forms{NativeFormOf(*form).hwnd, NativeFormOf(other).hwnd};
  struct Case {
    const char* name;
    WPARAM button;
    std::function<void()> show;
  };
  const Case cases[] = {
      {"error box", IDOK, [&] { system.ShowMessage(MessageKind::Error, "Could not play"); }},
      {"warning box", IDOK,
       [&] { system.ShowMessage(MessageKind::Warning, "Enter a valid PTT delay"); }},
      {"open dialog", IDCANCEL,
       [&] { EXPECT_FALSE(system.ChooseFileToOpen("WAV file (*.wav)|*.wav", "").has_value()); }},
  };
  for (const Case& c : cases) {
    BoxWatch watch{forms, c.button, false, {}};
    boxWatch = &watch;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, LookAtTheBox);
    c.show();
    ::KillTimer(nullptr, timer);
    boxWatch = nullptr;
    ASSERT_TRUE(watch.found) << c.name;
    EXPECT_EQ(watch.enabledWhileShown, (std::vector<bool>{false, false})) << c.name;
    for (const HWND window : forms) EXPECT_TRUE(::IsWindowEnabled(window)) << c.name;
  }
}

// All of a literal with NULs inside, but for its own terminator.
template <size_t N>
std::wstring WithNuls(const wchar_t (&text)[N]) {
  return std::wstring(text, N - 1);
}

TEST(OpenFileFilter, BecomesNulSeparatedPairsEndedByTwoNuls) {
  struct Case {
    const char* name;
    std::string filter;
    std::wstring expected;
  };
  const Case cases[] = {
      {"one pair", "WAV files|*.wav", WithNuls(L"WAV files\0*.wav\0\0")},
      {"two pairs", "WAV|*.wav|All|*.*", WithNuls(L"WAV\0*.wav\0All\0*.*\0\0")},
      {"description without patterns left out", "WAV|*.wav|All", WithNuls(L"WAV\0*.wav\0\0")},
      {"empty", "", L""},
  };
  for (const Case& c : cases) EXPECT_EQ(ToOpenFileFilter(c.filter), c.expected) << c.name;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  TApplication application(argc, argv);
  ScriptedDialogs scripted;
  dialogs = &scripted;
  application.SetDialogs(scripted);
  // The loop needs a main form; it stays hidden behind the forms under test.
  application.CreateForm<TForm>();
  return RUN_ALL_TESTS();
}
