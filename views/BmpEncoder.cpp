/*
 * Builds a 24-bit BMP byte by byte: a 14-byte file header and a 40-byte info header in
 * little-endian order, then the pixel rows from the bottom one up in blue, green, red order.
 * Pictures with alpha are first drawn onto white, so the file carries no transparency.
 */
#include "views/BmpEncoder.h"

#include "common/base/ByteOrder.h"

#include <QPainter>

namespace {

constexpr std::uint16_t BitmapSignature = 0x4D42; // "BM"
constexpr std::uint32_t FileHeaderSize = 14;
constexpr std::uint32_t InfoHeaderSize = 40;
constexpr std::uint16_t BitsPerPixel = 24;
constexpr std::int32_t PixelsPerMetre = 3780; // 96 dots per inch

// The picture as opaque 32-bit RGB, composed over white.
QImage OpaqueRgb(const QImage& image) {
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    return opaque;
}

} // namespace

QByteArray EncodeBmp24(const QImage& image) {
    if (image.isNull())
        return QByteArray();
    const QImage rgb = OpaqueRgb(image);
    const std::uint32_t width = static_cast<std::uint32_t>(rgb.width());
    const std::uint32_t height = static_cast<std::uint32_t>(rgb.height());
    // Rounds each row up to a multiple of four bytes: a width of 5 gives 15 bytes, padded to 16.
    const std::uint32_t rowBytes = (width * 3 + 3) & ~3u;
    const std::uint32_t pixelBytes = rowBytes * height;
    const std::uint32_t offset = FileHeaderSize + InfoHeaderSize;

    QByteArray out;
    out.reserve(static_cast<qsizetype>(offset + pixelBytes));
    le::PutU16(out, BitmapSignature);
    // The file size is headers plus pixels: for a 5 x 2 picture, 54 + 16 x 2 = 86 bytes.
    le::PutU32(out, offset + pixelBytes);
    le::PutU32(out, 0); // reserved
    le::PutU32(out, offset);

    le::PutU32(out, InfoHeaderSize);
    le::PutI32(out, static_cast<std::int32_t>(width));
    le::PutI32(out, static_cast<std::int32_t>(height)); // positive: bottom-up rows
    le::PutU16(out, 1);                                 // planes
    le::PutU16(out, BitsPerPixel);
    le::PutU32(out, 0); // no compression
    le::PutU32(out, pixelBytes);
    le::PutI32(out, PixelsPerMetre);
    le::PutI32(out, PixelsPerMetre);
    le::PutU32(out, 0); // colours used
    le::PutU32(out, 0); // important colours

    // Filled with zeros once; the padding bytes past width x 3 are never written, so they stay
    // zero in every row.
    QByteArray row(static_cast<qsizetype>(rowBytes), '\0');
    // Starts at the last scan line, to match the positive height written in the header.
    for (int y = rgb.height() - 1; y >= 0; --y) {
        // The scan line holds 32-bit QRgb values because OpaqueRgb returned Format_RGB32.
        const QRgb* pixels = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (std::uint32_t x = 0; x < width; ++x) {
            row[x * 3] = static_cast<char>(qBlue(pixels[x]));
            row[x * 3 + 1] = static_cast<char>(qGreen(pixels[x]));
            row[x * 3 + 2] = static_cast<char>(qRed(pixels[x]));
        }
        out.append(row);
    }
    return out;
}
