#include "artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {
void paintTitle(QPainter &p, const QRectF &area, int pointSize, const QString &text)
{
    QFont f(u"Noto Sans CJK SC"_s);
    f.setPointSize(pointSize);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(255, 255, 255));
    p.drawText(area, Qt::AlignCenter, text);
}
} // namespace

QPixmap Artwork::splash()
{
    QPixmap pix(520, 300);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, 520, 300), 36, 36);
    QLinearGradient g(0, 0, 520, 300);
    g.setColorAt(0, QColor(0x2b, 0x4c, 0x7e));
    g.setColorAt(1, QColor(0x56, 0x7e, 0xb9));
    p.fillPath(shape, g);
    paintTitle(p, QRectF(0, 70, 520, 90), 24, u"岚溪艺术学校管理系统"_s);
    QFont small(u"Noto Sans CJK SC"_s);
    small.setPointSize(11);
    p.setFont(small);
    p.drawText(QRectF(0, 180, 520, 40), Qt::AlignCenter, u"V4.0  正在启动，请稍候……"_s);
    return pix;
}

QPixmap Artwork::loginBanner()
{
    QPixmap pix(380, 90);
    QPainter p(&pix);
    QLinearGradient g(0, 0, 380, 0);
    g.setColorAt(0, QColor(0x2b, 0x4c, 0x7e));
    g.setColorAt(1, QColor(0x8f, 0xb1, 0xe0));
    p.fillRect(pix.rect(), g);
    paintTitle(p, QRectF(pix.rect()), 16, u"岚溪艺术学校管理系统"_s);
    return pix;
}
