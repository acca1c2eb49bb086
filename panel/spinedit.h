// An integer spin edit whose text is the value.
//
// Unlike QSpinBox, nothing keeps the text a valid number: the value is read
// from the text at every call, and whatever the text holds stays there until
// the program sets a value or the field loses the focus out of range.
//   - Value(): the text converted by StrToIntDef; a text that does not
//     convert reads as MinValue(). No clamping on read.
//   - SetValue(): clamps into MinValue()..MaxValue() and writes the decimal
//     text; nothing at all happens when the text already reads so.
//   - Change(): emitted at every change of the text, whatever its cause:
//     typing, pasting, the arrow buttons and keys, or SetValue().
//   - Every step, by arrow button or key, held or not, with or without a
//     modifier, or by the wheel, moves by Increment(). The window lets the
//     wheel step only a field that has the focus (TFocusedWheel).
//   - An arrow button held down steps again after 400 ms, then every 100 ms.
//   - Typed characters other than digits, '+', '-' and the locale's decimal
//     separator are refused with a beep, in whatever script or plane;
//     pasted text is taken as it is.
//   - Losing the focus with a value outside the range sets it again, which
//     clamps it; an in-range text, even an empty one, is left alone.
#pragma once

#include <QAbstractSpinBox>
#include <QString>

class TSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(int Value READ Value WRITE SetValue NOTIFY Change)

public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    int MinValue() const { return FMinValue; }
    int MaxValue() const { return FMaxValue; }
    int Increment() const { return FIncrement; }
    // The limits are taken as they are; the text is not re-checked.
    void SetMinValue(int value) { FMinValue = value; }
    void SetMaxValue(int value) { FMaxValue = value; }
    void SetIncrement(int value) { FIncrement = value; }

    int Value() const;
    void SetValue(int value);

    QString Text() const;
    // Replaces the text as a paste would: unfiltered, unclamped.
    void SetText(const QString& text);

    // The value brought into MinValue()..MaxValue().
    int Clamped(int value) const;

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

signals:
    void Change();

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool IsTypingAccepted(const QString& typed) const;

    int FMinValue = 0;
    int FMaxValue = 100;
    int FIncrement = 1;
};
