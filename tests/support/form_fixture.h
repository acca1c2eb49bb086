// The control panel window over a simulated machine, as the window's
// behaviour tests drive it: the port at 0x3BC is absent, so the window
// starts on the one at 0x378, and the controls the tests work with are
// found once by their object names.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "gauge.h"
#include "lampbutton.h"
#include "simulator.h"
#include "spinedit.h"
#include "unit1.h"

namespace form_test {

using Writes = std::vector<lpt::TLptSimulator::TRegisterWrite>;

// The data register of the port the window selects at start.
inline constexpr std::uint16_t DATA_378 = lpt::LPT_BASE_378 + lpt::LPT_DATA;

// TSimulator is lpt::TLptSimulator or a subclass that watches the port.
template <typename TSimulator = lpt::TLptSimulator>
class FormFixture : public ::testing::Test {
protected:
    FormFixture() {
        Simulator.SetPortPresent(lpt::LPT_BASE_3BC, false);
        Form = std::make_unique<TForm1>(Simulator);
        FindControls();
        Simulator.ClearWrites();
    }

    // Starts a case from a settled code with a clean record.
    void SettleAt(int code) {
        Code->SetValue(code);
        Simulator.ClearWrites();
        Form->FlushLog();
        Log->clear();
    }

    // The log box as it reads once the lines on their way are shown.
    QString LogText() {
        Form->FlushLog();
        return Log->toPlainText();
    }

    QStringList LogLines() {
        const QString text = LogText();
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    }

    // The log line for a code, whatever the time.
    static QRegularExpression LineFor(int code, const QString& drift = QStringLiteral("000")) {
        return QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  код  %1  дрейф%2$")
                                      .arg(code)
                                      .arg(QRegularExpression::escape(drift)));
    }

    // The message boxes on screen.
    static QList<QMessageBox*> OpenBoxes() {
        QList<QMessageBox*> boxes;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box != nullptr && box->isVisible()) boxes << box;
        }
        return boxes;
    }

    // Sets the status lines of the port the window selects at start.
    void SetLines(std::uint8_t status) { Simulator.SetStatus(lpt::LPT_BASE_378, status); }

    // Calls a handler slot by name, as its timer would.
    void Invoke(const char* handler) { ASSERT_TRUE(QMetaObject::invokeMethod(Form.get(), handler)) << handler; }

    TSimulator Simulator;
    std::unique_ptr<TForm1> Form;
    TSpinEdit* Code = nullptr;
    TSpinEdit* Speed = nullptr;
    QSlider* Slider = nullptr;
    QPlainTextEdit* Log = nullptr;
    QLineEdit* Reference = nullptr;
    QLineEdit* DriftText = nullptr;
    TGauge* Gauge = nullptr;
    QCheckBox* Auto = nullptr;
    QCheckBox* LogOn = nullptr;
    QRadioButton* SinglePulse = nullptr;
    QRadioButton* Continuous = nullptr;
    QLabel* ReadBack = nullptr;
    TLampButton* Pin11Lamp = nullptr;
    TLampButton* Pin10Lamp = nullptr;
    TLampButton* Green = nullptr;
    TLampButton* Red = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;

private:
    // A control not found is a fatal failure of the constructor, and then
    // gtest runs neither SetUp nor the test body.
    void FindControls() {
        Find(Code, "SpinEdit1");
        Find(Speed, "SpinEdit2");
        Find(Slider, "TrackBar1");
        Find(Log, "RichEdit1");
        Find(Reference, "Edit1");
        Find(DriftText, "Edit2");
        Find(Gauge, "Gauge1");
        Find(Auto, "CheckBox1");
        Find(LogOn, "CheckBox2");
        Find(SinglePulse, "RadioButton1");
        Find(Continuous, "RadioButton2");
        Find(ReadBack, "Label2");
        Find(Pin11Lamp, "SpeedButton1");
        Find(Pin10Lamp, "SpeedButton2");
        Find(Green, "SpeedButton3");
        Find(Red, "SpeedButton4");
        Find(Timer2, "Timer2");
        Find(Timer3, "Timer3");
    }

    template <typename T>
    void Find(T*& control, const char* name) {
        control = Form->findChild<T*>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << "no control named " << name;
    }
};

}  // namespace form_test
