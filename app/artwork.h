#pragma once

#include <QPixmap>

// The program's pictures, painted at run time so that nothing binary needs shipping.
namespace Artwork {
QPixmap splash();      // rounded card with the program's title; transparent outside the shape
QPixmap loginBanner(); // banner across the top of the login screen
} // namespace Artwork
