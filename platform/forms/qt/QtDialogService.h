#pragma once

#include <QString>

#include "platform/dialogs/DialogService.h"

// The modal boxes as Qt's own dialogs, over the active window.
class QtDialogService : public DialogService {
 public:
  void ShowMessage(MessageKind kind, const std::string& text) override;
  std::string InputBox(const std::string& caption, const std::string& prompt,
                       const std::string& defaultText) override;
  std::optional<std::string> ChooseFileToOpen(const std::string& filter,
                                              const std::string& lastFile) override;
};

// "Description|pattern|..." as Qt's ";;"-separated name filters.
QString ToQtNameFilters(const std::string& filter);
