#include "linespanel.h"

#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QStringList>
#include <QVBoxLayout>

#include "lptregisters.h"
#include "simtexts.h"
#include "steadylabels.h"

namespace {

QString LineText(const char* name, bool high) {
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(name),
                                        high ? TSimText::tr("1 (высокий)") : TSimText::tr("0 (низкий)"));
}

// What the lines say and what the main window's loop does with them in the
// mode it is in: a continuous loop steps at every tick while a line is low;
// an armed single-pulse loop makes one step a tick after a departure (both
// lines low read as Pin10's); a spent one makes none until the lines rest.
QString LineStateText(lpt::TSensorState state, TTrackingState tracking) {
    if (state == lpt::TSensorState::InStep) return TSimText::tr("линии в покое: шага нет");
    switch (tracking) {
        case TTrackingState::Off:
            return TSimText::tr("слежение выключено: шага нет");
        case TTrackingState::PulseSpent:
            return TSimText::tr("импульс израсходован до покоя линий");
        case TTrackingState::PulseArmed:
            if (state == lpt::TSensorState::StepDown) return TSimText::tr("Pin11 низкий: один шаг вниз");
            return state == lpt::TSensorState::StepUp ? TSimText::tr("Pin10 низкий: один шаг вверх")
                                                      : TSimText::tr("обе линии низкие: один шаг вверх");
        case TTrackingState::Continuous:
            break;
    }
    switch (state) {
        case lpt::TSensorState::BothLow:
            return TSimText::tr("обе линии низкие: шага нет");
        case lpt::TSensorState::StepUp:
            return TSimText::tr("Pin10 низкий: шаг вверх");
        case lpt::TSensorState::StepDown:
            return TSimText::tr("Pin11 низкий: шаг вниз");
        case lpt::TSensorState::InStep:
            break;
    }
    return {};
}

// Every text the lines' label may show.
QStringList LineStateTexts() {
    QStringList texts;
    for (const TTrackingState tracking :
         {TTrackingState::Off, TTrackingState::Continuous, TTrackingState::PulseArmed, TTrackingState::PulseSpent}) {
        for (const lpt::TSensorState state : {lpt::TSensorState::InStep, lpt::TSensorState::BothLow,
                                              lpt::TSensorState::StepUp, lpt::TSensorState::StepDown}) {
            const QString text = LineStateText(state, tracking);
            if (!texts.contains(text)) texts << text;
        }
    }
    return texts;
}

QString PlaceText(lpt::TBandPlace place) {
    switch (place) {
        case lpt::TBandPlace::Below:
            return TSimText::tr("величина ниже зоны");
        case lpt::TBandPlace::Inside:
            return TSimText::tr("величина в зоне");
        case lpt::TBandPlace::Above:
            return TSimText::tr("величина выше зоны");
    }
    return {};
}

// A high line green, a low one red. The palette, not a style sheet: the
// lines may change at every frame, and a style sheet re-polishes the label.
const QColor LINE_HIGH_COLOUR(0xb8, 0xf0, 0xb8);
const QColor LINE_LOW_COLOUR(0xf0, 0xb8, 0xb8);
constexpr int LINE_LABEL_MARGIN = 2;

void PaintLine(QLabel* label, bool high) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, high ? LINE_HIGH_COLOUR : LINE_LOW_COLOUR);
    label->setPalette(palette);
}

QLabel* NamedLabel(const char* name) {
    auto* label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

TLinesPanel::TLinesPanel(QObject* parent) : QObject(parent) {
    FPin10 = NamedLabel("Pin10Line");
    FPin11 = NamedLabel("Pin11Line");
    for (QLabel* line : {FPin10, FPin11}) {
        line->setAutoFillBackground(true);
        line->setMargin(LINE_LABEL_MARGIN);
    }
    FLineState = NamedLabel("LineState");
    FPlace = NamedLabel("Place");
    // Their texts change whenever the lines do, often at every frame: they
    // keep their room, so the settings column is not laid out again.
    auto* labels = new TSteadyLabels;
    labels->setObjectName(QStringLiteral("LineLabels"));
    labels->Add(FPin10, {LineText("Pin10", false), LineText("Pin10", true)});
    labels->Add(FPin11, {LineText("Pin11", false), LineText("Pin11", true)});
    labels->Add(FLineState, LineStateTexts());
    labels->Add(FPlace, {PlaceText(lpt::TBandPlace::Below), PlaceText(lpt::TBandPlace::Inside),
                         PlaceText(lpt::TBandPlace::Above)});
    FGroup = new QGroupBox(TSimText::tr("Линии"));
    FGroup->setObjectName(QStringLiteral("LinesGroup"));
    auto* layout = new QVBoxLayout(FGroup);
    layout->addWidget(labels);
    SetToolTips();
}

void TLinesPanel::SetToolTips() {
    FPin10->setToolTip(TSimText::tr("Линия Pin10 сейчас, как её читает регистр состояния (бит 7)"));
    FPin11->setToolTip(TSimText::tr("Линия Pin11 сейчас, как её читает регистр состояния (бит 6)"));
    FLineState->setToolTip(TSimText::tr("Что при этих линиях делает слежение главного окна"));
    FPlace->setToolTip(TSimText::tr("Где величина объекта относительно зоны, без шума: ниже, в зоне или выше"));
}

void TLinesPanel::Show(std::uint8_t status, TTrackingState tracking, lpt::TBandPlace place) {
    // Where the quantity lies, apart from what the lines say: noise, pulses
    // and forced lines make them differ.
    if (static_cast<int>(place) != FShownPlace) {
        FShownPlace = static_cast<int>(place);
        FPlace->setText(PlaceText(place));
    }
    // Texts and colours are set only when the lines or the loop's mode
    // change.
    if (status == FShownStatus && static_cast<int>(tracking) == FShownTracking) return;
    FShownTracking = static_cast<int>(tracking);
    FLineState->setText(LineStateText(lpt::SensorState(status), tracking));
    if (status == FShownStatus) return;
    FShownStatus = status;
    const auto [pin10High, pin11High] = lpt::SensorLines(status);
    FPin10->setText(LineText("Pin10", pin10High));
    FPin11->setText(LineText("Pin11", pin11High));
    PaintLine(FPin10, pin10High);
    PaintLine(FPin11, pin11High);
}
