// The program over a port access whose device never opens, as on a machine
// without the driver or the port: it shows the start-up box and must end
// with the start failure status. Every modal box that opens is answered at
// once, and its text printed on standard output for the test to read.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "modal_box.h"
#include "program.h"
#include "simulator.h"

namespace {

void AnswerModalBoxes() {
    test_boxes::AnswerEveryModalBox(qApp, [](QMessageBox& box) {
        std::printf("box: %s\n", box.text().toUtf8().constData());
        std::fflush(stdout);
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(AnswerModalBoxes)

int main(int argc, char** argv) {
    TProgramHooks hooks;
    static lpt::TLptSimulator withoutDevice;
    withoutDevice.SetDeviceAvailable(false);
    hooks.NativePlatform = [](const QCommandLineParser&, QString&) -> lpt::TLptPlatform* { return &withoutDevice; };
    return RunProgram(argc, argv, hooks);
}
