#include "tfr_splash.h"

#include "app/artwork.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

using namespace Qt::StringLiterals;

Tfr_splash::Tfr_splash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_picture(Artwork::splash())
{
    setObjectName(u"fr_splash"_s);
    setFixedSize(m_picture.size());
    // Shaped to the picture: only its opaque part is window.
    setMask(m_picture.mask());
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void Tfr_splash::paintEvent(QPaintEvent *)
{
    QPainter(this).drawPixmap(0, 0, m_picture);
}
