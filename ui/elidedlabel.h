#pragma once

#include <QLabel>

// A label showing a name: a text wider than the label ends in "…" instead of widening the label and
// pushing its neighbours out of line. text() stays whole; a shortened name shows whole as the tool tip.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text = {}, QWidget *parent = nullptr);

    // The text as drawn at the label's present width.
    QString shownText() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
};
