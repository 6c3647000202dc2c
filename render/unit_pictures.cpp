/*
 * Turns the built-in JPEG and bitmap files into Picture pixels. FacePicture finds the file stored
 * for the zoom and decodes it. SegmentPicture has one bitmap for every zoom, so it decodes that,
 * clears the background colour and only then enlarges. A failed lookup or decode comes back as a
 * null Picture, so callers test Null().
 */
#include "unit_pictures.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>

#include "embedded_files.h"

namespace vinelark {
namespace {

// mgr must stay the first member: libjpeg hands back a pointer to it, and JpegFail casts that to
// the whole JpegError.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// libjpeg's own error_exit ends the process, and a replacement may not return, so this one jumps
// back to the setjmp in DecodeJpeg.
void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void JpegQuiet(j_common_ptr, int) {}

uint32_t Le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Repeats pixels without smoothing: at zoom 3, columns 3, 4 and 5 all read column 1. No new
// colours arise, so cleared pixels stay exactly 0.
Picture Enlarged(const Picture& small, int zoom) {
  if (zoom == 1 || small.Null()) return small;
  Picture big{small.width * zoom, small.height * zoom, {}};
  big.pixels.resize(static_cast<size_t>(big.width) * big.height);
  for (int y = 0; y < big.height; ++y) {
    for (int x = 0; x < big.width; ++x)
      big.pixels[static_cast<size_t>(y) * big.width + x] = small.At(x / zoom, y / zoom);
  }
  return big;
}

}  // namespace

Picture DecodeJpeg(const unsigned char* data, size_t size) {
  // Plain libjpeg with its default (accurate) decoding, as the window's
  // toolkit decodes the same files: the pixels agree.
  jpeg_decompress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.mgr);
  error.mgr.error_exit = JpegFail;
  error.mgr.emit_message = JpegQuiet;
  Picture picture;
  if (setjmp(error.jump) != 0) {
    jpeg_destroy_decompress(&info);
    return {};
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return {};
  }
  // Set after the header, which fills in a default, and before decoding starts; the three bytes a
  // pixel below depend on it.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  picture.width = static_cast<int>(info.output_width);
  picture.height = static_cast<int>(info.output_height);
  picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
  std::vector<unsigned char> row(static_cast<size_t>(picture.width) * 3);
  while (info.output_scanline < info.output_height) {
    // Taken before the read, which advances output_scanline.
    const int y = static_cast<int>(info.output_scanline);
    JSAMPROW rows[1] = {row.data()};
    jpeg_read_scanlines(&info, rows, 1);
    uint32_t* out = picture.pixels.data() + static_cast<size_t>(y) * picture.width;
    for (int x = 0; x < picture.width; ++x) {
      const unsigned char* p = &row[static_cast<size_t>(x) * 3];
      out[x] = 0xff000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return picture;
}

Picture DecodeBitmap(const unsigned char* data, size_t size) {
  if (size < 54 || data[0] != 'B' || data[1] != 'M') return {};
  const uint32_t offset = Le32(data + 10);
  const int32_t width = static_cast<int32_t>(Le32(data + 18));
  const int32_t rawHeight = static_cast<int32_t>(Le32(data + 22));
  const int bits = Le16(data + 28);
  const uint32_t compression = Le32(data + 30);
  const int height = rawHeight < 0 ? -rawHeight : rawHeight;
  if ((bits != 24 && bits != 32) || compression != 0 || width <= 0 || width > 4096 || height <= 0 || height > 4096)
    return {};
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and a stride of
  // 16.
  const size_t stride = (static_cast<size_t>(width) * (bits / 8) + 3) / 4 * 4;
  // The offset is compared first, as size - offset would wrap around if it were larger.
  if (offset > size || size - offset < stride * height) return {};
  Picture picture{width, height, {}};
  picture.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // Bottom row first unless the height says otherwise.
    const unsigned char* row = data + offset + stride * static_cast<size_t>(rawHeight > 0 ? height - 1 - y : y);
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = row + static_cast<size_t>(x) * (bits / 8);
      // The file stores blue, green, red; a fourth byte is ignored. Alpha is forced to 255, so no
      // decoded pixel is 0 and SegmentPicture can use 0 for see-through.
      picture.pixels[static_cast<size_t>(y) * width + x] =
          0xff000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
  }
  return picture;
}

Picture FacePicture(const std::string& name, int zoom) {
  if (zoom < 1 || zoom > 3) return {};
  const std::string folder = zoom == 1 ? "face/" : "face@" + std::to_string(zoom) + "x/";
  const auto bytes = EmbeddedBytes(folder + name + ".jpg");
  return bytes.empty() ? Picture{} : DecodeJpeg(bytes.data(), bytes.size());
}

Picture SegmentPicture(const std::string& name, int zoom) {
  if (zoom < 1 || zoom > 3) return {};
  const auto bytes = EmbeddedBytes("segments/" + name + ".bmp");
  Picture picture = bytes.empty() ? Picture{} : DecodeBitmap(bytes.data(), bytes.size());
  if (picture.Null()) return {};
  // The art's background colour is its bottom-left pixel's.
  const uint32_t key = picture.At(0, picture.height - 1);
  // The colour is cleared wherever it occurs, inside the drawing too.
  for (uint32_t& p : picture.pixels) {
    if (p == key) p = 0;
  }
  return Enlarged(picture, zoom);
}

}  // namespace vinelark
