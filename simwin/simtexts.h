// The one path of the simulator window's texts and tooltips: every panel of
// the window translates through TSimText::tr, in the window's context
// ("TSimWindow"), so that the translation of a text does not depend on the
// panel that shows it. Numbers written into a text come from the constants
// through arguments, in the texts' own language.
#pragma once

#include <QCoreApplication>
#include <QLocale>
#include <QString>

class TSimText {
    Q_DECLARE_TR_FUNCTIONS(TSimWindow)

public:
    // The locale of the language the texts are shown in, whatever the
    // desktop's: "0,1" among the Russian texts, "0.1" among the English.
    static QLocale TextLocale();
    // A number for a text, in TextLocale() and without group separators:
    // as few decimals as it needs, or `decimals` of them.
    static QString Number(double value, int decimals = QLocale::FloatingPointShortest);
};
