// The program over a faked kernel with a legacy port at 0x378 that opens
// and a plug-in card at 0xD010 (/dev/parport1) that does not: the
// environment variable FAKE_CARD_FAULT says why ("denied": no rights on
// the node; "held": another program has claimed the port; "missing": the
// kernel lists the port but its node does not exist; "notty": the node is
// not a parallel port's). Every modal box
// that opens is answered at once, and its texts printed on standard output
// for the test to read.
#include <QApplication>
#include <QMessageBox>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fake_kernel.h"
#include "linux_port_option.h"
#include "modal_box.h"
#include "program.h"

namespace {

// /proc/sys/dev/parport/parportN/base-addr of the two ports.
const char BASE_378[] = "888\t1912\n";
const char BASE_D010[] = "53264\t53256\n";

void AnswerModalBoxes() {
    test_boxes::AnswerEveryModalBox(qApp, [](QMessageBox& box) {
        std::printf("box: %s\ninformative: %s\n", box.text().toUtf8().constData(),
                    box.informativeText().toUtf8().constData());
        std::fflush(stdout);
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(AnswerModalBoxes)

int main(int argc, char** argv) {
    static TFakeKernel kernel;
    kernel.IopermRefused = {lpt::LPT_BASE_3BC, lpt::LPT_BASE_378, lpt::LPT_BASE_278};
    kernel.AddParport(0, BASE_378);
    TFakeKernel::TDevice& card = kernel.AddParport(1, BASE_D010);
    const char* fault = std::getenv("FAKE_CARD_FAULT");
    if (fault != nullptr && std::strcmp(fault, "denied") == 0) card.OpenError = EACCES;
    // ppdev refuses an exclusive registration on a port someone else has
    // registered on with ENXIO.
    if (fault != nullptr && std::strcmp(fault, "held") == 0) card.ClaimError = ENXIO;
    if (fault != nullptr && std::strcmp(fault, "missing") == 0) kernel.Devices.erase("/dev/parport1");
    if (fault != nullptr && std::strcmp(fault, "notty") == 0) card.ExclError = ENOTTY;

    TProgramHooks hooks;
    hooks.AddPortOptions = AddLinuxPortOption;
    hooks.NativePlatform = [](const QCommandLineParser& parser, QString& error) {
        return LinuxPortAccessOver(kernel, parser, error);
    };
    return RunProgram(argc, argv, hooks);
}
