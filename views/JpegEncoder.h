// JPEG pictures through the libjpeg API: baseline colour JPEG with optimised
// Huffman tables.
#pragma once

#include <QByteArray>
#include <QImage>

inline constexpr int ExportJpegQuality = 80;

// The JPEG file of `image` (24-bit colour, composed over white where
// transparent) at the given quality 1..100. Empty when the image is null or
// the encoder fails.
QByteArray EncodeJpeg(const QImage& image, int quality = ExportJpegQuality);
