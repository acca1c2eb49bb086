/*
 * Keeps the user's words for motions and line overrides as tables of a value and an untranslated
 * name, and looks a value's name up in them. The literals are only marked for translation here;
 * the translation itself happens at each lookup, so it follows the translators installed at that
 * moment.
 */
#include "choicetexts.h"

#include <QCoreApplication>
#include <algorithm>

const std::array<TMotionChoice, 5> MOTION_CHOICES = {{
    {lpt::TTargetMotion::Still, QT_TRANSLATE_NOOP("TSimWindow", "покой")},
    {lpt::TTargetMotion::Drift, QT_TRANSLATE_NOOP("TSimWindow", "дрейф")},
    {lpt::TTargetMotion::Sine, QT_TRANSLATE_NOOP("TSimWindow", "синус")},
    {lpt::TTargetMotion::RandomWalk, QT_TRANSLATE_NOOP("TSimWindow", "случайное блуждание")},
    {lpt::TTargetMotion::Steps, QT_TRANSLATE_NOOP("TSimWindow", "ступеньки")},
}};

const std::array<TOverrideChoice, 3> OVERRIDE_CHOICES = {{
    {lpt::TLineOverride::None, QT_TRANSLATE_NOOP("TSimWindow", "от датчика")},
    {lpt::TLineOverride::High, QT_TRANSLATE_NOOP("TSimWindow", "высокий")},
    {lpt::TLineOverride::Low, QT_TRANSLATE_NOOP("TSimWindow", "низкий")},
}};

namespace {

// `field` points to the member that holds the key, which lets one linear search serve both tables.
// The entry type must also have a Text member.
template <typename TChoices, typename TValue>
QString ChoiceText(const TChoices& choices, TValue value, TValue TChoices::value_type::*field) {
    const auto found =
        std::find_if(choices.begin(), choices.end(), [&](const auto& choice) { return choice.*field == value; });
    return found == choices.end() ? QString() : QCoreApplication::translate("TSimWindow", found->Text);
}

}  // namespace

QString MotionText(lpt::TTargetMotion motion) { return ChoiceText(MOTION_CHOICES, motion, &TMotionChoice::Motion); }

QString OverrideText(lpt::TLineOverride line) { return ChoiceText(OVERRIDE_CHOICES, line, &TOverrideChoice::Override); }
