#pragma once

#include <QWidget>

// Splash window shown while the main window, the data module and the login screen are created.
class Tfr_splash : public QWidget
{
    Q_OBJECT
public:
    explicit Tfr_splash(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};
