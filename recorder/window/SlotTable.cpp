/*
 * Lays out a grid with a heading row and one row per message slot. Each row holds a radio button
 * named after its F-key, the caption, the file name, the length, a waveform, a peak meter and the
 * RMS. The radio buttons share a QButtonGroup whose ids are slot indexes, so the checked id is the
 * selected slot and clicks are passed on to onSelected. Show fills one row from a SlotOverview and
 * can be called again for any slot to refresh it.
 */
#include "recorder/window/SlotTable.h"

#include <QFileInfo>
#include <QGridLayout>

#include "recorder/take/Levels.h"

namespace {

// These values are both grid columns and indexes into the headings array.
enum Column { kKey, kCaption, kFile, kLength, kWaveform, kPeak, kRms };

QString LengthText(const SlotOverview& overview) {
  // A missing or unreadable file shows no length. For example, 1500 ms shows as "1.50 s".
  if (overview.path.empty() || !overview.problem.empty()) return {};
  return QString::number(static_cast<double>(overview.lengthMs) / 1000.0, 'f', 2) + " s";
}

}  // namespace

SlotTable::SlotTable(QWidget* parent) : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  const char* headings[] = {"Key", "Caption", "File", "Length", "Message", "Peak", "RMS"};
  for (int column = kKey; column <= kRms; ++column) {
    grid->addWidget(new QLabel(QString("<b>%1</b>").arg(headings[column]), this), 0, column);
  }
  grid->setColumnStretch(kFile, 1);
  grid->setColumnStretch(kWaveform, 2);
  for (int slot = 0; slot < kMessageSlotCount; ++slot) AddRow(slot);
  // The first slot starts checked, so a slot is selected before any click.
  rows_[0].key->setChecked(true);
  QObject::connect(&keys_, &QButtonGroup::idClicked, this, [this](int slot) {
    if (onSelected) onSelected(slot);
  });
}

void SlotTable::AddRow(int slot) {
  auto* grid = static_cast<QGridLayout*>(layout());
  Row& row = rows_[slot];
  // Row 0 holds the headings, so slot 0 goes on grid row 1.
  const int line = slot + 1;
  row.key = new QRadioButton(QString("F%1").arg(slot + 1), this);
  row.key->setObjectName(QString("slot%1").arg(slot + 1));
  keys_.addButton(row.key, slot);
  row.caption = new QLabel(this);
  row.file = new QLabel(this);
  row.file->setMinimumWidth(120);
  row.length = new QLabel(this);
  row.waveform = new WaveformView(this);
  row.waveform->setFixedHeight(28);
  row.waveform->setMinimumWidth(140);
  row.peak = new LevelMeter(this);
  row.rms = new QLabel(this);
  grid->addWidget(row.key, line, kKey);
  grid->addWidget(row.caption, line, kCaption);
  grid->addWidget(row.file, line, kFile);
  grid->addWidget(row.length, line, kLength);
  grid->addWidget(row.waveform, line, kWaveform);
  grid->addWidget(row.peak, line, kPeak);
  grid->addWidget(row.rms, line, kRms);
}

void SlotTable::Show(const SlotOverview& overview) {
  Row& row = rows_[overview.slot];
  row.caption->setText(QString::fromStdString(overview.caption));
  const QString path = QString::fromStdString(overview.path);
  if (overview.path.empty()) {
    row.file->setText("(no file)");
  } else if (!overview.problem.empty()) {
    row.file->setText(QFileInfo(path).fileName() + " (cannot be read)");
  } else {
    row.file->setText(QFileInfo(path).fileName());
  }
  // The tooltip shows the full path, or the read problem in its place.
  row.file->setToolTip(overview.problem.empty() ? path : QString::fromStdString(overview.problem));
  row.length->setText(LengthText(overview));
  row.waveform->ShowTake(overview.message.samples);
  // An empty message, which covers missing and unreadable files too, shows silence on the meter
  // and a blank RMS instead of measuring nothing.
  if (overview.message.samples.empty()) {
    row.peak->Clear();
    row.rms->clear();
    return;
  }
  row.peak->ShowLevel(PeakDbfs(overview.message.samples));
  row.rms->setText(QString::fromStdString(FormatDbfs(RmsDbfs(overview.message.samples))));
}

// checkedId is -1 when no button is checked; this maps that case to slot 0.
int SlotTable::SelectedSlot() const { return std::max(0, keys_.checkedId()); }

void SlotTable::Select(int slot) { rows_[slot].key->setChecked(true); }
