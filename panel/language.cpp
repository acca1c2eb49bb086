/*
 * Lists the interface languages and loads a translation from the resources, giving the caller a
 * null pointer for the source language, an unlisted one or a failed load.
 */
#include "language.h"

namespace {

// Where the build puts the compiled translations among the resources.
const QString TRANSLATIONS_FOLDER = QStringLiteral(":/i18n");
const QString TRANSLATION_PREFIX = QStringLiteral("project1_");

}  // namespace

QStringList AvailableLanguages() { return {QString::fromLatin1(SOURCE_LANGUAGE), QStringLiteral("en")}; }

std::unique_ptr<QTranslator> LoadTranslator(const QString& language) {
    if (language == QLatin1String(SOURCE_LANGUAGE) || !AvailableLanguages().contains(language)) return nullptr;
    auto translator = std::make_unique<QTranslator>();
    // For "en" this asks for project1_en; QTranslator tries the .qm suffix itself.
    if (!translator->load(TRANSLATION_PREFIX + language, TRANSLATIONS_FOLDER)) return nullptr;
    return translator;
}
