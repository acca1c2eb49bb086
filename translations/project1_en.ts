<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>TCsvSaveDialog</name>
    <message>
        <source>CSV для Excel/LibreOffice (;) (*.csv)</source>
        <translation>CSV for Excel/LibreOffice in Russian (;) (*.csv)</translation>
    </message>
</context>
<context>
    <name>TEraseQuestion</name>
    <message>
        <source>Начать новую запись?

Записанное после последнего сохранения не сохранено и будет стёрто.</source>
        <translation>Start a new recording?

What was recorded since the last save is not saved and will be erased.</translation>
    </message>
    <message>
        <source>Стереть и начать</source>
        <translation>Erase and start</translation>
    </message>
    <message>
        <source>Оставить</source>
        <translation>Keep</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Итог последнего сохранения журнала: сколько строк и в какой файл</source>
        <translation>Outcome of the last save of the log: how many rows into which file</translation>
    </message>
    <message>
        <source> Zarnovik     Torvesk</source>
        <translation> Zarnovik     Torvesk</translation>
    </message>
    <message>
        <source>Выбрать порт </source>
        <translation>Select port </translation>
    </message>
    <message>
        <source>Контр. кода  : 000</source>
        <translation>Read back  : 000</translation>
    </message>
    <message>
        <source>Конроль готовновности датчиков</source>
        <translation>Sensors ready indicator</translation>
    </message>
    <message>
        <source>Адрес текущего базового порта LPT</source>
        <translation>Base address of the current LPT port</translation>
    </message>
    <message>
        <source>Вых код</source>
        <translation>Out code</translation>
    </message>
    <message>
        <source>Установка выходного кода (к ЦАП)</source>
        <translation>Output code setting (to the DAC)</translation>
    </message>
    <message>
        <source>Настройка </source>
        <translation>Settings </translation>
    </message>
    <message>
        <source>Величина дрейфа в %</source>
        <translation>Drift in %</translation>
    </message>
    <message>
        <source>Индикатор лог. &quot;0&quot;  Pin11</source>
        <translation>Logic &quot;0&quot; indicator  Pin11</translation>
    </message>
    <message>
        <source>Индикатор лог. &quot;0&quot;  Pin10</source>
        <translation>Logic &quot;0&quot; indicator  Pin10</translation>
    </message>
    <message>
        <source> Уст. кода     Скор. авто</source>
        <translation> Set code     Auto rate</translation>
    </message>
    <message>
        <source>Дрейф</source>
        <translation>Drift</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>+</source>
        <translation>+</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>?</source>
        <translation>?</translation>
    </message>
    <message>
        <source>Автоподстройка кода  :</source>
        <translation>Code auto-tracking  :</translation>
    </message>
    <message>
        <source>Скорость (величина) автоподстройки</source>
        <translation>Auto-tracking speed (tick period, ms)</translation>
    </message>
    <message>
        <source>Автоподстройка по одиночному импульсу</source>
        <translation>Tracking by single pulse</translation>
    </message>
    <message>
        <source>Имп.</source>
        <translation>Pulse</translation>
    </message>
    <message>
        <source>Непрерывная подстройка</source>
        <translation>Continuous tracking</translation>
    </message>
    <message>
        <source>Непр.</source>
        <translation>Cont.</translation>
    </message>
    <message>
        <source>Вкл. автоподстройку</source>
        <translation>Switch auto-tracking on</translation>
    </message>
    <message>
        <source>Авто</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>128</source>
        <translation>128</translation>
    </message>
    <message>
        <source>Дрейф кода (по командах датчиков)</source>
        <translation>Code drift (by the sensors&apos; commands)</translation>
    </message>
    <message>
        <source>000</source>
        <translation>000</translation>
    </message>
    <message>
        <source>Вести LOG</source>
        <translation>Keep the LOG</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>  код  </source>
        <translation>  code  </translation>
    </message>
    <message>
        <source>ИМИТАЦИЯ ПОРТА</source>
        <translation>SIMULATED PORT</translation>
    </message>
    <message>
        <source>Порт имитируется: программа работает без оборудования.</source>
        <translation>The port is simulated: the program runs without hardware.</translation>
    </message>
    <message>
        <source>Сохранить CSV…</source>
        <translation>Save CSV…</translation>
    </message>
    <message>
        <source>Новая запись</source>
        <translation>New recording</translation>
    </message>
    <message>
        <source>дрейф</source>
        <translation>drift</translation>
    </message>
    <message>
        <source>Ошибка при создании объекта Lpt,  драйвер ERROR,  код = %1</source>
        <translation>Error creating the Lpt object,  driver ERROR,  code = %1</translation>
    </message>
    <message>
        <source>Найден порт %1 по адресу %2:
запустите программу с ключом
--port 378=%1</source>
        <translation>Found the port %1 at the address %2:
start the program with the option
--port 378=%1</translation>
    </message>
    <message>
        <source>Доступ к параллельному порту не открылся.
Проверьте, что порт есть в системе
и доступен программе.</source>
        <translation>The parallel port could not be opened.
Check that the system has the port
and that the program may use it.</translation>
    </message>
    <message>
        <source>Параллельный порт не найден: нет /dev/parport*.
Загрузите модуль ядра: sudo modprobe ppdev
и проверьте, что порт включён в BIOS.</source>
        <translation>No parallel port found: no /dev/parport*.
Load the kernel module: sudo modprobe ppdev
and check that the port is enabled in the BIOS.</translation>
    </message>
    <message>
        <source>По адресам $3BC, $378, $278 порта нет.

</source>
        <translation>There is no port at $3BC, $378 or $278.

