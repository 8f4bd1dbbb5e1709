#pragma once

#include <functional>

#include "about/TfrmAbout.h"
#include "app/MainWindowServices.h"
#include "app/TfrmMain.h"
#include "config/TfrmConfig.h"
#include "platform/forms/TApplication.h"

// The program's three windows: the main window, and the About box and configuration dialog
// that its menu opens.
struct ProgramForms {
  TfrmMain& main;
  TfrmAbout& about;
  TfrmConfig& config;
};

// Runs a form's start once it is made: the application adopts it (its OnCreate guarded), tests
// run its OnCreate as it is.
using FormStart = std::function<void(TForm&)>;

// Makes the windows as start-up makes them, owned by owner: the main window first, which reads
// the settings and opens the port driver, then the About box and the dialog, which are given to
// the main window's menu, and the main window given to the dialog as its host.
ProgramForms CreateProgramForms(TComponent& owner, MainWindowServices services,
                                const FormStart& start);

// The program body's: the application owns the windows, the main window first and so its main
// form.
ProgramForms CreateProgramForms(TApplication& application, MainWindowServices services);
