// The test bitmap reader; follows the file layout byte by byte.
#include "tests/app/BmpFile.h"

#include <fstream>
#include <iterator>

namespace {

// Turns the raw bytes of a bitmap file into pixels that a test can compare, or into a reason why
// they were refused. ReadWholeFile supplies the bytes; DecodeBmp checks the header fields first
// and sizes the pixel array only once they agree with the file's length. U32 and U16 put the
// little-endian fields together and check no bounds, so the caller has to know that the offset
// lies within the vector.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

std::optional<Bitmap> DecodeBmp(const std::vector<std::uint8_t>& bytes, std::string* why) {
  auto fail = [why](const char* text) {
    *why = text;
    return std::nullopt;
  };
  constexpr std::size_t kFileHeader = 14;
  // The 54 bytes cover the fixed fields read up to offset 33; without this check first, U32 and
  // U16 could index past the vector.
  if (bytes.size() < kFileHeader + 40) return fail("shorter than its headers");
  if (bytes[0] != 'B' || bytes[1] != 'M') return fail("no BM signature");
  if (U32(bytes, 2) != bytes.size()) return fail("size field differs from the file size");
  const std::uint32_t dataOffset = U32(bytes, 10);
  const std::uint32_t infoSize = U32(bytes, 14);
  // BITMAPINFOHEADER, or a later header that begins with it.
  if (infoSize < 40) return fail("info header is not a BITMAPINFOHEADER");
  const auto width = static_cast<std::int32_t>(U32(bytes, 18));
  const auto height = static_cast<std::int32_t>(U32(bytes, 22));
  const std::uint16_t planes = U16(bytes, 26);
  const std::uint16_t bits = U16(bytes, 28);
  const std::uint32_t compression = U32(bytes, 30);
  if (planes != 1) return fail("planes is not 1");
  if (bits != 24 && bits != 32) return fail("neither 24 nor 32 bits per pixel");
  // 0 = BI_RGB; 3 = BI_BITFIELDS is accepted for 32 bits when the masks are
  // the plain 8-8-8 layout.
  if (compression == 3) {
    if (bits != 32 || infoSize < 52) return fail("bit fields without their masks");
    if (U32(bytes, 54) != 0x00FF0000 || U32(bytes, 58) != 0x0000FF00 ||
        U32(bytes, 62) != 0x000000FF) {
      return fail("bit fields other than 8-8-8");
    }
  } else if (compression != 0) {
    return fail("compressed");
  }
  // A negative height would mean rows stored top-down, which the row arithmetic below does not
  // handle.
  if (width <= 0 || height <= 0) return fail("not a bottom-up bitmap of positive size");
  // Rows are padded to four bytes: 3 pixels of 24 bits give (72 + 31) / 32 = 3 words, so 12 bytes,
  // 9 of them colour.
  const std::size_t rowBytes = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  if (dataOffset + rowBytes * static_cast<std::size_t>(height) > bytes.size()) {
    return fail("pixel data runs past the end of the file");
  }
  Bitmap bitmap;
  bitmap.width = width;
  bitmap.height = height;
  bitmap.bitsPerPixel = bits;
  bitmap.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  const std::size_t step = bits / 8;
  for (int y = 0; y < height; ++y) {
    // Rows are stored bottom-up.
    const std::size_t row = dataOffset + static_cast<std::size_t>(height - 1 - y) * rowBytes;
    for (int x = 0; x < width; ++x) {
      const std::size_t at = row + static_cast<std::size_t>(x) * step;
      // The file holds blue, green, red: bytes 10 20 30 (hex) become 0x302010. At 32 bits the
      // fourth byte is dropped.
      bitmap.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)] = static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
                                                   static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
                                                   bytes[at];
    }
  }
  return bitmap;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, which DecodeBmp refuses as shorter than
  // its headers.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
