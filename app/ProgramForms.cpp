/*
 * Creates the three windows in a fixed order, running each one's start right after it is made,
 * then gives the main window's menu the dialog and About box.
 */
#include "app/ProgramForms.h"

#include <utility>

ProgramForms CreateProgramForms(TComponent& owner, MainWindowServices services,
                                const FormStart& start) {
  TfrmMain& main = owner.Create<TfrmMain>(std::move(services));
  start(main);
  TfrmAbout& about = owner.Create<TfrmAbout>();
  start(about);
  // The dialog takes the main window's host view, so it is created after the main window.
  TfrmConfig& config = owner.Create<TfrmConfig>(main.AsConfigHost());
  start(config);
  main.SetMenuWindows(config, about);
  return {main, about, config};
}

ProgramForms CreateProgramForms(TApplication& application, MainWindowServices services) {
  return CreateProgramForms(application, std::move(services),
                            [&application](TForm& form) { application.AdoptForm(form); });
}