</translation>
    </message>
    <message>
        <source>Нет прав на /dev/parport*.
Добавьте себя в группу устройства (обычно lp):
sudo usermod -aG lp $USER
и войдите в систему заново.</source>
        <translation>No rights on /dev/parport*.
Join the device&apos;s group (usually lp):
sudo usermod -aG lp $USER
and log in again.</translation>
    </message>
    <message>
        <source>Порт занят другой программой
или модулем принтера lp.
Закройте программу или выгрузите модуль:
sudo rmmod lp</source>
        <translation>The port is held by another program
or by the lp printer module.
Close that program or unload the module:
sudo rmmod lp</translation>
    </message>
    <message>
        <source>Не найден драйвер ZEVIZAVE.SYS:
он должен лежать в одной папке с программой.</source>
        <translation>The driver ZEVIZAVE.SYS was not found:
it must lie in the program&apos;s folder.</translation>
    </message>
    <message>
        <source>Не найден драйвер ZEVIZAVE.SYS
и библиотека доступа к порту %1:
одна из них должна лежать в одной папке
с программой (в 64-битной Windows — %1).</source>
        <translation>Neither the driver ZEVIZAVE.SYS
nor the port access library %1 was found:
one of them must lie in the program&apos;s folder
(on 64-bit Windows, %1).</translation>
    </message>
    <message>
        <source>Не найдена библиотека доступа к порту %1:
она должна лежать в одной папке с программой.</source>
        <translation>The port access library %1 was not found:
it must lie in the program&apos;s folder.</translation>
    </message>
    <message>
        <source>В библиотеке %1 нет нужных функций
(Inp32, Out32, IsInpOutDriverOpen):
это другая библиотека или её старая версия.</source>
        <translation>The library %1 lacks the functions
the program needs (Inp32, Out32, IsInpOutDriverOpen):
it is another library or an old version of it.</translation>
    </message>
    <message>
        <source>Библиотека %1 загрузилась,
но её драйвер не открылся. Первый запуск
устанавливает драйвер: запустите программу
от имени администратора.</source>
        <translation>The library %1 loaded,
but its driver did not open. The first start
installs the driver: run the program
as administrator.</translation>
    </message>
    <message>
        <source>Для установки драйвера нужны права
администратора: запустите программу
от имени администратора.</source>
        <translation>Installing the driver needs administrator
rights: run the program
as administrator.</translation>
    </message>
    <message>
        <source>Нет узла устройства %1:
обычно не загружен модуль ppdev.
Загрузите его: sudo modprobe ppdev
Порты ядра: ls /proc/sys/dev/parport</source>
        <translation>No such device node %1:
usually the ppdev module is not loaded.
Load it: sudo modprobe ppdev
The kernel&apos;s ports: ls /proc/sys/dev/parport</translation>
    </message>
    <message>
        <source>%1 — не параллельный порт:
он не принимает запросы ppdev.
Порты ядра: ls /proc/sys/dev/parport</source>
        <translation>%1 is not a parallel port:
it refuses ppdev&apos;s requests.
The kernel&apos;s ports: ls /proc/sys/dev/parport</translation>
    </message>
    <message>
        <source>

Без порта программу можно опробовать
с ключом --simulate.</source>
        <translation>

Without a port, the program can be tried
with the option --simulate.</translation>
    </message>
    <message>
        <source>Параллельный порт не найден ни по одному из адресов $3BC, $378, $278: выходной код никуда не выводится</source>
        <translation>No parallel port was found at any of the addresses $3BC, $378, $278: the output code goes nowhere</translation>
    </message>
    <message>
        <source>Сохраняется %1…</source>
        <translation>Saving %1…</translation>
    </message>
    <message>
        <source>Записано строк: %1, файл %2</source>
        <translation>Rows written: %1, file %2</translation>
    </message>
    <message>
        <source>Контр. кода  :  %1</source>
        <translation>Read back  :  %1</translation>
    </message>
    <message>
        <source>журнал.csv</source>
        <translation>log.csv</translation>
    </message>
    <message>
        <source>Порт %1, заданный ключом --port,
не открылся: %2 (код %3).</source>
        <translation>The port %1 given with --port
did not open: %2 (code %3).</translation>
    </message>
    <message>
        <source>Щелчок по значку или %1: показать окно «Имитатор»</source>
        <translation>Click the badge or press %1 to show the &quot;Simulator&quot; window</translation>
    </message>
    <message>
        <source>Код, прочитанный из регистра данных порта (%1…%2)</source>
        <translation>The code read back from the port&apos;s data register (%1…%2)</translation>
    </message>
    <message>
        <source>Опорный код (%1…%2): первый код после включения «Авто»; дрейф считается от него</source>
        <translation>Reference code (%1…%2): the first code after &quot;Auto&quot; is switched on; the drift is counted from it</translation>
    </message>
    <message>
        <source>Журнал изменений кода: время, код, дрейф.
Правая кнопка мыши: сохранить журнал в файл CSV</source>
        <translation>Log of code changes: time, code, drift.
