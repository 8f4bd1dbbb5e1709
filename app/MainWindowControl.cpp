/*
 * Turns the control server's requests into calls posted to the GUI thread through OutsideInput,
 * and numbers each play with an atomic counter. The posted calls hold the GuiState by shared
 * pointer, so they can still run after this object is gone. GuiState holds the window, the id now
 * playing and the ids stopped before their turn. Status and the repeat gap read the window
 * directly.
 */
#include "app/MainWindowControl.h"

#include <set>

#include "platform/forms/OutsideInput.h"

struct MainWindowControl::GuiState {
  TfrmMain* main = nullptr;
  PlayId onTheAir = 0;
  // Stopped before their turn came.
  std::set<PlayId> stopped;
};

MainWindowControl::MainWindowControl(TfrmMain& main)
    : main_(main), gui_(std::make_shared<GuiState>()) {
  gui_->main = &main;
  main.KeepRouteDescribed();
}

MainWindowControl::~MainWindowControl() { gui_->main = nullptr; }

ControlHost::PlayId MainWindowControl::Post(
    std::function<void(TfrmMain&, const KeyingOutcomeHandler&)> play, KeyingOutcomeHandler done) {
  // Ids start at 1, so 0 in onTheAir means nothing is playing.
  const PlayId id = next_++;
  const std::shared_ptr<GuiState> gui = gui_;
  OutsideInput::Post(
      [gui, id, play = std::move(play), done] {
        // If the destructor has cleared the window, or a stop was recorded for this id, the
        // request ends as Stopped; erase also removes that record.
        if (gui->main == nullptr || gui->stopped.erase(id) != 0) {
          done(KeyingOutcome::Stopped);
          return;
        }
        gui->onTheAir = id;
        // Clears onTheAir when play returns or throws, so a later StopPlay for this id is recorded
        // instead of stopping whatever plays next.
        struct OffTheAir {
          GuiState& gui;
          ~OffTheAir() { gui.onTheAir = 0; }
        } off{*gui};
        play(*gui->main, done);
      },
      [done] { done(KeyingOutcome::Stopped); });
  return id;
}

ControlHost::PlayId MainWindowControl::Play(int slot, KeyingOutcomeHandler done) {
  return Post([slot](TfrmMain& main,
                     const KeyingOutcomeHandler& told) { main.PlayFromOutside(slot, told); },
              std::move(done));
}

ControlHost::PlayId MainWindowControl::PlayFile(const std::string& path,
                                                KeyingOutcomeHandler done) {
  return Post([path](TfrmMain& main,
                     const KeyingOutcomeHandler& told) { main.PlayFileFromOutside(path, told); },
              std::move(done));
}

void MainWindowControl::StopPlay(PlayId id) {
  const std::shared_ptr<GuiState> gui = gui_;
  OutsideInput::PostNow([gui, id] {
    // Only the request now playing is stopped as an Escape would stop it; any other id is recorded
    // for Post's call to find.
    if (gui->onTheAir == id) {
      OutsideInput::StopAsEscape();
    } else {
      gui->stopped.insert(id);
    }
  });
}

void MainWindowControl::StopAsEscape() {
  OutsideInput::PostNow([] { OutsideInput::StopAsEscape(); });
}

void MainWindowControl::Reload(std::function<void(const std::string& failure)> done) {
  const std::shared_ptr<GuiState> gui = gui_;
  OutsideInput::Post(
      [gui, done] {
        if (gui->main == nullptr) {
          done("the keyer is ending");
          return;
        }
        done(gui->main->ReloadFromOutside());
      },
      [done] { done("the reload was dropped by Escape before its turn came"); });
}

ControlStatus MainWindowControl::Status() const {
  // Called from the caller's thread; TfrmMain takes shared_ for these reads.
  const TfrmMain::OnTheAir now = main_.NowOnTheAir();
  return {.onTheAir = now.onAir,
          .keyed = now.keyed,
          .slot = now.slot,
          .file = now.file,
          .port = main_.PortText(),
          .route = main_.RouteText()};
}

void MainWindowControl::SetOperatorInputHandler(std::function<void()> handler) {
  main_.SetOperatorInputHandler(std::move(handler));
}
