// The simulator window's plant settings: the target's motion ("Цель") and
// the sensors ("Датчики", with the lines' overrides), one box per setting.
// Each box hands the plant its own setting only, as the box holds it: a box
// that shows a rounded value never writes it back over the plant's, and the
// target moves on as it was unless its motion or centre is what changed.
#pragma once

#include <QObject>
#include <functional>

#include "plant.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QSpinBox;

class TPlantSettingsPanel : public QObject {
    Q_OBJECT

public:
    // The plant must outlive the panel.
    TPlantSettingsPanel(lpt::TLptPlant& plant, QObject* parent);

    QGroupBox* TargetGroup() const { return FTarget; }
    QGroupBox* SensorGroup() const { return FSensors; }
    // Every box at once, then one settings change: not one per box, and
    // none sent back to the plant.
    void Show(const lpt::TPlantSettings& settings);

signals:
    // A box changed its setting; the plant has the settings now.
    void Changed(const lpt::TPlantSettings& settings);

private:
    void BuildTargetBoxes();
    void BuildTargetGroup();
    void BuildSensorBoxes();
    void BuildPulseBoxes();
    void BuildSensorGroup();
    void ConnectNumbers();
    void ConnectChoices();
    void SetTargetTips();
    void SetSensorTips();
    void Change(const std::function<void(lpt::TPlantSettings&)>& change);
    // Greys out the boxes that the motion and the pulse mode leave unused.
    void EnableMotionParameters();

    lpt::TLptPlant& FPlant;
    QGroupBox* FTarget = nullptr;
    QGroupBox* FSensors = nullptr;
    QComboBox* FMotion = nullptr;
    QDoubleSpinBox* FCentre = nullptr;
    QDoubleSpinBox* FDrift = nullptr;
    QDoubleSpinBox* FAmplitude = nullptr;
    QDoubleSpinBox* FSinePeriod = nullptr;
    QDoubleSpinBox* FWalkStep = nullptr;
    QDoubleSpinBox* FStepHeight = nullptr;
    QDoubleSpinBox* FStepPeriod = nullptr;
    QDoubleSpinBox* FSpeed = nullptr;
    QSpinBox* FSeed = nullptr;
    QDoubleSpinBox* FBand = nullptr;
    QDoubleSpinBox* FNoise = nullptr;
    // The plant's dynamics before the sensors: a lag and a delay, in ms.
    QDoubleSpinBox* FLag = nullptr;
    QSpinBox* FDelay = nullptr;
    QCheckBox* FPulseMode = nullptr;
    QSpinBox* FPulseLength = nullptr;
    QSpinBox* FPulseRepeat = nullptr;
    QComboBox* FPin10Override = nullptr;
    QComboBox* FPin11Override = nullptr;
};