Right mouse button: save the log as a CSV file</translation>
    </message>
    <message>
        <source>Код %1…%2 (вверху %1) на линиях данных D0–D7, контакты 2–9</source>
        <translation>Code %1…%2 (%1 at the top) on data lines D0–D7, pins 2–9</translation>
    </message>
    <message>
        <source>Код %1…%2 на линиях данных D0–D7, контакты 2–9</source>
        <translation>Code %1…%2 on data lines D0–D7, pins 2–9</translation>
    </message>
    <message>
        <source>Период такта слежения в миллисекундах, %1…%2</source>
        <translation>Tracking tick period in milliseconds, %1…%2</translation>
    </message>
    <message>
        <source>Отклонение выходного кода от опорного, в кодах</source>
        <translation>How far the output code is from the reference, in codes</translation>
    </message>
    <message>
        <source>Горит, пока линия Pin11 (контакт 10, nAck) в лог. 0</source>
        <translation>Lit while line Pin11 (pin 10, nAck) is at logic 0</translation>
    </message>
    <message>
        <source>Горит, пока линия Pin10 (контакт 11, Busy) в лог. 0</source>
        <translation>Lit while line Pin10 (pin 11, Busy) is at logic 0</translation>
    </message>
    <message>
        <source>Зелёная: обе линии в покое, код не меняется; красная: обе линии в лог. 0</source>
        <translation>Green: both lines at rest, the code holds; red: both lines at logic 0</translation>
    </message>
    <message>
        <source>Каждое изменение кода записывается строкой в журнал внизу</source>
        <translation>Every code change is written as a line to the log below</translation>
    </message>
    <message>
        <source>Это учебный пример системы автоматического слежения.

Project1, версия %1. Лицензия MIT: программу можно
свободно устанавливать, копировать и изменять.

Руководство: man Project1 и %2</source>
        <translation>This is a teaching example of an automatic tracking system.

Project1, version %1. MIT licence: the program may be
freely installed, copied and changed.

Manual: man Project1 and %2</translation>
    </message>
    <message>
        <source>Лицензии программы, Qt и библиотек: папка %1</source>
        <translation>Licences of the program, Qt and the libraries: the folder %1</translation>
    </message>
    <message>
        <source>Справка (F1): лабораторная работа %1
и руководство пользователя %2 (они же в %3)</source>
        <translation>Help (F1): the lab worksheet %1
and the user&apos;s guide %2 (also in %3)</translation>
    </message>
</context>
<context>
    <name>THelpWindow</name>
    <message>
        <source>lab-ru.md</source>
        <translation>lab-en.md</translation>
    </message>
    <message>
        <source>Лабораторная работа</source>
        <translation>Lab worksheet</translation>
    </message>
    <message>
        <source>Руководство пользователя</source>
        <translation>User&apos;s guide (Russian)</translation>
    </message>
    <message>
        <source>Справка — Project1</source>
        <translation>Help — Project1</translation>
    </message>
    <message>
        <source>Справка</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Лабораторная работа и руководство пользователя (F1)</source>
        <translation>The lab worksheet and the user&apos;s guide (F1)</translation>
    </message>
</context>
<context>
    <name>TLabReport</name>
    <message>
        <source>уровнем</source>
        <translation>as a level</translation>
    </message>
    <message>
        <source>Такт слежения</source>
        <translation>Tracking tick</translation>
    </message>
    <message>
        <source>Режим слежения</source>
        <translation>Tracking mode</translation>
    </message>
    <message>
        <source>по одиночному импульсу</source>
        <translation>single pulse</translation>
    </message>
    <message>
        <source>непрерывный</source>
        <translation>continuous</translation>
    </message>
    <message>
        <source>скачков не было</source>
        <translation>no step was made</translation>
    </message>
    <message>
        <source>скачок %1 на %2 кодов, выдержка %3 мс</source>
        <translation>step %1 by %2 codes, hold %3 ms</translation>
    </message>
    <message>
        <source>вверх</source>
        <translation>up</translation>
    </message>
    <message>
        <source>вниз</source>
        <translation>down</translation>
    </message>
    <message>
        <source>за отрезок графика: %1 с</source>
        <translation>over the chart&apos;s span: %1 s</translation>
    </message>
    <message>
        <source>за всю запись (с последнего «Сброс», новой зоны или новой записи): %1 с</source>
        <translation>over the whole record (since the last “Reset”, new band or new recording): %1 s</translation>
    </message>
    <message>
        <source>за прогон с %1 с до конца: %2 с</source>
        <translation>over the run from %1 s to its end: %2 s</translation>
    </message>
    <message>
        <source>за весь прогон: %1 с</source>
        <translation>over the whole run: %1 s</translation>
    </message>
    <message>
        <source>за %1 с</source>
        <translation>over %1 s</translation>
    </message>
    <message>
        <source>%1 мс (искали в ±%2 мс)</source>
        <translation>%1 ms (looked for within ±%2 ms)</translation>
    </message>
    <message>
        <source>— (лучший сдвиг на краю поиска, ±%1 мс)</source>
        <translation>— (the best shift is at the search&apos;s edge, ±%1 ms)</translation>
    </message>
    <message>
        <source>— (отрезок короток: лучший сдвиг на ±%1 мс)</source>
        <translation>— (span too short: the best shift is at ±%1 ms)</translation>
    </message>
    <message>
        <source>— (цель стоит)</source>
        <translation>— (the target is still)</translation>
    </message>
    <message>
        <source>Отсчётов (каждые 10 мс)</source>
        <translation>Samples (every 10 ms)</translation>
    </message>
    <message>
        <source>Средняя ошибка</source>
        <translation>Mean error</translation>
    </message>
    <message>
        <source>%1 кода, %2 мВ</source>
        <translation>%1 codes, %2 mV</translation>
    </message>
    <message>
        <source>СКО ошибки</source>
        <translation>RMS error</translation>
    </message>
    <message>
        <source>Наибольшая ошибка</source>
        <translation>Largest error</translation>
    </message>
    <message>
        <source>В зоне</source>
        <translation>In the band</translation>
    </message>
    <message>
        <source>Шагов в секунду</source>
        <translation>Steps per second</translation>
    </message>
    <message>
        <source>Разворотов в секунду</source>
        <translation>Reversals per second</translation>
    </message>
    <message>
        <source>Запаздывание кода за целью</source>
        <translation>Code&apos;s lag behind the target</translation>
    </message>
    <message>
        <source>последние %1 с до момента паузы графика</source>
        <translation>the last %1 s before the chart&apos;s pause</translation>
    </message>
    <message>
        <source>прогон с %1 с по %2 с</source>
        <translation>the run from %1 s to %2 s</translation>
    </message>
    <message>
        <source>последние %1 с до сохранения отчёта</source>
        <translation>the last %1 s before the report was saved</translation>
    </message>
    <message>
        <source>Отчёт: следящая система на имитаторе</source>
        <translation>Report: the tracking loop on the simulator</translation>
    </message>
    <message>
        <source>Ученик</source>
        <translation>Student</translation>
    </message>
    <message>
        <source>Группа</source>
        <translation>Group</translation>
    </message>
    <message>
        <source>Дата и время</source>
        <translation>Date and time</translation>
    </message>
    <message>
        <source>Программа</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>График: %1</source>
        <translation>Chart: %1</translation>
    </message>
    <message>
        <source>Скачок</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>Качество слежения</source>
        <translation>Tracking quality</translation>
    </message>
    <message>
        <source>нет данных</source>
        <translation>no data</translation>
    </message>
