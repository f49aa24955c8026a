// The picture exports of the graph: a 24-bit bitmap, a JPEG picture and a
// Windows Metafile, each painted by the caller's painting function so that
// one painting routine serves the screen and every file.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

class QPainter;

// Paints the whole picture of the given size on the painter; false when
// nothing could be drawn.
using PictureFunction = std::function<bool(QPainter& painter, int width, int height)>;

// The painted picture as an image of width x height on white; a null image
// when the size is empty or painting fails.
QImage PaintPicture(const PictureFunction& paint, int width, int height);

// The painted picture as a Windows Metafile file (also what the clipboard
// offers as the metafile); empty when the size is empty or painting fails.
QByteArray PaintMetafile(const PictureFunction& paint, int width, int height);

// Clipboard format of a metafile picture.
inline constexpr const char* MetafileMimeType = "image/x-wmf";

// Each appends its extension when the name lacks it, paints, encodes and
// writes the file. False when painting, encoding or writing fails; the
// previous file then stays as it was.
bool ExportPictureBmp(const PictureFunction& paint, int width, int height, const QString& fileName);
bool ExportPictureJpeg(const PictureFunction& paint, int width, int height,
                       const QString& fileName);
bool ExportPictureWmf(const PictureFunction& paint, int width, int height, const QString& fileName);

// The same for a picture already painted (the screen copy).
bool SaveImageBmp(const QImage& image, const QString& fileName);
bool SaveImageJpeg(const QImage& image, const QString& fileName);

// The PNG file of `image`, encoded in memory so that it is written like any
// other file; empty for a null image or when encoding fails.
QByteArray EncodePng(const QImage& image);
