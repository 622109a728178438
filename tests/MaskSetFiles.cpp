/*
 * Makes JPEG and ZIP files in the form of bytes, so that tests can feed decoders real files
 * without keeping any on disk. The JPEG is compressed by libjpeg straight into memory. The ZIP
 * takes a detour through a temporary folder, since the archive is opened by path, and is read back
 * once libzip has closed it.
 */
#include "MaskSetFiles.h"

#include <jpeglib.h>
#include <zip.h>

#include <cstdlib>
#include <stdexcept>

#include "MaskFixtures.h"

Bytes JpegFile(const Bytes& samples, int width, int height, int channels, bool progressive,
               int quality) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // With a null buffer and size 0, libjpeg allocates the output itself with malloc. It is
    // therefore copied into the result and released with free, not delete.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = channels;
    info.in_color_space = channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; quality and progression
    // follow, or the defaults would overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Writing a row advances next_scanline, which ends the loop. With width 5 and 3 channels,
        // row 2 starts at sample 30.
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + info.next_scanline * width * channels);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes file(buffer, buffer + size);
    std::free(buffer);
    return file;
}

Bytes ZipFile(const std::vector<std::pair<std::string, Bytes>>& members) {
    const TemporaryFolder folder;
    const std::string path = folder.File("archive.zip");
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("libzip cannot create " + path);
    for (const auto& [name, bytes] : members) {
        // Kept by the caller until the close below, which reads them.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        if (zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            throw std::runtime_error("libzip cannot add " + name);
        }
    }
    // libzip writes the archive only on closing, so the file must not be read earlier.
    if (zip_close(archive) != 0) throw std::runtime_error("libzip cannot write " + path);
    const std::string bytes = ReadWholeFile(path);
    return Bytes(bytes.begin(), bytes.end());
}
