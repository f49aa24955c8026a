// 24-bit uncompressed Windows bitmap files of a painted picture.
#pragma once

#include <QByteArray>
#include <QImage>

// The bitmap file of `image`: file header, 40-byte info header, rows bottom
// up, three bytes per pixel (blue, green, red), each row padded to four bytes.
// Transparent pixels are written as if on white. Empty for a null image.
QByteArray EncodeBmp24(const QImage& image);
