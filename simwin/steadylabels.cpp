/*
 * Keeps changing texts from disturbing the layout around them. TSteadyLabels measures the texts
 * handed to Add and stacks its labels by the largest heights; a resize only places them again,
 * while a font or style change measures afresh. TSteadyWrappedLabel compares heights at its
 * present width and asks for a layout pass only when a new text changes that height.
 */
#include "steadylabels.h"

#include <QEvent>
#include <QLabel>
#include <QStyle>
#include <algorithm>

TSteadyLabels::TSteadyLabels(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TSteadyLabels::Add(QLabel* label, const QStringList& texts) {
    label->setParent(this);
    FItems.append({label, texts});
    Measure();
}

int TSteadyLabels::Spacing() const {
    const int spacing = style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, this);
    // A negative metric means the style's gap depends on the control types, so it is asked again
    // for two labels.
    return spacing >= 0 ? spacing : style()->layoutSpacing(QSizePolicy::Label, QSizePolicy::Label, Qt::Vertical);
}

void TSteadyLabels::Measure() {
    FSizes.clear();
    FHint = QSize(0, 0);
    for (const TItem& item : FItems) {
        const QString shown = item.Label->text();
        QSize largest = item.Label->sizeHint();
        for (const QString& text : item.Texts) {
            // Measured in the label itself, so its own font and margins count; the shown text is
            // put back afterwards.
            item.Label->setText(text);
            largest = largest.expandedTo(item.Label->sizeHint());
        }
        item.Label->setText(shown);
        FSizes.append(largest);
        FHint.setWidth(std::max(FHint.width(), largest.width()));
        FHint.rheight() += largest.height();
    }
    // Gaps lie only between labels: three of height 20 with spacing 6 need 60 + 12 = 72.
    if (FItems.size() > 1) FHint.rheight() += Spacing() * (static_cast<int>(FItems.size()) - 1);
    updateGeometry();
    Place();
}

// Needs FSizes in step with FItems, index for index, as Measure leaves them.
void TSteadyLabels::Place() {
    int top = 0;
    for (qsizetype i = 0; i < FItems.size(); ++i) {
        FItems[i].Label->setGeometry(0, top, width(), FSizes[i].height());
        top += FSizes[i].height() + Spacing();
    }
}

QSize TSteadyLabels::sizeHint() const { return FHint; }

QSize TSteadyLabels::minimumSizeHint() const { return FHint; }

void TSteadyLabels::resizeEvent(QResizeEvent*) { Place(); }

void TSteadyLabels::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) Measure();
}

TSteadyWrappedLabel::TSteadyWrappedLabel(QLabel* label, QWidget* parent) : QWidget(parent), FLabel(label) {
    label->setParent(this);
    label->setWordWrap(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TSteadyWrappedLabel::SetText(const QString& text) {
    if (FLabel->text() == text) return;
    FLabel->setText(text);
    const int height = heightForWidth(width());
    if (height == FHeight) return;
    FHeight = height;
    updateGeometry();
}

QSize TSteadyWrappedLabel::sizeHint() const { return FLabel->sizeHint(); }

QSize TSteadyWrappedLabel::minimumSizeHint() const { return FLabel->minimumSizeHint(); }

int TSteadyWrappedLabel::heightForWidth(int width) const { return FLabel->heightForWidth(width); }

void TSteadyWrappedLabel::resizeEvent(QResizeEvent*) {
    FLabel->setGeometry(rect());
    FHeight = heightForWidth(width());
}

void TSteadyWrappedLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Forgets the old font's height: unless a resize measures it first, the next different
        // text asks for a layout pass.
        FHeight = -1;
        updateGeometry();
    }
}
