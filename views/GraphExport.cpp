/*
 * Turns a caller's painting function into picture files. PaintPicture paints onto a white RGB32
 * image and PaintMetafile onto a cMetafile, both after the same size check. The image is then
 * encoded to BMP or JPEG, or to PNG in memory, and the bytes go to ReplaceFileContents under the
 * name with its export extension added. An empty result at any step ends the chain before any file
 * is touched.
 */
#include "views/GraphExport.h"

#include "views/BmpEncoder.h"
#include "views/ExportFiles.h"
#include "views/JpegEncoder.h"
#include "views/cMetafile.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

namespace {
// Largest picture side accepted; far beyond any paint box, small enough to
// keep a 24-bit picture within memory and 16-bit metafile coordinates.
constexpr int MaxPictureSide = 32767;

// Rejects zero and negative sides as well as sides above MaxPictureSide: 32767 passes, 32768 does
// not.
bool ValidSize(int width, int height) {
    return width > 0 && height > 0 && width <= MaxPictureSide && height <= MaxPictureSide;
}
} // namespace

QImage PaintPicture(const PictureFunction& paint, int width, int height) {
    if (!paint || !ValidSize(width, height))
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    // A null image here means the pixel buffer could not be allocated for this size.
    if (image.isNull())
        return QImage();
    // RGB32 pixels start undefined, so the white fill is the background that the painting function
    // draws over.
    image.fill(Qt::white);
    QPainter painter(&image);
    const bool painted = paint(painter, width, height);
    // The painter is ended before the image is returned, so all drawing has reached it; a false
    // from the painting function discards the picture.
    painter.end();
    return painted ? image : QImage();
}

QByteArray PaintMetafile(const PictureFunction& paint, int width, int height) {
    if (!paint || !ValidSize(width, height))
        return QByteArray();
    cMetafile metafile(width, height);
    QPainter painter(&metafile);
    const bool painted = paint(painter, width, height);
    // Ending the painter before Bytes() lets the metafile device finish the drawing first.
    painter.end();
    return painted ? metafile.Bytes() : QByteArray();
}

QByteArray EncodePng(const QImage& image) {
    if (image.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    return writer.write(image) ? bytes : QByteArray();
}

bool SaveImageBmp(const QImage& image, const QString& fileName) {
    const QByteArray bytes = EncodeBmp24(image);
    // Empty bytes mean that encoding failed, and the && then keeps the target file as it was.
    return !bytes.isEmpty() &&
           ReplaceFileContents(WithExportExtension(fileName, ExportExtension::Bmp), bytes);
}

bool SaveImageJpeg(const QImage& image, const QString& fileName) {
    const QByteArray bytes = EncodeJpeg(image, ExportJpegQuality);
    return !bytes.isEmpty() &&
           ReplaceFileContents(WithExportExtension(fileName, ExportExtension::Jpeg), bytes);
}

bool ExportPictureBmp(const PictureFunction& paint, int width, int height,
                      const QString& fileName) {
    return SaveImageBmp(PaintPicture(paint, width, height), fileName);
}

bool ExportPictureJpeg(const PictureFunction& paint, int width, int height,
                       const QString& fileName) {
    return SaveImageJpeg(PaintPicture(paint, width, height), fileName);
}

bool ExportPictureWmf(const PictureFunction& paint, int width, int height,
                      const QString& fileName) {
    const QByteArray bytes = PaintMetafile(paint, width, height);
    return !bytes.isEmpty() &&
           ReplaceFileContents(WithExportExtension(fileName, ExportExtension::Wmf), bytes);
}
