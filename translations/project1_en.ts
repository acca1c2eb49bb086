<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>TForm1</name>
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
</context>
</TS>
