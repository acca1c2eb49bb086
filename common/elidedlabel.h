// A one-line status label (the outcome of a save, with a file's name) that
// never asks its window for more room than it has: its text is cut in the
// middle to the width the layout gives it, and the whole text goes into the
// tooltip, above the label's own. However long a file name a student types,
// the window keeps its size and every button beside the label stays on
// screen.
#pragma once

#include <QLabel>

class TElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit TElidedLabel(QWidget* parent = nullptr);

    // The text as drawn at the present width.
    QString ShownText() const;
    bool IsElided() const { return ShownText() != text(); }

    // Room for an ellipsis and a few characters, whatever the text: a new
    // text never changes the least size of the window.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