</context>
<context>
    <name>TSaveFailure</name>
    <message>
        <source>Не удалось сохранить файлы
%1

%2: %3

Ни один из них не записан; прежние файлы остались как были.</source>
        <translation>Could not save the files
%1

%2: %3

None of them was written; the earlier files were left as they were.</translation>
    </message>
    <message>
        <source>Не удалось сохранить файл
%1

%2

Прежний файл остался как был.</source>
        <translation>Could not save the file
%1

%2

The earlier file was left as it was.</translation>
    </message>
</context>
<context>
    <name>TSaveTarget</name>
    <message>
        <source>на устройстве не осталось места</source>
        <translation>no space left on the device</translation>
    </message>
    <message>
        <source>исчерпана дисковая квота</source>
        <translation>the disk quota is exceeded</translation>
    </message>
    <message>
        <source>файловая система только для чтения</source>
        <translation>the file system is read-only</translation>
    </message>
    <message>
        <source>нет прав на запись</source>
        <translation>no permission to write</translation>
    </message>
    <message>
        <source>операция не разрешена</source>
        <translation>the operation is not permitted</translation>
    </message>
    <message>
        <source>нет такого файла или папки</source>
        <translation>no such file or folder</translation>
    </message>
    <message>
        <source>часть пути не является папкой</source>
        <translation>a part of the path is not a folder</translation>
    </message>
    <message>
        <source>это папка</source>
        <translation>it is a folder</translation>
    </message>
    <message>
        <source>ошибка ввода-вывода на устройстве</source>
        <translation>an input/output error on the device</translation>
    </message>
    <message>
        <source>файл слишком велик для этой файловой системы</source>
        <translation>the file is too large for this file system</translation>
    </message>
    <message>
        <source>слишком длинное имя</source>
        <translation>the name is too long</translation>
    </message>
    <message>
        <source>это устройство, а не обычный файл</source>
        <translation>it is a device, not a regular file</translation>
    </message>
    <message>
        <source>это канал (FIFO), а не обычный файл</source>
        <translation>it is a pipe (FIFO), not a regular file</translation>
    </message>
    <message>
        <source>это сокет, а не обычный файл</source>
        <translation>it is a socket, not a regular file</translation>
    </message>
    <message>
        <source>это не обычный файл</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>папки %1 нет</source>
        <translation>the folder %1 does not exist</translation>
    </message>
    <message>
        <source>%1 не папка</source>
        <translation>%1 is not a folder</translation>
    </message>
    <message>
        <source>в папку %1 нельзя писать: %2</source>
        <translation>the folder %1 cannot be written: %2</translation>
    </message>
    <message>
        <source>имя нельзя записать в кодировке файловой системы</source>
        <translation>the name cannot be written in the file system&apos;s encoding</translation>
    </message>
</context>
<context>
    <name>TSavingWindow</name>
    <message>
        <source>Сохраняется %1
записано %2 МБ; сохранений в очереди после него: %3</source>
        <translation>Saving %1
%2 MB written; saves waiting after it: %3</translation>
    </message>
