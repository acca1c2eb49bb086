// Labels stacked one under another, each as wide as the panel, whose texts
// change often (at every frame, as the sensor lines do) without the window
// laying itself out again. In a layout, every new text asks the whole
// settings column to lay itself out and its scroll bar to repaint. Here the
// panel places its labels itself, and its size is that of the largest text
// each label may show, so a new text repaints the label only.
#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;

class TSteadyLabels : public QWidget {
public:
    explicit TSteadyLabels(QWidget* parent = nullptr);

    // Takes the label, with every text it may show, under the ones before.
    void Add(QLabel* label, const QStringList& texts);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct TItem {
        QLabel* Label;
        QStringList Texts;
    };
    // The largest size each label takes over its texts, for the present font
    // and style.
    void Measure();
    void Place();
    int Spacing() const;

    QList<TItem> FItems;
    QList<QSize> FSizes;
    QSize FHint;
};

// One word-wrapped label whose text changes often (figures shown a few times
// a second) in a layout. A label asks its layout for a new pass at every new
// text, and the settings column then lays itself out again and measures
// every wrapped text in it. Here the label lies in a panel without a layout
// of its own, which asks for a new pass only when the new text takes another
// height at the panel's width; otherwise the label only repaints.
class TSteadyWrappedLabel : public QWidget {
public:
    // Takes the label and wraps its words.
    explicit TSteadyWrappedLabel(QLabel* label, QWidget* parent = nullptr);

    void SetText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QLabel* FLabel;
    // The label's height at the panel's width when last measured.
    int FHeight = -1;
};
