#pragma once

#include <QVBoxLayout>
#include <QWidget>

#include "platform/forms/qt/NativeControl.h"

class TForm;

// The window of a form: the close box asks the form, which decides whether to hide or to end.
class FormWindow : public QWidget {
 public:
  explicit FormWindow(TForm& form);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  TForm& form_;
};

// A form is a top-level window holding an optional menu bar above a fixed-size client area.
struct NativeForm : NativeControl {
  explicit NativeForm(TForm& form);
  ~NativeForm() override;

  QPointer<FormWindow> window;
  QVBoxLayout* layout;
};

NativeForm& NativeFormOf(const TForm& form);
