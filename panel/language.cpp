#include "language.h"

namespace {

// Where the build puts the compiled translations among the resources.
const QString TRANSLATIONS_FOLDER = QStringLiteral(":/i18n");
const QString TRANSLATION_PREFIX = QStringLiteral("project1_");

}  // namespace

QStringList AvailableLanguages() { return {QString::fromLatin1(SOURCE_LANGUAGE), QStringLiteral("en")}; }

QString RequestedLanguage(const QStringList& arguments) {
    const QString option = QStringLiteral("--") + QString::fromLatin1(LANGUAGE_OPTION);
    const QString joined = option + u'=';
    QString language;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("--")) break;
        if (argument == option && i + 1 < arguments.size()) {
            language = arguments.at(++i);
        } else if (argument.startsWith(joined)) {
            language = argument.mid(joined.size());
        }
    }
    return language;
}

std::unique_ptr<QTranslator> LoadTranslator(const QString& language) {
    if (language == QLatin1String(SOURCE_LANGUAGE) || !AvailableLanguages().contains(language)) return nullptr;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(TRANSLATION_PREFIX + language, TRANSLATIONS_FOLDER)) return nullptr;
    return translator;
}
