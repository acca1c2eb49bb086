#include "gauge.h"

#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

constexpr QColor kFillColour{0, 0, 255};
constexpr int kBorderWidth = 1;

}  // namespace

int GaugePercent(int progress, int maxValue) {
    if (maxValue == 0) return 0;
    // 64 bits: progress * 100 overflows 32 bits from about 21.5 million on.
    return static_cast<int>(static_cast<std::int64_t>(progress) * 100 / maxValue);
}

int GaugeFillWidth(int innerWidth, int percent) {
    return static_cast<int>(static_cast<std::int64_t>(innerWidth) * percent / 100);
}

TGauge::TGauge(QWidget* parent) : QWidget(parent) {}

bool TGauge::SetMaxValue(int value) {
    if (!AcceptsMaxValue(value)) return false;
    if (value == FMaxValue) return true;
    FMaxValue = value;
    FProgress = std::min(FProgress, FMaxValue);
    update();
    return true;
}

void TGauge::SetProgress(int value) {
    const int clamped = std::clamp(value, MinValue(), FMaxValue);
    if (clamped == FProgress) return;
    FProgress = clamped;
    update();
}

QString TGauge::RangeErrorText() {
    // The lowest acceptable limit reads as one above the lower limit, as in
    // the platform's message for this check.
    return QStringLiteral("Value must be between %1 and %2").arg(1).arg(INT_MAX);
}

QSize TGauge::sizeHint() const { return {125, 15}; }

void TGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect outer = rect();
    const QRect inner = outer.adjusted(kBorderWidth, kBorderWidth, -kBorderWidth, -kBorderWidth);
    const QColor face = palette().color(QPalette::Button);
    const QColor text = palette().color(QPalette::ButtonText);

    painter.fillRect(outer, palette().color(QPalette::WindowText));
    painter.fillRect(inner, face);

    const int percent = PercentDone();
    const QRect filled(inner.left(), inner.top(), GaugeFillWidth(inner.width(), percent), inner.height());
    painter.fillRect(filled, kFillColour);

    // The text is drawn twice: in the text colour over the empty part and
    // in the face colour over the bar, so it stays readable on both.
    const QString caption = QString::asprintf("%d%%", percent);
    painter.save();
    painter.setClipRect(inner.adjusted(filled.width(), 0, 0, 0));
    painter.setPen(text);
    painter.drawText(inner, Qt::AlignCenter, caption);
    painter.restore();
    if (!filled.isEmpty()) {
        painter.setClipRect(filled);
        painter.setPen(face);
        painter.drawText(inner, Qt::AlignCenter, caption);
    }
}
