/*
 * Lets the translation choose the number format: the source text "ru" is itself translated into a
 * locale name.
 */
#include "simtexts.h"

QLocale TSimText::TextLocale() {
    QLocale locale(tr("ru", "the language of the simulator window's texts, for the numbers in them"));
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QString TSimText::Number(double value, int decimals) { return TextLocale().toString(value, 'f', decimals); }
