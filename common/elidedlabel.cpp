#include "elidedlabel.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace {

// The least width shows this much of a text: enough to see that there is
// one, and that it is cut.
const QString LEAST_SHOWN = QStringLiteral("Wwww…");

}  // namespace

TElidedLabel::TElidedLabel(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setTextFormat(Qt::PlainText);
}

QString TElidedLabel::ShownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

QSize TElidedLabel::minimumSizeHint() const {
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(LEAST_SHOWN) + margins.left() + margins.right(),
            QLabel::minimumSizeHint().height()};
}

QSize TElidedLabel::sizeHint() const { return QLabel::sizeHint().expandedTo(minimumSizeHint()); }

bool TElidedLabel::event(QEvent* event) {
    // The part cut out of the text is read in the tooltip.
    if (event->type() == QEvent::ToolTip && IsElided()) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString own = toolTip();
        QToolTip::showText(help->globalPos(), own.isEmpty() ? text() : text() + u'\n' + own, this);
        return true;
    }
    return QLabel::event(event);
}

void TElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), ShownText(), foregroundRole());
}
