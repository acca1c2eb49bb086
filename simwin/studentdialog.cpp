/*
 * Asks for a student's name and group in a modal dialog and carries the answer over to later runs
 * through the user's settings. The reading and the writing function open the same settings scope
 * and use the same two keys, so a change to one needs the same change in the other. AskStudent
 * fills its fields from what the caller proposes, not from the settings. An accepted answer is
 * trimmed, stored and then returned; a cancelled one leaves the stored values as they were.
 */
#include "studentdialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QVBoxLayout>

namespace {

const char SETTINGS_ORGANIZATION[] = "Project1";
const char SETTINGS_APPLICATION[] = "Project1";
const char NAME_KEY[] = "report/student";
const char GROUP_KEY[] = "report/group";
constexpr int FIELD_CHARACTERS = 32;

// The context must stay equal to the one in the QT_TRANSLATE_NOOP marks below, or the lookup
// misses and the source text is shown.
QString Tr(const char* text) { return QCoreApplication::translate("TStudentDialog", text); }

}  // namespace

TStudent RememberedStudent() {
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(SETTINGS_ORGANIZATION),
                             QString::fromLatin1(SETTINGS_APPLICATION));
    // A key that was never written gives an invalid QVariant, whose toString() is an empty string.
    return {settings.value(QString::fromLatin1(NAME_KEY)).toString(),
            settings.value(QString::fromLatin1(GROUP_KEY)).toString()};
}

void RememberStudent(const TStudent& student) {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(SETTINGS_ORGANIZATION),
                       QString::fromLatin1(SETTINGS_APPLICATION));
    settings.setValue(QString::fromLatin1(NAME_KEY), student.Name);
    settings.setValue(QString::fromLatin1(GROUP_KEY), student.Group);
}

std::optional<TStudent> AskStudent(QWidget* parent, const TStudent& proposed) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("StudentDialog"));
    dialog.setWindowTitle(Tr(QT_TRANSLATE_NOOP("TStudentDialog", "Чей отчёт")));
    // The widgets start without a parent. The layout set on the dialog adopts them, and the
    // dialog, being on the stack, deletes them on either return.
    auto* name = new QLineEdit(proposed.Name);
    name->setObjectName(QStringLiteral("StudentName"));
    auto* group = new QLineEdit(proposed.Group);
    group->setObjectName(QStringLiteral("StudentGroup"));
    for (QLineEdit* field : {name, group}) {
        // A minimum, not a limit on the input: with an average character 7 pixels wide, the field
        // is at least 224 pixels wide.
        field->setMinimumWidth(field->fontMetrics().averageCharWidth() * FIELD_CHARACTERS);
    }
    auto* note = new QLabel(Tr(QT_TRANSLATE_NOOP(
        "TStudentDialog", "Имя и группа войдут в отчёт и будут предложены снова при следующем отчёте.")));
    note->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* form = new QFormLayout;
    form->addRow(Tr(QT_TRANSLATE_NOOP("TStudentDialog", "Фамилия и имя")), name);
    form->addRow(Tr(QT_TRANSLATE_NOOP("TStudentDialog", "Группа")), group);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // A field of blanks becomes empty here and is still accepted and stored.
    const TStudent student{name->text().trimmed(), group->text().trimmed()};
    RememberStudent(student);
    return student;
}
