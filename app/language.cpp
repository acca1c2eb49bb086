#include "language.h"

#include <QLibraryInfo>

namespace {

// Where the build puts the compiled translations among the resources.
const QString TRANSLATIONS_FOLDER = QStringLiteral(":/i18n");
const QString TRANSLATION_PREFIX = QStringLiteral("project1_");
// Qt's translation of the modules the program uses: Core, Gui and Widgets.
const QString QT_TRANSLATION_PREFIX = QStringLiteral("qtbase_");
// The language Qt's texts are written in.
const QString QT_SOURCE_LANGUAGE = QStringLiteral("en");

}  // namespace

QStringList AvailableLanguages() { return {QString::fromLatin1(SOURCE_LANGUAGE), QStringLiteral("en")}; }

std::unique_ptr<QTranslator> LoadTranslator(const QString& language) {
    if (language == QLatin1String(SOURCE_LANGUAGE) || !AvailableLanguages().contains(language)) return nullptr;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(TRANSLATION_PREFIX + language, TRANSLATIONS_FOLDER)) return nullptr;
    return translator;
}

std::unique_ptr<QTranslator> LoadQtTranslator(const QString& language) {
    if (language == QT_SOURCE_LANGUAGE || !AvailableLanguages().contains(language)) return nullptr;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QT_TRANSLATION_PREFIX + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return nullptr;
    }
    return translator;
}
