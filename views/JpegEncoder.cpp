/*
 * Encodes a QImage as JPEG in memory with libjpeg. The image is first made 24-bit RGB over white,
 * then Compress feeds it row by row into a memory destination, and EncodeJpeg copies the result
 * into a QByteArray and frees libjpeg's buffer. Fatal libjpeg errors return to Compress through
 * setjmp and longjmp instead of ending the process, and library messages are dropped.
 */
#include "views/JpegEncoder.h"

#include <QPainter>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace {

// libjpeg reports fatal errors through error_exit, which must not return:
// jump back to the encoder instead of ending the process.
struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jumpBack;
};

void ExitByJump(j_common_ptr info) {
    // info->err points at base, the first member of JpegErrorManager, so the cast reaches the jump
    // buffer.
    JpegErrorManager* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    std::longjmp(manager->jumpBack, 1);
}

void IgnoreMessage(j_common_ptr) {}

QImage Rgb888OverWhite(const QImage& image) {
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB888);
    QImage opaque(image.size(), QImage::Format_RGB888);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    painter.end();
    return opaque;
}

// Only plain data lives in this frame, so the jump back skips no destructor.
// Returns the encoded bytes in *buffer (malloc'ed by libjpeg), or false.
bool Compress(const QImage& rgb, int quality, unsigned char** buffer, unsigned long* size) {
    jpeg_compress_struct info;
    JpegErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = ExitByJump;
    errors.base.output_message = IgnoreMessage;
    // A fatal error longjmps back here with a non-zero value; the compressor is then destroyed and
    // false is returned.
    if (setjmp(errors.jumpBack)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour fields must be set before it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.optimize_coding = TRUE;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

QByteArray EncodeJpeg(const QImage& image, int quality) {
    if (image.isNull() || quality < 1 || quality > 100)
        return QByteArray();
    const QImage rgb = Rgb888OverWhite(image);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = Compress(rgb, quality, &buffer, &size);
    QByteArray bytes;
    if (ok && buffer)
        bytes = QByteArray(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    // Runs on failure too, because jpeg_mem_dest may already have allocated the buffer; freeing a
    // null pointer does nothing.
    std::free(buffer);
    return bytes;
}
