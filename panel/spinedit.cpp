#include "spinedit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QProxyStyle>

#include "strtoint.h"

namespace {

// An arrow button held down steps once, again after 400 ms, then every
// 100 ms: the classic spin edit's rhythm, where Qt's styles use their own.
constexpr int REPEAT_DELAY_MS = 400;
constexpr int REPEAT_INTERVAL_MS = 100;

class TSpinEditStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        switch (hint) {
            case SH_SpinBox_ClickAutoRepeatThreshold:
                return REPEAT_DELAY_MS;
            case SH_SpinBox_ClickAutoRepeatRate:
                return REPEAT_INTERVAL_MS;
            // Qt's styles step ten increments at a time while Ctrl is held;
            // every step here is one increment.
            case SH_SpinBox_StepModifier:
                return Qt::NoModifier;
            default:
                return QProxyStyle::styleHint(hint, option, widget, returnData);
        }
    }
};

}  // namespace

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    // The proxy follows the application's style for everything else; as a
    // child it lives exactly as long as the spin edit.
    auto* repeatStyle = new TSpinEditStyle;
    repeatStyle->setParent(this);
    setStyle(repeatStyle);
    lineEdit()->setText(QString::number(FMinValue));
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::Change);
}

int TSpinEdit::Value() const { return StrToIntDef(Text(), FMinValue); }

int TSpinEdit::Clamped(int value) const {
    if (value < FMinValue) return FMinValue;
    if (value > FMaxValue) return FMaxValue;
    return value;
}

void TSpinEdit::SetValue(int value) {
    const QString text = QString::number(Clamped(value));
    if (Text() != text) lineEdit()->setText(text);
}

QString TSpinEdit::Text() const { return lineEdit()->text(); }

void TSpinEdit::SetText(const QString& text) { lineEdit()->setText(text); }

void TSpinEdit::stepBy(int steps) {
    // Widened so that a step beyond the int range still clamps instead of
    // wrapping round.
    const qint64 next = qint64(Value()) + qint64(steps) * FIncrement;
    SetValue(next < FMinValue ? FMinValue : next > FMaxValue ? FMaxValue : int(next));
}

QValidator::State TSpinEdit::validate(QString&, int&) const {
    // Never Invalid, so that a paste is taken unfiltered; never Acceptable,
    // so that the base class, which holds no value of its own here, never
    // tries to interpret the text.
    return QValidator::Intermediate;
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const {
    // Both arrows always work: a step at a limit clamps back to the same
    // text and so changes nothing.
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

bool TSpinEdit::IsTypingAccepted(const QString& typed) const {
    // Whole code points: a character beyond the Basic Multilingual Plane
    // arrives as two surrogates, neither of which is printable on its own.
    const QList<uint> separator = locale().decimalPoint().toUcs4();
    for (const uint c : typed.toUcs4()) {
        // Editing and navigation keys carry control characters or no text.
        if (QChar::category(c) == QChar::Other_Control) continue;
        const bool digit = c >= '0' && c <= '9';
        if (!digit && c != '+' && c != '-' && (separator.isEmpty() || c != separator.first())) return false;
    }
    return true;
}

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
    // The page keys would step by ten in QAbstractSpinBox; in this edit only
    // the arrows step.
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        event->ignore();
        return;
    }
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!shortcut && !IsTypingAccepted(event->text())) {
        QApplication::beep();
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
    QAbstractSpinBox::focusOutEvent(event);
    const int value = Value();
    if (Clamped(value) != value) SetValue(value);
}
