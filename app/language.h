// The language of the program's texts. The Russian texts are the sources,
// in the code and in the form; English comes from a translation built into
// the program. Only the command line chooses it: a desktop set to English
// still shows the window as it was designed.
#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>
#include <memory>

// The option that names the language: --lang en.
inline constexpr char LANGUAGE_OPTION[] = "lang";
// The language of the source texts, used when none is asked for.
inline constexpr char SOURCE_LANGUAGE[] = "ru";

// The languages the program can show, the source language first.
QStringList AvailableLanguages();

// The translator that shows the texts in a language of
// AvailableLanguages(); null for the source language, whose texts need
// none, and for a language the program does not have.
std::unique_ptr<QTranslator> LoadTranslator(const QString& language);

// The translator of Qt's own texts (context menus, the file dialog, the
// message boxes' buttons) into a language of AvailableLanguages(), from the
// translations installed with Qt (Debian: qt6-translations-l10n); null for
// English, which Qt's texts are written in, and when none is installed.
std::unique_ptr<QTranslator> LoadQtTranslator(const QString& language);
