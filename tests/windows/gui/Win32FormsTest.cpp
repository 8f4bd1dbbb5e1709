// What the form toolkit does only on real Windows controls (under Wine on the build machines):
// the menu bar, the message loop's held keys, the ANSI code page, tooltips and the system's
// boxes. What it does on every backend is in tests/forms/FormsContractTest.cpp.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/forms/TApplication.h"
#include "platform/forms/TBusyWait.h"
#include "platform/forms/TButton.h"
#include "platform/forms/TEdit.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TMainMenu.h"
#include "platform/forms/TMenuItem.h"
#include "platform/forms/TPanel.h"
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

// Keys made while busy work waits reach the form once the work is over, in order, but for those
// before an Escape, which stops the work. A key the wait had no time to take, as the stopped
// call returned at once, waits in the queue for the message loop.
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
  RunPostedMessages();
  EXPECT_TRUE(stopped);
  EXPECT_TRUE(keysDuringTheWork.empty());
  EXPECT_EQ(keys, std::vector<uint16_t>{VK_F3});
}

// Alt+F4 during busy work is not held like the keys around it: the form decides at once (this
// one, not the main form, hides), while the work still runs; the keys are handed over after it.
TEST_F(Win32FormTest, AltF4DuringBusyWorkClosesTheFormAtOnceAndTheKeysWait) {
  form->KeyPreview = true;
  std::vector<uint16_t> keys;
  form->OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { keys.push_back(key); };
  buttons[0]->SetFocus();
  bool hiddenDuringTheWork = false;
  TBusyWait::Run([&](StoppableWait& waits) {
    waits.Wait([&](std::stop_token) {
      PostKey(*buttons[0], WM_KEYDOWN, VK_F2);
      PostKey(*buttons[0], WM_SYSKEYDOWN, VK_F4, 1 << 29);  // with Alt held
      for (int tries = 0; tries < 1000 && !hiddenDuringTheWork; ++tries) {
        hiddenDuringTheWork = !::IsWindowVisible(WindowOf(*form));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
  });
  EXPECT_TRUE(hiddenDuringTheWork);
  EXPECT_FALSE(form->Showing());
  // Alt+F4 came to the form first, though made after F2.
  EXPECT_EQ(keys, (std::vector<uint16_t>{VK_F4, VK_F2}));
  EXPECT_FALSE(Application->Terminating());
}

// Backwards from the first control goes round to the last, as Windows' dialogs do.
TEST_F(Win32FormTest, ShiftTabFromTheFirstControlGoesRoundToTheLast) {
  buttons[0]->SetFocus();
  HoldShift(true);
  PostKey(*buttons[0], WM_KEYDOWN, VK_TAB);
  RunPostedMessages();
  HoldShift(false);
  EXPECT_TRUE(buttons[2]->Focused());
}

// The program's text is in the ANSI code page on Windows: what it shows, it reads back so.
TEST_F(Win32FormTest, EditShowsAndReadsTextInTheAnsiCodePage) {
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
