#pragma once

#include <functional>
#include <memory>

#include "about/TfrmAbout.h"
#include "app/MainWindowServices.h"
#include "app/TfrmMain.h"
#include "config/TfrmConfig.h"
#include "platform/forms/TApplication.h"

// Runs a form's start once it is made: the application adopts it (its OnCreate guarded), tests
// run its OnCreate as it is.
using FormStart = std::function<void(TForm&)>;

// The program's three windows: the main window, and the About box and configuration dialog
// that its menu opens. The two are made together at the first open of either: neither is on the
// screen before, and making them (the box's picture and the fitting of its texts, the dialog's
// rows) would hold the main window's first showing back by as long.
class ProgramForms {
 public:
  ProgramForms(TfrmMain& main, TComponent& owner, FormStart start);

  TfrmMain& main;
  // Made now if the menu has not made them yet.
  TfrmAbout& About() const;
  TfrmConfig& Config() const;

 private:
  struct MenuForms;
  std::shared_ptr<MenuForms> menuForms_;
};

// Makes the main window as start-up makes it, owned by owner, which reads the settings and opens
// the port driver; the About box and the dialog follow when the menu or About and Config ask,
// the main window given to the dialog as its host.
ProgramForms CreateProgramForms(TComponent& owner, MainWindowServices services,
                                const FormStart& start);

// The program body's: the application owns the windows, the main window first and so its main
// form.
ProgramForms CreateProgramForms(TApplication& application, MainWindowServices services);
