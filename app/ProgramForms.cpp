#include "app/ProgramForms.h"

#include <utility>

struct ProgramForms::MenuForms {
  TfrmMain& main;
  TComponent& owner;
  FormStart start;
  TfrmAbout* about = nullptr;
  TfrmConfig* config = nullptr;

  void Make() {
    if (about == nullptr) {
      about = &owner.Create<TfrmAbout>();
      start(*about);
    }
    if (config == nullptr) {
      config = &owner.Create<TfrmConfig>(main.AsConfigHost());
      start(*config);
    }
  }
};

ProgramForms::ProgramForms(TfrmMain& main, TComponent& owner, FormStart start)
    : main(main), menuForms_(std::make_shared<MenuForms>(main, owner, std::move(start))) {
  main.SetMenuWindows([forms = menuForms_] {
    forms->Make();
    return TfrmMain::MenuWindows{*forms->config, *forms->about};
  });
}

TfrmAbout& ProgramForms::About() const {
  menuForms_->Make();
  return *menuForms_->about;
}

TfrmConfig& ProgramForms::Config() const {
  menuForms_->Make();
  return *menuForms_->config;
}

ProgramForms CreateProgramForms(TComponent& owner, MainWindowServices services,
                                const FormStart& start) {
  TfrmMain& main = owner.Create<TfrmMain>(std::move(services));
  start(main);
  return ProgramForms(main, owner, start);
}

ProgramForms CreateProgramForms(TApplication& application, MainWindowServices services) {
  return CreateProgramForms(application, std::move(services),
                            [&application](TForm& form) { application.AdoptForm(form); });
}
