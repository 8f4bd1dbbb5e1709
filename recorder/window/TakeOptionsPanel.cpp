/*
 * Builds a two-row grid of controls for a take's processing: a trim checkbox with its threshold
 * and margin, and a normalise checkbox with its target peak. The widgets hold the only state.
 * Options reads them back into a fresh TakeOptions each time it is called. Each toggle or value
 * change runs Changed, which greys out a value box while its checkbox is off and then calls
 * onChanged if one is set.
 */
#include "recorder/window/TakeOptionsPanel.h"

#include <QGridLayout>
#include <QLabel>

TakeOptionsPanel::TakeOptionsPanel(QWidget* parent)
    : QWidget(parent),
      trim_(new QCheckBox("Trim the silence below", this)),
      threshold_(new QDoubleSpinBox(this)),
      margin_(new QSpinBox(this)),
      normalise_(new QCheckBox("Normalise the peak to", this)),
      peak_(new QDoubleSpinBox(this)) {
  // Starting values come from TakeOptions' own defaults, so the panel and a default take agree
  // until the operator changes something; setValue clamps a default that falls outside a box's
  // range.
  const TakeOptions defaults;
  trim_->setObjectName("trim");
  trim_->setChecked(defaults.trim);
  threshold_->setObjectName("threshold");
  threshold_->setRange(-90, -10);
  threshold_->setDecimals(1);
  threshold_->setSingleStep(1);
  threshold_->setSuffix(" dBFS");
  threshold_->setValue(defaults.trimSettings.thresholdDbfs);
  margin_->setObjectName("margin");
  margin_->setRange(0, 1000);
  margin_->setSingleStep(10);
  margin_->setSuffix(" ms");
  margin_->setValue(defaults.trimSettings.marginMs);
  normalise_->setObjectName("normalise");
  normalise_->setChecked(defaults.normalise);
  peak_->setObjectName("peak");
  peak_->setRange(-30, 0);
  peak_->setDecimals(1);
  peak_->setSingleStep(0.5);
  peak_->setSuffix(" dBFS");
  peak_->setValue(defaults.peakDbfs);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(trim_, 0, 0);
  grid->addWidget(threshold_, 0, 1);
  grid->addWidget(new QLabel("keeping", this), 0, 2);
  grid->addWidget(margin_, 0, 3);
  grid->addWidget(new QLabel("on each side", this), 0, 4);
  grid->addWidget(normalise_, 1, 0);
  grid->addWidget(peak_, 1, 1);
  // The empty sixth column takes all the spare width, which keeps the controls packed to the left.
  grid->setColumnStretch(5, 1);

  // The connections are made after the setValue calls above, so building the panel fires no
  // onChanged.
  QObject::connect(trim_, &QCheckBox::toggled, this, [this] { Changed(); });
  QObject::connect(normalise_, &QCheckBox::toggled, this, [this] { Changed(); });
  QObject::connect(threshold_, &QDoubleSpinBox::valueChanged, this, [this] { Changed(); });
  QObject::connect(peak_, &QDoubleSpinBox::valueChanged, this, [this] { Changed(); });
  QObject::connect(margin_, &QSpinBox::valueChanged, this, [this] { Changed(); });
}

TakeOptions TakeOptionsPanel::Options() const {
  TakeOptions options;
  options.trim = trim_->isChecked();
  options.trimSettings.thresholdDbfs = threshold_->value();
  options.trimSettings.marginMs = margin_->value();
  options.normalise = normalise_->isChecked();
  options.peakDbfs = peak_->value();
  return options;
}

void TakeOptionsPanel::Changed() {
  // A disabled box still holds its value, and Options returns it whether or not its option is on.
  threshold_->setEnabled(trim_->isChecked());
  margin_->setEnabled(trim_->isChecked());
  peak_->setEnabled(normalise_->isChecked());
  if (onChanged) onChanged();
}
