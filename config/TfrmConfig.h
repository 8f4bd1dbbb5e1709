#pragma once

#include <array>

#include "config/ConfigHost.h"
#include "core/MessageSlots.h"
#include "platform/forms/TBitBtn.h"
#include "platform/forms/TButton.h"
#include "platform/forms/TCheckBox.h"
#include "platform/forms/TEdit.h"
#include "platform/forms/TForm.h"
#include "platform/forms/TLabel.h"
#include "platform/forms/TOpenDialog.h"
#include "platform/forms/TPanel.h"
#include "platform/forms/TRadioButton.h"
#include "settings/SettingsRecord.h"

// The configuration dialog: the captions and WAV files of the seven messages and the PTT
// settings. It keeps nothing but its controls: every showing copies the host's settings in, and
// Save writes the settings file and has the host read it back.
class TfrmConfig : public TForm {
 public:
  TfrmConfig(TComponent* owner, ConfigHost& host);

  TOpenDialog* OpenDialog;
  TBitBtn* btnSave;
  TBitBtn* BitBtn1;
  TPanel* Panel1;
  TRadioButton* rbLPT1;
  TRadioButton* rbLPT2;
  TEdit* EditPTTDelay;
  TLabel* Label2;
  TCheckBox* chkPTTEnable;
  TPanel* PanelButtons;
  std::array<TButton*, kMessageSlotCount> MsgButtons{};
  std::array<TButton*, kMessageSlotCount> PathButtons{};
  std::array<TEdit*, kMessageSlotCount> PathEdits{};

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void CaptionButtonClick(TObject* Sender);
  void PathButtonClick(TObject* Sender);
  void chkPTTEnableClick(TObject* Sender);
  void btnSaveClick(TObject* Sender);
  void BitBtn1Click(TObject* Sender);

 private:
  void CreateFixedControls();
  void CreateButtons();
  void CreatePttPanel();
  void CreatePortChoice();
  void CreateDelayBox();
  void CreatePttSwitch();
  void CreateRowsPanel();
  void CreateRow(int slot);
  SettingsRecord RecordOfControls() const;
  void SaveAndReload(const SettingsRecord& record);

  ConfigHost& host_;
};
