#include "photo.h"

#include "core/shipped.h"
#include "data/outcome.h"
#include "ui/prompt.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace Photo {

QString defaultPath()
{
    return shippedFile(u"wu.jpg"_s);
}

QByteArray jpegOf(const QByteArray &file)
{
    QBuffer in;
    in.setData(file);
    in.open(QIODevice::ReadOnly);
    QImageReader reader(&in);
    const QByteArray format = reader.format();
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    if (format == "jpeg" || format == "jpg")
        return file;
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG"))
        return {};
    return out;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? jpegOf(file.readAll()) : QByteArray();
}

QPixmap pixmap(const QByteArray &jpeg, const QSize &size)
{
    QImage image;
    if (!jpeg.isEmpty() && image.loadFromData(jpeg))
        return QPixmap::fromImage(image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    QPixmap pix(size);
    pix.fill(QColor(0xEE, 0xEE, 0xEE));
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC8, 0xC8, 0xC8));
    const qreal w = size.width(), h = size.height();
    p.drawEllipse(QPointF(w / 2, h * 0.38), w * 0.2, w * 0.2);
    QPainterPath body;
    body.moveTo(w * 0.15, h);
    body.cubicTo(w * 0.15, h * 0.62, w * 0.85, h * 0.62, w * 0.85, h);
    body.closeSubpath();
    p.drawPath(body);
    return pix;
}

QByteArray choose(QWidget *parent, const std::function<QString()> &chooser)
{
    const QString path = chooser ? chooser() : QString();
    if (path.isEmpty())
        return {};
    const QByteArray jpeg = readFile(path);
    if (jpeg.isEmpty())
        Prompt::warning(parent, SystemCaption, QStringLiteral("无法读取此图片文件！  "));
    return jpeg;
}

} // namespace Photo