</context>
<context>
    <name>TSimWindow</name>
    <message>
        <source>Итог последнего сохранения: сколько строк и в какой файл</source>
        <translation>Outcome of the last save: how many rows into which file</translation>
    </message>
    <message>
        <source>Имитатор</source>
        <translation>Simulator</translation>
    </message>
    <message>
        <source>Имитация: порт не настоящий</source>
        <translation>Simulation: the port is not real</translation>
    </message>
    <message>
        <source>покой</source>
        <translation>still</translation>
    </message>
    <message>
        <source>дрейф</source>
        <translation>drift</translation>
    </message>
    <message>
        <source>синус</source>
        <translation>sine</translation>
    </message>
    <message>
        <source>случайное блуждание</source>
        <translation>random walk</translation>
    </message>
    <message>
        <source>ступеньки</source>
        <translation>steps</translation>
    </message>
    <message>
        <source>от датчика</source>
        <translation>from the sensor</translation>
    </message>
    <message>
        <source>высокий</source>
        <translation>high</translation>
    </message>
    <message>
        <source>низкий</source>
        <translation>low</translation>
    </message>
    <message>
        <source>1 (высокий)</source>
        <translation>1 (high)</translation>
    </message>
    <message>
        <source>0 (низкий)</source>
        <translation>0 (low)</translation>
    </message>
    <message>
        <source> В</source>
        <translation> V</translation>
    </message>
    <message>
        <source> В/с</source>
        <translation> V/s</translation>
    </message>
    <message>
        <source> с</source>
        <translation> s</translation>
    </message>
    <message>
        <source> мВ</source>
        <translation> mV</translation>
    </message>
    <message>
        <source>импульсами</source>
        <translation>as pulses</translation>
    </message>
    <message>
        <source> мс</source>
        <translation> ms</translation>
    </message>
    <message>
        <source>Цель</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>Движение</source>
        <translation>Motion</translation>
    </message>
    <message>
        <source>Центр</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>Дрейф</source>
        <translation>Drift</translation>
    </message>
    <message>
        <source>Амплитуда</source>
        <translation>Amplitude</translation>
    </message>
    <message>
        <source>Период синуса</source>
        <translation>Sine period</translation>
    </message>
    <message>
        <source>Шаг блуждания</source>
        <translation>Walk step</translation>
    </message>
    <message>
        <source>Высота ступени</source>
        <translation>Step height</translation>
    </message>
    <message>
        <source>Период ступеней</source>
        <translation>Step period</translation>
    </message>
    <message>
        <source>Скорость</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Зерно</source>
        <translation>Seed</translation>
    </message>
    <message>
        <source>Датчики</source>
        <translation>Sensors</translation>
    </message>
    <message>
        <source>Мёртвая зона</source>
        <translation>Dead band</translation>
    </message>
    <message>
        <source>Шум, ±</source>
        <translation>Noise, ±</translation>
    </message>
    <message>
        <source>Отход</source>
        <translation>Departure</translation>
    </message>
    <message>
        <source>Линии</source>
        <translation>Lines</translation>
    </message>
    <message>
        <source>Сохранить CSV…</source>
        <translation>Save CSV…</translation>
    </message>
    <message>
        <source>Новая запись</source>
        <translation>New recording</translation>
    </message>
    <message>
        <source>Повтор импульса</source>
        <translation>Pulse repeat</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Окно графика</source>
        <translation>Chart span</translation>
    </message>
    <message>
        <source>линии в покое: шага нет</source>
        <translation>lines at rest: no step</translation>
    </message>
    <message>
        <source>величина ниже зоны</source>
        <translation>quantity below the band</translation>
    </message>
    <message>
        <source>величина в зоне</source>
        <translation>quantity in the band</translation>
    </message>
    <message>
        <source>величина выше зоны</source>
        <translation>quantity above the band</translation>
    </message>
    <message>
        <source>обе линии низкие: шага нет</source>
        <translation>both lines low: no step</translation>
    </message>
    <message>
        <source>Pin10 низкий: шаг вверх</source>
        <translation>Pin10 low: step up</translation>
    </message>
    <message>
        <source>Pin11 низкий: шаг вниз</source>
        <translation>Pin11 low: step down</translation>
    </message>
    <message>
        <source>слежение выключено: шага нет</source>
        <translation>tracking off: no step</translation>
    </message>
    <message>
        <source>импульс израсходован до покоя линий</source>
        <translation>pulse spent until the lines rest</translation>
    </message>
    <message>
        <source>Pin11 низкий: один шаг вниз</source>
        <translation>Pin11 low: one step down</translation>
    </message>
    <message>
        <source>Pin10 низкий: один шаг вверх</source>
        <translation>Pin10 low: one step up</translation>
    </message>
    <message>
        <source>обе линии низкие: один шаг вверх</source>
        <translation>both lines low: one step up</translation>
    </message>
    <message>
        <source>Сохранить CSV</source>
        <translation>Save CSV</translation>
    </message>
    <message>
        <source>имитатор.csv</source>
        <translation>simulator.csv</translation>
    </message>
    <message>
        <source>CSV (*.csv);;Все файлы (*)</source>
        <translation>CSV (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>Сохраняется %1…</source>
        <translation>Saving %1…</translation>
    </message>
    <message>
        <source>Порт и объект за ним имитируются программой: оборудование не используется</source>
        <translation>The port and the plant behind it are simulated by the program: no hardware is used</translation>
    </message>
    <message>
        <source>Как движется цель: покой, дрейф, синус, случайное блуждание или ступеньки</source>
        <translation>How the target moves: still, drift, sine, random walk or steps</translation>
    </message>
    <message>
        <source>Амплитуда синуса, В</source>
        <translation>Sine amplitude, V</translation>
    </message>
    <message>
        <source>Период синуса, с</source>
        <translation>Sine period, s</translation>
    </message>
    <message>
        <source>Высота ступеней (размах прямоугольной волны около центра), В</source>
        <translation>Step height (peak-to-peak of the square wave about the centre), V</translation>
    </message>
    <message>
        <source>Период ступеней, с</source>
        <translation>Step period, s</translation>
    </message>
    <message>
        <source>Во сколько раз быстрее движется цель (множитель)</source>
        <translation>How many times faster the target moves (factor)</translation>
    </message>
    <message>
        <source>Начальное число случайных блужданий и шума: одно и то же число даёт один и тот же прогон</source>
        <translation>Seed of the random walk and the noise: the same seed gives the same run</translation>
    </message>
    <message>
        <source>Полная ширина мёртвой зоны вокруг цели, мВ: внутри неё обе линии высокие</source>
        <translation>Full width of the dead band around the target, mV: inside it both lines are high</translation>
    </message>
    <message>
        <source>Наибольший шум датчиков, ± мВ (0: без шума)</source>
        <translation>Largest sensor noise, ± mV (0: no noise)</translation>
    </message>
    <message>
        <source>Датчики сообщают каждый выход из зоны коротким импульсом, а не уровнем</source>
        <translation>The sensors report each departure from the band as a short pulse, not as a level</translation>
    </message>
    <message>
        <source>Длительность импульса датчика, мс</source>
        <translation>Length of a sensor pulse, ms</translation>
    </message>
    <message>
        <source>Линия Pin10 (бит 7 регистра состояния): от датчика или принудительно высокая или низкая</source>
        <translation>Line Pin10 (status register bit 7): from the sensor, or forced high or low</translation>
    </message>
    <message>
        <source>Линия Pin11 (бит 6 регистра состояния): от датчика или принудительно высокая или низкая</source>
        <translation>Line Pin11 (status register bit 6): from the sensor, or forced high or low</translation>
    </message>
    <message>
        <source>Линия Pin10 сейчас, как её читает регистр состояния (бит 7)</source>
        <translation>Line Pin10 now, as the status register reads it (bit 7)</translation>
    </message>
    <message>
        <source>Линия Pin11 сейчас, как её читает регистр состояния (бит 6)</source>
        <translation>Line Pin11 now, as the status register reads it (bit 6)</translation>
    </message>
    <message>
        <source>Что при этих линиях делает слежение главного окна</source>
        <translation>What the main window&apos;s tracking does with these lines</translation>
    </message>
    <message>
        <source>Записать всю запись имитатора с начала или с «Новой записи» в файл CSV</source>
        <translation>Write the simulator&apos;s whole recording, since the start or the last “New recording”, to a CSV file</translation>
    </message>
    <message>
        <source>Пока величина вне зоны, импульс повторяется через столько мс от начала прошлого, как у аварийных выходов; «нет»: один импульс на выход</source>
        <translation>While the quantity stays outside the band, the pulse repeats this many ms after the last one started, as alarm outputs do; “none”: one pulse per departure</translation>
    </message>
    <message>
        <source>Где величина объекта относительно зоны, без шума: ниже, в зоне или выше</source>
        <translation>Where the plant&apos;s quantity lies against the band, without noise: below, in or above it</translation>
    </message>
    <message>
        <source>Начать запись заново: и точки имитатора, и журнал изменений кода главного окна</source>
        <translation>Start recording afresh: both the simulator&apos;s samples and the main window&apos;s code-change history</translation>
    </message>
    <message>
        <source>Остановить график; на остановленном графике щелчок показывает время, цель, код и ошибку в этой точке, перетаскивание и клавиши ← → двигают его, Home возвращает к моменту паузы</source>
        <translation>Stop the chart; on the stopped chart a click shows the time, target, code and error at that point, a drag and the ← → keys move it, Home returns to the moment of the pause</translation>
    </message>
    <message>
        <source>Сброс</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Качество слежения</source>
        <translation>Tracking quality</translation>
    </message>
    <message>
        <source>нет данных</source>
        <translation>no data</translation>
    </message>
    <message>
        <source>%1 с</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>— (цель стоит)</source>
        <translation>— (the target is still)</translation>
    </message>
    <message>
        <source>за %1 с
ошибка, коды: средняя %2, СКО %3, наибольшая %4
ошибка, мВ: средняя %5, СКО %6, наибольшая %7
в зоне %8 %
шагов %9 в с, разворотов %10 в с
запаздывание %11</source>
        <translation>over %1 s
error, codes: mean %2, RMS %3, largest %4
error, mV: mean %5, RMS %6, largest %7
in the band %8 %
steps %9 per s, reversals %10 per s
lag %11</translation>
    </message>
    <message>
        <source>Начать подсчёт качества слежения заново</source>
        <translation>Start the tracking-quality figures afresh</translation>
    </message>
    <message>
        <source>Сохранить график…</source>
        <translation>Save chart…</translation>
    </message>
    <message>
        <source>PNG (*.png)</source>
        <translation>PNG (*.png)</translation>
    </message>
    <message>
        <source>SVG (*.svg)</source>
        <translation>SVG (*.svg)</translation>
    </message>
    <message>
        <source>PNG — SVG в этой сборке программы нет (*.png)</source>
        <translation>PNG — this build of the program has no SVG (*.png)</translation>
    </message>
    <message>
        <source>SVG в этой сборке программы нет: график записывается только в PNG</source>
        <translation>This build of the program has no SVG: the chart is saved as PNG only</translation>
    </message>
    <message>
        <source>Сохранить график</source>
        <translation>Save chart</translation>
    </message>
    <message>
        <source>график.png</source>
        <translation>chart.png</translation>
    </message>
    <message>
        <source>Записан график, файл %1</source>
        <translation>Chart written, file %1</translation>
    </message>
    <message>
        <source>Не удалось сохранить график
%1</source>
        <translation>Could not save the chart
%1</translation>
    </message>
    <message>
        <source>авто</source>
        <translation>auto</translation>
    </message>
    <message>
        <source>График</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Шкала ошибки, коды</source>
        <translation>Error scale, codes</translation>
    </message>
    <message>
        <source>Размер рисунка</source>
        <translation>Picture size</translation>
    </message>
    <message>
        <source>Записать график, как он сейчас, в рисунок PNG (или SVG) выбранного размера</source>
        <translation>Save the chart as it stands as a PNG (or SVG) picture of the chosen size</translation>
    </message>
    <message>
        <source>Записать график, как он сейчас, в рисунок PNG выбранного размера</source>
        <translation>Save the chart as it stands as a PNG picture of the chosen size</translation>
    </message>
    <message>
        <source>Размер рисунка графика в точках: ширина × высота</source>
        <translation>Size of the chart picture in pixels: width × height</translation>
    </message>
    <message>
        <source>Шкала полосы ошибки: «авто» следует за ошибкой на графике, число закрепляет её, чтобы сравнивать моменты, прогоны и рисунки</source>
        <translation>Scale of the error strip: “auto” follows the error on the chart, a number fixes it so that moments, runs and pictures compare</translation>
    </message>
    <message>
        <source>Записано строк: %1, файл %2, показатели: %3</source>
        <translation>Rows written: %1, file %2, figures: %3</translation>
    </message>
    <message>
        <source>Скачок вверх</source>
        <translation>Step up</translation>
    </message>
    <message>
        <source>Скачок вниз</source>
        <translation>Step down</translation>
    </message>
    <message>
        <source>Разгон</source>
        <translation>Ramp</translation>
    </message>
    <message>
        <source>Скачок</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>Величина, коды</source>
        <translation>Size, codes</translation>
    </message>
    <message>
        <source>Выдержка</source>
        <translation>Hold</translation>
    </message>
    <message>
        <source>Сразу поднять цель на заданное число кодов от того места, где она сейчас, и оставить её в покое; с этого мгновения измеряется ответ слежения</source>
        <translation>Raise the target at once by the given number of codes from where it is now and leave it still; the tracking&apos;s response is measured from this moment</translation>
    </message>
    <message>
        <source>Сразу опустить цель на заданное число кодов от того места, где она сейчас, и оставить её в покое; с этого мгновения измеряется ответ слежения</source>
        <translation>Lower the target at once by the given number of codes from where it is now and leave it still; the tracking&apos;s response is measured from this moment</translation>
    </message>
    <message>
        <source>Пустить цель дрейфом от того места, где она сейчас, со скоростью из поля «Дрейф»: видно, что слежение шагом в один код за такт догоняет цель не быстрее 1/такт кодов в секунду</source>
        <translation>Set the target drifting from where it is now at the rate in the “Drift” box: one code per tick catches up with it no faster than 1/tick codes per second</translation>
    </message>
    <message>
        <source>Ответ на последний скачок, в секундах от него: «до зоны» — когда код впервые оказался в мёртвой зоне вокруг цели; «установление» — последний вход в зону, после которого код пробыл в ней всю выдержку; перерегулирование — насколько код ушёл дальше первого кода в зоне в сторону скачка. «—»: ещё не известно</source>
        <translation>The response to the last step, in seconds from it: “to band”, when the code first came into the dead band around the target; “settled”, the last entry into the band after which the code stayed there for the whole hold; overshoot, how far the code went past the first code in the band in the step&apos;s direction. “—”: not known yet</translation>
    </message>
    <message>
        <source>до зоны %1 · установление %2 · перерегулирование, коды: %3</source>
        <translation>to band %1 · settled %2 · overshoot, codes: %3</translation>
    </message>
    <message>
        <source>Инерция</source>
        <translation>Lag</translation>
    </message>
    <message>
        <source>Задержка</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>Инерция объекта между ЦАП и измеряемой величиной: постоянная времени, мс (0: без инерции). После шага кода величина проходит 63 % шага за это время. Датчики видят шаг не сразу, и код проскакивает цель; одна инерция даёт затухающие качания, с запаздыванием они не затухают</source>
        <translation>The plant&apos;s lag between the DAC and the measured quantity: a time constant, ms (0: no lag). After a code step the quantity covers 63 % of the step in this time. The sensors see the step late and the code overshoots the target; a lag alone gives swings that die out, with a delay they do not</translation>
    </message>
    <message>
        <source>Запаздывание между ЦАП и измеряемой величиной, до инерции, целые мс (0: без запаздывания): величина повторяет напряжение ЦАП столько мс назад. Если оно не короче такта слежения, код качается вокруг цели, тем шире, чем оно и инерция длиннее</source>
        <translation>The transport delay between the DAC and the measured quantity, before the lag, in whole ms (0: no delay): the quantity repeats the DAC&apos;s voltage of this many ms ago. If it is no shorter than the tracking tick, the code swings about the target, the wider the longer it and the lag are</translation>
    </message>
    <message>
        <source>Сверху цель, выходной и опорный код, а при инерции или задержке и величина объекта (коды слева, вольты справа), под ним ошибка слежения (код − цель) с краями зоны, внизу линии Pin10 и Pin11; справа текущий момент. Колесо над осью времени меняет окно</source>
        <translation>At the top the target, the output and reference codes, and with a lag or a delay the plant&apos;s quantity (codes on the left, volts on the right), under it the tracking error (code − target) with the band&apos;s edges, at the bottom the Pin10 and Pin11 lines; now at the right edge. The wheel over the time axis changes the span</translation>
    </message>
    <message>
        <source>%1 с (искали в ±%2 с)</source>
        <translation>%1 s (looked for within ±%2 s)</translation>
    </message>
    <message>
        <source>— (лучший сдвиг на краю поиска, ±%1 с)</source>
        <translation>— (the best shift is at the end of the search, ±%1 s)</translation>
    </message>
    <message>
        <source>— (отрезок короток: лучший сдвиг на ±%1 с)</source>
        <translation>— (span too short: the best shift is at ±%1 s)</translation>
    </message>
    <message>
        <source>Как точно код следует за целью на отрезке графика: средняя, среднеквадратичная и наибольшая ошибка (код − цель) в кодах и мВ, доля времени в зоне, шаги и развороты в секунду, запаздывание кода за целью (меньше нуля: код опережает цель; ищется в пределах половины кратчайшего периода цели, «—» — если его не определить)</source>
        <translation>How closely the code follows the target over the chart&apos;s span: the mean, RMS and largest error (code − target) in codes and mV, the share of the time in the band, steps and reversals per second, the lag of the code behind the target (below zero: the code leads; looked for within half the target&apos;s shortest period, &quot;—&quot; when it cannot be told)</translation>
    </message>
    <message>
        <source>за отрезок графика</source>
        <translation>over the chart&apos;s span</translation>
    </message>
    <message>
        <source>за всю запись</source>
        <translation>over the whole record</translation>
    </message>
    <message>
        <source>За какое время считать показатели: за отрезок, который показывает график, или за всю запись (с последнего «Сброс», новой зоны или новой записи). Файл показателей при сохранении CSV называет выбранное в столбце figures_over</source>
        <translation>The time the figures cover: the span the chart shows, or the whole record (since the last &quot;Reset&quot;, new band or new recording). The figures&apos; file of a CSV save names the choice in its figures_over column</translation>
    </message>
    <message>
        <source>Сохранить отчёт…</source>
        <translation>Save report…</translation>
    </message>
    <message>
        <source>Сменить имя и группу…</source>
        <translation>Change name and group…</translation>
    </message>
    <message>
        <source>Сохранить отчёт</source>
        <translation>Save report</translation>
    </message>
    <message>
        <source>отчёт.pdf</source>
        <translation>report.pdf</translation>
    </message>
    <message>
        <source>PDF (*.pdf)</source>
        <translation>PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Записан отчёт, файл %1</source>
        <translation>Report written, file %1</translation>
    </message>
    <message>
        <source>Записать отчёт PDF на одну-две страницы A4: имя и группа, настройки, график, скачок и качество слежения. Имя и группу спрашивает первый отчёт; сменить их — правой кнопкой</source>
        <translation>Write a PDF report of one or two A4 pages: name and group, settings, chart, step and tracking quality. The first report asks for the name and group; change them with the right mouse button</translation>
    </message>
    <message>
        <source>Сколько последних секунд показывает график, с (%1…%2)</source>
        <translation>How many recent seconds the chart shows, s (%1…%2)</translation>
    </message>
    <message>
        <source>Центр движения цели, В (0…%1 В; %1 В соответствует коду %2)</source>
        <translation>Centre of the target&apos;s motion, V (0…%1 V; %1 V is code %2)</translation>
    </message>
    <message>
        <source>Скорость дрейфа цели, В/с; у 0 и %1 В дрейф меняет направление</source>
        <translation>Drift rate of the target, V/s; the drift turns back at 0 and %1 V</translation>
    </message>
    <message>
        <source>Шаг случайного блуждания вверх или вниз каждые %1 с, В</source>
        <translation>Random walk step up or down every %1 s, V</translation>
    </message>
    <message>
        <source>ru</source>
        <comment>the language of the simulator window&apos;s texts, for the numbers in them</comment>
        <translation>en</translation>
    </message>
    <message>
        <source>На сколько кодов скачок переносит цель (1…%1; один код — %2/%1 В, около %3 мВ)</source>
        <translation>How many codes a step moves the target (1…%1; one code is %2/%1 V, about %3 mV)</translation>
    </message>
    <message>
        <source>Сколько мс (0…%1) код должен непрерывно пробыть в зоне, чтобы счесть его установившимся; выход из зоны раньше начинает отсчёт заново</source>
        <translation>How many ms (0…%1) the code must stay in the band without a break to count as settled; leaving the band sooner starts the count again</translation>
    </message>
</context>
<context>
    <name>TStripChart</name>
    <message>
        <source>Пауза</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>График имитатора</source>
        <translation>Simulator chart</translation>
    </message>
    <message>
        <source>время до момента паузы, с</source>
        <translation>time before the pause, s</translation>
    </message>
    <message>
        <source>время до текущего момента, с</source>
        <translation>time before now, s</translation>
    </message>
    <message>
        <source>код</source>
        <translation>code</translation>
    </message>
    <message>
        <source>В</source>
        <translation>V</translation>
    </message>
    <message>
        <source>ошибка (код − цель), код</source>
        <translation>error (code − target), codes</translation>
    </message>
    <message>
        <source>мВ</source>
        <translation>mV</translation>
    </message>
    <message>
        <source>цель</source>
        <translation>target</translation>
    </message>
    <message>
        <source>опорный код</source>
        <translation>reference code</translation>
    </message>
    <message>
        <source>ошибка</source>
        <translation>error</translation>
    </message>
    <message>
        <source>зона</source>
        <translation>band</translation>
    </message>
    <message>
        <source>%1 с: цель %2 В (%3), код %4, ошибка %5 (%6 мВ)</source>
        <translation>%1 s: target %2 V (%3), code %4, error %5 (%6 mV)</translation>
    </message>
    <message>
        <source>величина</source>
        <translation>quantity</translation>
    </message>
    <message>
        <source>время от начала прогона, с</source>
        <translation>time since the run&apos;s start, s</translation>
    </message>
</context>
<context>
    <name>TStudentDialog</name>
    <message>
        <source>Чей отчёт</source>
        <translation>Whose report</translation>
    </message>
    <message>
        <source>Имя и группа войдут в отчёт и будут предложены снова при следующем отчёте.</source>
        <translation>The name and group go into the report and are proposed again for the next one.</translation>
    </message>
    <message>
        <source>Фамилия и имя</source>
        <translation>Surname and name</translation>
    </message>
    <message>
        <source>Группа</source>
        <translation>Group</translation>
    </message>
</context>
</TS>
