/*
 * Encodes a picture to JPEG in memory with libjpeg and hands the finished bytes to the shared file
 * writer. EncodeJpeg converts the picture to 24-bit RGB and calls Compress, which feeds it to
 * libjpeg row by row while the destination callbacks append the output to the caller's byte array.
 * A libjpeg error jumps back into Compress, and its text travels up as the result's error, so
 * WriteJpegFile reaches the disk only after a complete encode.
 */
#include "export/JpegWriter.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>

namespace quotarium {

namespace {
// libjpeg's own error handler ends the process; this one jumps back to the encoder with the message.
struct ErrorManager {
    // Must stay the first member: libjpeg holds a pointer to pub, and OnJpegError casts that
    // pointer back to the whole struct.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

extern "C" void OnJpegError(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

// Left empty so that libjpeg's warnings and trace messages do not go to stderr, where its default
// handler prints them.
extern "C" void OnJpegMessage(j_common_ptr) {
}

// Collects the compressed bytes in memory; the file is written afterwards in one piece.
struct MemoryDestination {
    static constexpr size_t ChunkSize = 16384;
    // First member for the same reason as in ErrorManager: the callbacks cast cinfo->dest back to
    // this struct.
    jpeg_destination_mgr pub;
    QByteArray* out;
    JOCTET chunk[ChunkSize];
};

extern "C" void InitDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<MemoryDestination*>(cinfo->dest);
    dest->pub.next_output_byte = dest->chunk;
    dest->pub.free_in_buffer = MemoryDestination::ChunkSize;
}

extern "C" boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<MemoryDestination*>(cinfo->dest);
    // libjpeg calls this when the chunk is full and expects the whole of it to be taken, whatever
    // free_in_buffer says at that moment. An output of 40000 bytes passes here twice (32768
    // bytes), and TermDestination appends the remaining 7232.
    dest->out->append(reinterpret_cast<const char*>(dest->chunk), MemoryDestination::ChunkSize);
    dest->pub.next_output_byte = dest->chunk;
    dest->pub.free_in_buffer = MemoryDestination::ChunkSize;
    return TRUE;
}

extern "C" void TermDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<MemoryDestination*>(cinfo->dest);
    const size_t used = MemoryDestination::ChunkSize - dest->pub.free_in_buffer;
    dest->out->append(reinterpret_cast<const char*>(dest->chunk), static_cast<qsizetype>(used));
}

// Everything the jump may skip is plain data: no object with a destructor lives in this frame.
bool Compress(const QImage& rgb, int quality, QByteArray& out, char* message) {
    jpeg_compress_struct cinfo;
    ErrorManager errors;
    MemoryDestination dest;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = OnJpegError;
    errors.pub.output_message = OnJpegMessage;
    errors.message[0] = '\0';
    // Set before the first libjpeg call that can fail, since OnJpegError needs a valid jump
    // target. The message is copied out because errors ends with this frame.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", errors.message);
        return false;
    }
    jpeg_create_compress(&cinfo);

    dest.pub.init_destination = InitDestination;
    dest.pub.empty_output_buffer = EmptyOutputBuffer;
    dest.pub.term_destination = TermDestination;
    dest.out = &out;
    cinfo.dest = &dest.pub;

    cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Baseline: 8-bit quantisation tables and no progressive scans (the defaults make none).
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}
} // namespace

JpegEncodeResult EncodeJpeg(const QImage& image, int quality) {
    JpegEncodeResult result;
    if (image.isNull()) {
        result.errorText = QStringLiteral("Empty image");
        return result;
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    char message[JMSG_LENGTH_MAX] = {};
    if (!Compress(rgb, quality, result.bytes, message)) {
        // Bytes flushed before the error are a truncated JPEG, so they are dropped.
        result.bytes.clear();
        result.errorText = QString::fromLocal8Bit(message);
        if (result.errorText.isEmpty())
            result.errorText = QStringLiteral("JPEG error");
    }
    return result;
}

FileWriteResult WriteJpegFile(const QString& path, const QImage& image, int quality) {
    const JpegEncodeResult encoded = EncodeJpeg(image, quality);
    if (!encoded.ok())
        return FileWriteResult{false, QStringLiteral("%1: %2").arg(path, encoded.errorText)};
    return WriteFileAtomically(path, encoded.bytes);
}

} // namespace quotarium
