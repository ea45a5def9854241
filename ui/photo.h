#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <functional>

class QWidget;

// Photos of students and staff: stored as JPEG bytes, shown scaled into the photo box.
namespace Photo {

inline constexpr QSize BoxSize{120, 150};

// The picture a new record starts with: wu.jpg beside the program, or where an installed one keeps it.
QString defaultPath();
// The bytes to store for a file's contents: the file itself when it is a JPEG, other pictures turned into
// one; empty when it holds no picture.
QByteArray jpegOf(const QByteArray &file);
// The bytes of a picture file as jpegOf gives them; empty when the file is missing or no picture.
QByteArray readFile(const QString &path);
// What the box shows: the photo, or a neutral figure when there is none (or the bytes hold no picture).
QPixmap pixmap(const QByteArray &jpeg, const QSize &size = BoxSize);
// A click on a photo box: the file chooser asked, the file read. Empty when nothing was chosen, or
// when the file holds no picture, which the operator is told over parent.
QByteArray choose(QWidget *parent, const std::function<QString()> &chooser);

} // namespace Photo
