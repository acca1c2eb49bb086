/*
 * Turns a port failure record into the text a user reads. LptOpenFailureHint is the outermost
 * call: it takes the hint from LptOpenErrorHint, which picks words by kind through KindHint, and
 * puts the sentence about a mapped port above it when the record names one. For NoPort, KindHint
 * also calls LptOtherPortsHint to list alternatives. Nothing is stored between calls, and the
 * texts are looked up in the TForm1 context at each call, so a translator must be installed before
 * the first one.
 */
#include "porterror.h"

#include <QStringList>

#include "unit1.h"

using lpt::TPortFailureKind;

namespace {

// The node the failure names: the one given with --port, else any of the
// kernel's.
QString NodeName(const lpt::TPortOpenFailure& failure) {
    // An empty MappedDevice still leaves a readable message: the pattern /dev/parport* stands
    // where a name such as /dev/parport0 would.
    return failure.MappedDevice.empty() ? QStringLiteral("/dev/parport*")
                                        : QString::fromStdString(failure.MappedDevice);
}

// The words for each kind. Short lines: the box wraps long ones, and a path
// or a command cut in two is hard to read.
QString KindHint(const lpt::TPortOpenFailure& failure) {
    // There is no default label, so a compiler that checks enum switches can point out a kind
    // added without words.
    switch (failure.Kind) {
        case TPortFailureKind::NoDevice:
            return TForm1::tr(
                "Параллельный порт не найден: нет /dev/parport*.\n"
                "Загрузите модуль ядра: sudo modprobe ppdev\n"
                "и проверьте, что порт включён в BIOS.");
        case TPortFailureKind::NoPort:
            // The option serves a selector from one of the other ports.
            return TForm1::tr("По адресам $3BC, $378, $278 порта нет.\n\n") + LptOtherPortsHint(failure.OtherPorts);
        case TPortFailureKind::NoRights:
            return TForm1::tr(
                "Нет прав на /dev/parport*.\n"
                "Добавьте себя в группу устройства (обычно lp):\n"
                "sudo usermod -aG lp $USER\n"
                "и войдите в систему заново.");
        case TPortFailureKind::Busy:
            return TForm1::tr(
                "Порт занят другой программой\n"
                "или модулем принтера lp.\n"
                "Закройте программу или выгрузите модуль:\n"
                "sudo rmmod lp");
        case TPortFailureKind::DriverMissing:
            // Where a port library could serve instead, it is named too:
            // on 64-bit Windows it is the only route.
            if (!failure.Library.empty()) {
                // One arg() call fills both %1 places, since it replaces each occurrence of the
                // lowest-numbered marker.
                return TForm1::tr(
                           "Не найден драйвер ZEVIZAVE.SYS\n"
                           "и библиотека доступа к порту %1:\n"
                           "одна из них должна лежать в одной папке\n"
                           "с программой (в 64-битной Windows — %1).")
                    .arg(QString::fromStdString(failure.Library));
            }
            // With no library named, the driver is the single remedy, and a %1 here would stay
            // unfilled.
            return TForm1::tr(
                "Не найден драйвер ZEVIZAVE.SYS:\n"
                "он должен лежать в одной папке с программой.");
        case TPortFailureKind::NoAdministrator:
            return TForm1::tr(
                "Для установки драйвера нужны права\n"
                "администратора: запустите программу\n"
                "от имени администратора.");
        case TPortFailureKind::PortLibraryMissing:
            return TForm1::tr(
                       "Не найдена библиотека доступа к порту %1:\n"
                       "она должна лежать в одной папке с программой.")
                .arg(QString::fromStdString(failure.Library));
        case TPortFailureKind::PortLibraryIncomplete:
            return TForm1::tr(
                       "В библиотеке %1 нет нужных функций\n"
                       "(Inp32, Out32, IsInpOutDriverOpen):\n"
                       "это другая библиотека или её старая версия.")
                .arg(QString::fromStdString(failure.Library));
        case TPortFailureKind::PortLibraryDriverClosed:
            return TForm1::tr(
                       "Библиотека %1 загрузилась,\n"
                       "но её драйвер не открылся. Первый запуск\n"
                       "устанавливает драйвер: запустите программу\n"
                       "от имени администратора.")
                .arg(QString::fromStdString(failure.Library));
        case TPortFailureKind::NodeMissing:
            return TForm1::tr(
                       "Нет узла устройства %1:\n"
                       "обычно не загружен модуль ppdev.\n"
                       "Загрузите его: sudo modprobe ppdev\n"
                       "Порты ядра: ls /proc/sys/dev/parport")
                .arg(NodeName(failure));
        case TPortFailureKind::NotAPort:
            return TForm1::tr(
                       "%1 — не параллельный порт:\n"
                       "он не принимает запросы ppdev.\n"
                       "Порты ядра: ls /proc/sys/dev/parport")
                .arg(NodeName(failure));
        case TPortFailureKind::Unknown:
            break;
    }
    // Reached for Unknown, and for a value that matches no case, so the box is never left without
    // advice.
    return TForm1::tr(
        "Доступ к параллельному порту не открылся.\n"
        "Проверьте, что порт есть в системе\n"
        "и доступен программе.");
}

}  // namespace

QString LptOpenErrorText(std::uint32_t error) {
    return TForm1::tr("Ошибка при создании объекта Lpt,  драйвер ERROR,  код = %1").arg(error);
}

QString LptOpenErrorHint(const lpt::TPortOpenFailure& failure) {
    // The leading line breaks belong to the translated string: a translation that drops them runs
    // this advice into the last line of the kind's text.
    return KindHint(failure) + TForm1::tr("\n\nБез порта программу можно опробовать\nс ключом --simulate.");
}

QString LptOpenFailureHint(const lpt::TPortOpenFailure& failure) {
    const QString hint = LptOpenErrorHint(failure);
    // An empty MappedDevice means that there is no named port to report, so the hint stands alone.
    if (failure.MappedDevice.empty()) return hint;
    // The reason is decoded from the system's 8-bit encoding, whereas fromStdString reads the
    // device as UTF-8; swapping them could garble a localised message.
    return LptMappedPortText(QString::fromStdString(failure.MappedDevice),
                             QString::fromLocal8Bit(failure.MappedReason.c_str()), failure.Error) +
           QStringLiteral("\n\n") + hint;
}

QString LptMappedPortText(const QString& device, const QString& reason, std::uint32_t error) {
    // The two strings go in together, so a percent sign in the device name is not taken for a
    // marker. The number then fills %3, the lowest marker left: error 2 ends the sentence with
    // "(код 2)".
    return TForm1::tr("Порт %1, заданный ключом --port,\nне открылся: %2 (код %3).").arg(device, reason).arg(error);
}

QString LptOtherPortsHint(const std::vector<lpt::TParallelPort>& ports) {
    QStringList paragraphs;
    for (const lpt::TParallelPort& port : ports) {
        const QString device = QString::fromStdString(port.Device);
        // The device fills %1 twice, in the sentence and in the option: /dev/parport1 gives
        // "--port 378=/dev/parport1", ready to copy.
        paragraphs << TForm1::tr("Найден порт %1 по адресу %2:\nзапустите программу с ключом\n--port 378=%1")
                          .arg(device, QString::fromStdString(lpt::BaseAddressText(port.Base)));
    }
    // join() puts the blank line between paragraphs and none after the last, so the caller adds
    // its own separator before further text.
    return paragraphs.join(QStringLiteral("\n\n"));
}
