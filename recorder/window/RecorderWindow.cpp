/*
 * Builds the recorder window and moves one take at a time through it. StartRecording opens the
 * chosen input into a TakeRecorder, the timer's Tick feeds new frames to the drawing and the meter
 * until the recorder finishes, FinishRecording keeps the raw take, and Reprocess derives the
 * processed take that Listen plays and Save writes. raw_ keeps the unprocessed take, so changing
 * the options reprocesses it without recording again. UpdateControls has to run after every change
 * to recorder_, listener_, raw_ or the selected slot, because the enabled states come from those
 * alone. Failures go to the operator log and the status line.
 */
#include "recorder/window/RecorderWindow.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QVBoxLayout>
#include <exception>

#include "recorder/session/MonitorChoice.h"
#include "recorder/session/SlotOverview.h"
#include "recorder/session/TakeDescription.h"
#include "recorder/take/Levels.h"

namespace {

// The meter and the drawing follow the take this often: 25 times a second.
constexpr int kTickMs = 40;

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// The calls at the end depend on order: every widget, including those MakeTakeBox creates, must
// exist before ListInputs, ReadSlots and UpdateControls run.
RecorderWindow::RecorderWindow(RecordingSound& sound, KeyerLink& keyer, const TakeSaver& saver,
                               const SettingsStore& store, OperatorLog& log)
    : sound_(sound), keyer_(keyer), saver_(saver), store_(store), log_(log) {
  setWindowTitle(kTitle);
  auto* layout = new QVBoxLayout(this);

  auto* inputRow = new QHBoxLayout;
  inputs_ = new QComboBox(this);
  inputs_->setObjectName("inputs");
  inputs_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  auto* refresh = new QPushButton("Refresh", this);
  inputRow->addWidget(new QLabel("Record from:", this));
  inputRow->addWidget(inputs_, 1);
  inputRow->addWidget(refresh);
  layout->addLayout(inputRow);

  auto* slotBox = new QGroupBox("Messages", this);
  auto* slotLayout = new QVBoxLayout(slotBox);
  slots_ = new SlotTable(slotBox);
  slotLayout->addWidget(slots_);
  layout->addWidget(slotBox);
  layout->addWidget(MakeTakeBox());

  status_ = new QLabel(this);
  status_->setObjectName("status");
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(status_);

  stopOnSpace_ = new QShortcut(Qt::Key_Space, this);
  stopOnEscape_ = new QShortcut(Qt::Key_Escape, this);
  for (QShortcut* stop : {stopOnSpace_, stopOnEscape_}) {
    // Shortcuts start disabled; UpdateControls enables them only while recording. They only ask
    // the recorder to stop, and a later tick collects the take.
    stop->setEnabled(false);
    QObject::connect(stop, &QShortcut::activated, this, [this] { StopRecording(); });
  }
  QObject::connect(refresh, &QPushButton::clicked, this, [this] { ListInputs(); });
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
  timer_.setInterval(kTickMs);
  slots_->onSelected = [this](int) { UpdateControls(); };
  options_->onChanged = [this] { Reprocess(); };

  ListInputs();
  ReadSlots();
  UpdateControls();
}

// The timer stops first, so no tick reaches the listener or the recorder while they are released.
// Both are released in the body, before the timer member itself is destroyed.
RecorderWindow::~RecorderWindow() {
  timer_.stop();
  listener_.reset();
  recorder_.reset();
}

QWidget* RecorderWindow::MakeTakeBox() {
  auto* box = new QGroupBox("Take", this);
  auto* layout = new QVBoxLayout(box);
  auto* recordRow = new QHBoxLayout;
  record_ = new QPushButton(box);
  record_->setObjectName("record");
  meter_ = new LevelMeter(box);
  meter_->setObjectName("meter");
  elapsed_ = new QLabel(box);
  elapsed_->setMinimumWidth(90);
  recordRow->addWidget(record_);
  recordRow->addWidget(meter_, 1);
  recordRow->addWidget(elapsed_);
  layout->addLayout(recordRow);
  waveform_ = new WaveformView(box);
  waveform_->setObjectName("waveform");
  waveform_->setMinimumHeight(90);
  layout->addWidget(waveform_, 1);
  options_ = new TakeOptionsPanel(box);
  layout->addWidget(options_);
  takeInfo_ = new QLabel(box);
  takeInfo_->setObjectName("takeInfo");
  layout->addWidget(takeInfo_);
  auto* buttons = new QHBoxLayout;
  listen_ = new QPushButton("Listen", box);
  listen_->setObjectName("listen");
  save_ = new QPushButton("Save", box);
  save_->setObjectName("save");
  discard_ = new QPushButton("Discard", box);
  discard_->setObjectName("discard");
  buttons->addWidget(listen_);
  buttons->addStretch(1);
  buttons->addWidget(save_);
  buttons->addWidget(discard_);
  layout->addLayout(buttons);
  QObject::connect(record_, &QPushButton::clicked, this, [this] { ToggleRecording(); });
  QObject::connect(listen_, &QPushButton::clicked, this, [this] { ToggleListening(); });
  QObject::connect(save_, &QPushButton::clicked, this, [this] { Save(); });
  QObject::connect(discard_, &QPushButton::clicked, this, [this] { Discard(); });
  return box;
}

// Keeps the current choice across a refresh by its stored name. With nothing chosen yet, it falls
// back to the keyer's remembered input. It matches by name first, then by description, and says so
// in the status line when neither is listed. A listing failure is reported, but the selection is
// still attempted on whatever was listed.
void RecorderWindow::ListInputs() {
  const QString current = inputs_->currentData().toString();
  const QString wanted = current.isEmpty() ? Text(keyer_.Input()) : current;
  inputs_->clear();
  try {
    for (const InputSource& input : sound_.Inputs()) {
      inputs_->addItem(Text(input.description), Text(input.name));
    }
  } catch (const std::exception& error) {
    Report(std::string("cannot list the inputs: ") + error.what());
  }
  int index = inputs_->findData(wanted);
  if (index < 0) index = inputs_->findText(wanted);
  if (index >= 0) {
    inputs_->setCurrentIndex(index);
  } else if (!wanted.isEmpty()) {
    ShowStatus("The input " + wanted.toStdString() +
               " is not there; choose another to record from.");
  }
}

void RecorderWindow::ReadSlots() {
  std::string problem;
  for (const SlotOverview& overview : ReadSlotOverviews(store_, problem)) slots_->Show(overview);
  if (!problem.empty()) Report(problem);
}

void RecorderWindow::ToggleRecording() {
  if (recorder_) {
    StopRecording();
  } else {
    StartRecording();
  }
}

// Listening stops first so that playback and recording never overlap. The input is remembered with
// the keyer only after it opens, and a failed open leaves the previous raw take as it was.
void RecorderWindow::StartRecording() {
  StopListening();
  const std::string input = inputs_->currentData().toString().toStdString();
  try {
    recorder_ = std::make_unique<TakeRecorder>(sound_.OpenInput(input));
  } catch (const std::exception& error) {
    Report("cannot record from " + (input.empty() ? std::string("the default input") : input) +
           ": " + error.what());
    return;
  }
  keyer_.RememberInput({input, inputs_->currentText().toStdString()});
  raw_.reset();
  waveform_->StartGrowing(recorder_->LimitFrames());
  meter_->Clear();
  ShowStatus("Recording slot " + std::to_string(slots_->SelectedSlot() + 1) +
             "; Space or Escape stops.");
  timer_.start();
  UpdateControls();
}

// Only asks the recorder to stop. recorder_ stays set until a tick sees that it has finished and
// FinishRecording collects the result.
void RecorderWindow::StopRecording() {
  if (recorder_) recorder_->Stop();
}

// One timer serves both recording and listening, and it stops once neither is running. A finished
// listener is released here and any failure it had is reported.
void RecorderWindow::Tick() {
  if (recorder_) FollowRecording();
  if (listener_ && listener_->Finished()) {
    if (!listener_->Failure().empty()) Report("cannot play the take: " + listener_->Failure());
    listener_.reset();
    UpdateControls();
  }
  if (!recorder_ && !listener_) timer_.stop();
}

void RecorderWindow::FollowRecording() {
  std::vector<int16_t> fresh;
  // Finished is read before copying, so frames that arrived up to the finish are still drawn in
  // this tick before FinishRecording releases the recorder.
  const bool finished = recorder_->Finished();
  // The drawing's frame count is taken as the number already shown, so each tick copies only newer
  // frames, and the meter shows the peak of just those. The returned total drives the elapsed
  // text; for example, 72000 frames at 48000 Hz read 1.5 s.
  const size_t frames = recorder_->CopySince(waveform_->Frames(), fresh);
  if (!fresh.empty()) {
    waveform_->Append(fresh);
    meter_->FollowLevel(PeakDbfs(fresh));
  }
  elapsed_->setText(QString("%1 s of %2 s")
                        .arg(static_cast<double>(frames) / recorder_->Rate(), 0, 'f', 1)
                        .arg(TakeRecorder::kLongestSeconds));
  if (finished) FinishRecording();
}

// A failed input still yields the frames recorded so far. recorder_ is released before Reprocess,
// so UpdateControls sees that recording is over.
void RecorderWindow::FinishRecording() {
  raw_ = recorder_->Result();
  const std::string failure = recorder_->Failure();
  recorder_.reset();
  if (!failure.empty()) Report("the input failed: " + failure + "; the take so far is kept");
  if (failure.empty()) ShowStatus("");
  Reprocess();
}

// Always starts from raw_, so changing the options never compounds trimming or gain. The meter
// then shows the processed peak in place of the live hold.
void RecorderWindow::Reprocess() {
  if (!raw_) return;
  processed_ = ProcessTake(*raw_, options_->Options());
  waveform_->ShowTake(processed_.take.samples);
  meter_->ShowLevel(processed_.peakDbfs);
  takeInfo_->setText(processed_.Silent() ? "The take is silent: nothing reaches the threshold."
                                         : Text(DescribeTake(processed_)));
  UpdateControls();
}

void RecorderWindow::ToggleListening() {
  if (listener_) {
    StopListening();
    return;
  }
  // A silent processed take has nothing to play.
  if (!raw_ || processed_.Silent()) return;
  try {
    const std::string output =
        ChooseMonitorOutput(keyer_.Monitor(), sound_.DefaultOutput(), keyer_.RadioOutput());
    const StreamFormat format{SampleType::Int16, 1, processed_.take.rate};
    listener_ =
        std::make_unique<TakeListener>(sound_.OpenOutput(output, format), processed_.take.samples);
    ShowStatus("Listening on " + output + ".");
  } catch (const std::exception& error) {
    Report(std::string("cannot listen: ") + error.what());
    return;
  }
  timer_.start();
  UpdateControls();
}

void RecorderWindow::StopListening() {
  if (!listener_) return;
  listener_.reset();
  UpdateControls();
}

// Writes the processed take, not the raw one, to the selected slot. On success the take is dropped
// and the slot rows are reread so that the new file shows. On failure the take is kept, so it can
// be saved again.
void RecorderWindow::Save() {
  if (!raw_ || processed_.Silent()) return;
  StopListening();
  const int slot = slots_->SelectedSlot();
  try {
    const SavedTake saved = saver_.Save(slot, processed_.take);
    std::string text = "Slot " + std::to_string(slot + 1) + " saved as " + saved.path + ".";
    if (!saved.backupPath.empty())
      text += " The previous take is kept as " + saved.backupPath + ".";
    // The running keyer is told only after a successful save, and its reply, if any, is added to
    // the status text.
    const std::string reload = keyer_.ReloadRunningKeyer();
    if (!reload.empty()) text += " " + reload;
    ShowStatus(text);
  } catch (const std::exception& error) {
    Report(std::string("slot ") + std::to_string(slot + 1) + ": " + error.what());
    QMessageBox::warning(this, kTitle, QString("The take was not saved.\n\n") + error.what());
    return;
  }
  raw_.reset();
  waveform_->Clear();
  takeInfo_->clear();
  ReadSlots();
  UpdateControls();
}

// Unlike a successful save, this also clears the meter and the status line.
void RecorderWindow::Discard() {
  StopListening();
  raw_.reset();
  waveform_->Clear();
  meter_->Clear();
  takeInfo_->clear();
  ShowStatus("");
  UpdateControls();
}

// Listen and Save need an audible take; Discard needs any take. Slots count from 0 here, but the
// labels count from 1, so slot 0 shows F1.
void RecorderWindow::UpdateControls() {
  const bool recording = recorder_ != nullptr;
  const bool haveTake = raw_.has_value() && !recording;
  const bool audible = haveTake && !processed_.Silent();
  const int slot = slots_->SelectedSlot() + 1;
  record_->setText(recording ? QString("Stop (Space)") : QString("Record F%1").arg(slot));
  stopOnSpace_->setEnabled(recording);
  stopOnEscape_->setEnabled(recording);
  inputs_->setEnabled(!recording);
  slots_->setEnabled(!recording);
  options_->setEnabled(haveTake);
  listen_->setText(listener_ ? "Stop listening" : "Listen");
  listen_->setEnabled(audible);
  save_->setText(QString("Save to F%1").arg(slot));
  save_->setEnabled(audible);
  discard_->setEnabled(haveTake);
}

void RecorderWindow::ShowStatus(const std::string& text) { status_->setText(Text(text)); }

// A reported failure goes to the operator log with a prefix and to the status line without one.
void RecorderWindow::Report(const std::string& why) {
  log_.Report("recorder: " + why);
  ShowStatus(why);
}
