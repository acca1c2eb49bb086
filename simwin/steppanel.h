// The simulator window's step experiments ("Скачок"): a step of the target,
// its response measured from the plant's samples as they are made, or a
// one-way drift ("Разгон") from where the target is.
#pragma once

#include <QObject>
#include <optional>

#include "labreport.h"
#include "plant.h"
#include "stepresponse.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TLoopRecorder;

class TStepPanel : public QObject {
    Q_OBJECT

public:
    // The plant and the recorder must outlive the panel; the recorder hands
    // it every sample the plant makes.
    TStepPanel(lpt::TLptPlant& plant, TLoopRecorder& recorder, QObject* parent);

    QGroupBox* Group() const { return FGroup; }
    // The last step made with its figures as they stand, for the report;
    // none before the first.
    std::optional<TStepReport> LastStep() const;
    // The step's figures, set on the label only when they changed.
    void ShowFigures();

signals:
    // A step or a ramp gave the plant new settings.
    void PlantSettingsSet();

private:
    void BuildBoxes();
    void BuildGroup();
    void SetToolTips();
    void MakeStep(int direction);
    void StartRamp();

    lpt::TLptPlant& FPlant;
    TStepResponse FStep;
    // The last step made; none before the first.
    std::optional<TStepReport> FLastStep;
    // What the label shows now; none before the first frame.
    std::optional<TStepFigures> FShownFigures;
    QGroupBox* FGroup = nullptr;
    QSpinBox* FSize = nullptr;
    QPushButton* FUp = nullptr;
    QPushButton* FDown = nullptr;
    QSpinBox* FSettleHold = nullptr;
    QPushButton* FRamp = nullptr;
    QLabel* FFigures = nullptr;
};
