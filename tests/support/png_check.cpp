/*
 * Checks PNG files in two separate ways. The C++ checker walks the chunks, verifies their order
 * and CRCs, inflates the image data with zlib and undoes the row filters; it returns an empty
 * string or the first problem found, and can hand out palette and samples on the way. The Python
 * script, run as a child process, decodes simple unfiltered files by itself, and its printed lines
 * fill a frame. The folder search applies the C++ checker to each PNG file it comes across.
 */
#include "support/png_check.hpp"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace zentrova::testing {

namespace {

using Bytes = std::vector<uint8_t>;

// Four bytes must remain at the offset; the callers check that first. The widening keeps a top
// byte of 128 or more from being shifted into a sign bit.
uint32_t BigEndian32(const Bytes& b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

struct Header {
  uint32_t width = 0, height = 0;
  int depth = 0, colorType = 0, interlace = 0;
};

// Samples per pixel for the colour type, 0 for a type the format does not have.
int Channels(int colorType) {
  switch (colorType) {
    case 0:
      return 1;
    case 2:
      return 3;
    case 3:
      return 1;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      return 0;
  }
}

// Runs after Channels has accepted the colour type, so the last line stands for types 2, 4 and 6.
bool DepthAllowed(int colorType, int depth) {
  if (colorType == 3) return depth == 1 || depth == 2 || depth == 4 || depth == 8;
  if (colorType == 0) return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
  return depth == 8 || depth == 16;
}

// Picks the neighbour nearest to a + b - c, ties going to a and then to b. For a 10, b 20 and c 12
// the estimate is 18 and the distances are 8, 2 and 6, so b is taken.
int Paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes the filters row by row and checks the palette indices of an indexed picture; the samples of
// an 8-bit one go to samples when it is given.
std::string CheckRows(const Header& h, const Bytes& raw, size_t paletteEntries, Bytes* samples) {
  const size_t bitsPerPixel = size_t(Channels(h.colorType)) * size_t(h.depth);
  // Rows are padded to whole bytes, and step is the distance in bytes to the pixel on the left, at
  // least 1. Ten pixels of 2 bits take 20 bits, so stride is 3 and step 1; 8-bit RGB has step 3.
  const size_t stride = (h.width * bitsPerPixel + 7) / 8, step = std::max<size_t>(bitsPerPixel / 8, 1);
  // Each row carries one filter byte in front of its stride. The exact size is required here
  // because the loop below reads without further bounds checks.
  if (raw.size() != h.height * (stride + 1)) {
    return "the image data inflates to " + std::to_string(raw.size()) + " bytes instead of " +
           std::to_string(h.height * (stride + 1));
  }
  // The row above the first one counts as zeros.
  Bytes previous(stride, 0), row(stride);
  for (uint32_t y = 0; y < h.height; ++y) {
    const uint8_t* in = &raw[y * (stride + 1)];
    const int filter = in[0];
    if (filter > 4) return "row " + std::to_string(y) + " has filter type " + std::to_string(filter);
    for (size_t x = 0; x < stride; ++x) {
      // The predictors use bytes already rebuilt, never the stored ones: row is finished to the
      // left of x, and previous holds the whole row above.
      int left = x >= step ? row[x - step] : 0, up = previous[x], corner = x >= step ? previous[x - step] : 0;
      int predictor = filter == 1   ? left
                      : filter == 2 ? up
                      : filter == 3 ? (left + up) / 2
                      : filter == 4 ? Paeth(left, up, corner)
                                    : 0;
      // The sum wraps modulo 256: a stored 250 with predictor 10 gives 4.
      row[x] = uint8_t(in[1 + x] + predictor);
    }
    if (h.colorType == 3) {
      for (uint32_t x = 0; x < h.width; ++x) {
        size_t bit = size_t(x) * size_t(h.depth);
        // Pixels fill a byte from its high bits down. At depth 2, pixel 5 starts at bit 10, which
        // is byte 1, and is shifted down by 8 - 2 - 2 = 4.
        size_t index = (row[bit / 8] >> (8 - h.depth - bit % 8)) & ((1u << h.depth) - 1);
        if (index >= paletteEntries) {
          return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") has index " +
                 std::to_string(index) + " but the palette has " + std::to_string(paletteEntries) +
                 " entries";
        }
      }
    }
    // At other depths samples stays empty, which the reading functions notice by comparing its
    // size with the pixel count.
    if (samples && h.depth == 8) samples->insert(samples->end(), row.begin(), row.end());
    // The finished row becomes the one above; what is left in row is overwritten before it is
    // read.
    std::swap(previous, row);
  }
  return "";
}

// picture, when given, receives an 8-bit indexed picture's palette and pixels (a truecolour one's
// samples, three a pixel).
std::string CheckBytes(const Bytes& file, TCheckedPicture* picture = nullptr) {
  static const Bytes signature{137, 80, 78, 71, 13, 10, 26, 10};
  if (file.size() < 8 || !std::equal(signature.begin(), signature.end(), file.begin()))
    return "no PNG signature";
  Header h;
  bool headerSeen = false, endSeen = false, idatEnded = false;
  size_t paletteEntries = 0, transparencyEntries = 0;
  Bytes packed;
  std::string previousType;
  for (size_t pos = 8; !endSeen;) {
    // An empty chunk takes 12 bytes: length, type and CRC. With these present, the length and type
    // can be read before the data is known to fit.
    if (pos + 12 > file.size()) return "the file ends inside a chunk or before IEND";
    const uint32_t length = BigEndian32(file, pos);
    if (length > 0x7FFFFFFFu || pos + 12 + length > file.size()) return "a chunk runs past the end";
    const std::string type(file.begin() + long(pos + 4), file.begin() + long(pos + 8));
    const Bytes data(file.begin() + long(pos + 8), file.begin() + long(pos + 8 + length));
    // The CRC covers type and data but not the length. The second call is skipped for an empty
    // chunk because its data pointer may be null, and zlib then returns the initial value instead
    // of carrying the sum on.
    uLong crc = crc32(0, &file[pos + 4], 4);
    if (length > 0) crc = crc32(crc, data.data(), length);
    if (crc != BigEndian32(file, pos + 8 + length)) return "wrong CRC of a " + type + " chunk";
    // Whatever chunk is handled below can therefore rely on the header fields being filled.
    if (!headerSeen && type != "IHDR") return "the first chunk is " + type + ", not IHDR";
    if (type == "IHDR") {
      if (headerSeen || length != 13) return "a second or malformed IHDR";
      headerSeen = true;
      h.width = BigEndian32(data, 0);
      h.height = BigEndian32(data, 4);
      h.depth = data[8];
      h.colorType = data[9];
      h.interlace = data[12];
      if (h.width == 0 || h.height == 0) return "a side of 0 pixels";
      if (h.width > 0x7FFFFFFFu || h.height > 0x7FFFFFFFu) return "a side over 2^31 - 1";
      if (Channels(h.colorType) == 0 || !DepthAllowed(h.colorType, h.depth))
        return "no such colour type and depth";
      if (data[10] != 0 || data[11] != 0) return "unknown compression or filter method";
      if (h.interlace != 0) return "interlaced (this program writes no interlaced pictures)";
    } else if (type == "PLTE") {
      if (paletteEntries > 0 || !packed.empty()) return "PLTE twice or after IDAT";
      if (length == 0 || length % 3 != 0 || length / 3 > 256)
        return "a palette of " + std::to_string(length) + " bytes";
      paletteEntries = length / 3;
      // Entries start opaque; a later tRNS chunk lowers their alpha.
      for (size_t i = 0; picture && i < paletteEntries; ++i) {
        picture->palette.push_back(0xFF000000u | uint32_t{data[3 * i]} << 16 |
                                   uint32_t{data[3 * i + 1]} << 8 | data[3 * i + 2]);
      }
      if (h.colorType == 3 && paletteEntries > (1u << h.depth))
        return "more palette entries than the depth can name";
    } else if (type == "tRNS") {
      if (!packed.empty()) return "tRNS after IDAT";
      transparencyEntries = length;
      // Alpha bytes belong to the palette entries in order, and entries beyond them stay opaque.
      // The smaller count bounds the loop because a tRNS longer than the palette is refused only
      // afterwards.
      for (size_t i = 0; picture && i < std::min<size_t>(length, picture->palette.size()); ++i) {
        picture->palette[i] = (picture->palette[i] & 0x00FFFFFFu) | uint32_t{data[i]} << 24;
      }
      if (h.colorType == 3 && transparencyEntries > paletteEntries) return "tRNS has more entries than PLTE";
    } else if (type == "IDAT") {
      if (idatEnded) return "IDAT chunks that do not follow each other";
      packed.insert(packed.end(), data.begin(), data.end());
    } else if (type == "IEND") {
      if (length != 0) return "IEND with data";
      endSeen = true;
    } else if (!(type[0] & 0x20)) {
      // Bit 0x20 is set in lower-case letters, and a lower-case first letter marks a chunk that
      // readers may skip: tEXt passes, an unknown type with a capital first letter does not.
      return "an unknown critical chunk " + type;
    }
    // The first other chunk after an IDAT closes the run, so a later IDAT is refused.
    if (previousType == "IDAT" && type != "IDAT") idatEnded = true;
    previousType = type;
    pos += 12 + length;
    if (endSeen && pos != file.size()) return "bytes after IEND";
  }
  if (h.colorType == 3 && paletteEntries == 0) return "an indexed picture without PLTE";
  if (packed.empty()) return "no image data";
  const size_t bitsPerPixel = size_t(Channels(h.colorType)) * size_t(h.depth);
  const size_t expected = h.height * ((h.width * bitsPerPixel + 7) / 8 + 1);
  // The spare byte lets data that is one byte too long still inflate, so that CheckRows can report
  // its size; anything longer fails in uncompress.
  Bytes raw(expected + 1);
  uLongf rawSize = raw.size();
  if (uncompress(raw.data(), &rawSize, packed.data(), packed.size()) != Z_OK)
    return "the image data does not inflate";
  raw.resize(rawSize);
  if (picture) {
    picture->width = h.width;
    picture->height = h.height;
    picture->colorType = h.colorType;
  }
  return CheckRows(h, raw, paletteEntries, picture ? &picture->pixels : nullptr);
}

// Compares in lower case, so PIC.PNG counts too. The lambda takes unsigned char because tolower is
// undefined for negative values.
bool HasPngExtension(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return extension == ".png";
}

}  // namespace

std::string PngProblem(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot be read";
  return CheckBytes(Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

std::string ReadIndexedPng(const std::string& path, TCheckedPicture& picture) {
  // CheckBytes appends to palette and pixels, so leftovers of an earlier read have to go first.
  picture = TCheckedPicture();
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot be read";
  std::string problem =
      CheckBytes(Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), &picture);
  // An 8-bit indexed picture has one byte a pixel. Lower depths pass CheckBytes but leave pixels
  // empty, and fail here.
  if (problem.empty() &&
      (picture.colorType != 3 || picture.pixels.size() != size_t{picture.width} * picture.height)) {
    problem = "not an 8-bit indexed picture";
  }
  return problem;
}

std::string ReadColourPng(const std::string& path, TColourPicture& picture) {
  TCheckedPicture read;
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot be read";
  std::string problem =
      CheckBytes(Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), &read);
  if (!problem.empty()) return problem;
  const size_t count = size_t{read.width} * read.height;
  // Grey types get 0 and are refused. The size test also turns away depths other than 8, whose
  // samples were not collected: 3 x 2 RGB pixels need 18.
  const size_t channels = read.colorType == 6 ? 4 : read.colorType == 2 ? 3 : read.colorType == 3 ? 1 : 0;
  if (channels == 0 || read.pixels.size() != count * channels)
    return "not an 8-bit indexed, RGB or RGBA picture";
  picture.width = read.width;
  picture.height = read.height;
  picture.argb.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* s = &read.pixels[i * channels];
    if (channels == 1) {
      // CheckRows has refused any index beyond the palette, so this lookup stays in range.
      picture.argb[i] = read.palette[s[0]];
    } else {
      const uint32_t alpha = channels == 4 ? s[3] : 0xFF;
      picture.argb[i] = alpha << 24 | uint32_t{s[0]} << 16 | uint32_t{s[1]} << 8 | s[2];
    }
  }
  return "";
}

std::vector<std::string> InvalidPngFiles(const std::string& folder, size_t* count) {
  std::vector<std::string> invalid;
  size_t checked = 0;
  std::error_code ec;  // a folder that cannot be read (left locked by a test) holds nothing to check
  for (const auto& entry : std::filesystem::recursive_directory_iterator(
           folder, std::filesystem::directory_options::skip_permission_denied, ec)) {
    if (!entry.is_regular_file() || !HasPngExtension(entry.path())) continue;
    ++checked;
    std::string problem = PngProblem(entry.path().string());
    if (!problem.empty()) {
      invalid.push_back(std::filesystem::relative(entry.path(), folder).string() + ": " + problem);
    }
  }
  // Directory iteration has no fixed order; sorting makes the result repeatable.
  std::sort(invalid.begin(), invalid.end());
  // The count lets a caller tell a folder full of valid pictures from one without any.
  if (count) *count = checked;
  return invalid;
}

namespace {

// The decoder of DecodePng.
constexpr const char* PYTHON_DECODER = R"PY(
import sys, struct, zlib
d = open(sys.argv[1], 'rb').read()
assert d[:8] == bytes([137, 80, 78, 71, 13, 10, 26, 10])
pos, chunks = 8, []
while pos < len(d):
    n, t = struct.unpack('>I4s', d[pos:pos + 8])
    body = d[pos + 8:pos + 8 + n]
    crc, = struct.unpack('>I', d[pos + 8 + n:pos + 12 + n])
    assert crc == zlib.crc32(d[pos + 4:pos + 8 + n]) & 0xffffffff, t
    chunks.append((t.decode(), body))
    pos += 12 + n
kinds = [t for t, _ in chunks]
assert kinds[0] == 'IHDR' and kinds[-1] == 'IEND'
w, h, depth, ctype, comp, filt, lace = struct.unpack('>IIBBBBB', chunks[0][1])
plte = b''.join(b for t, b in chunks if t == 'PLTE')
trns = b''.join(b for t, b in chunks if t == 'tRNS')
raw = zlib.decompress(b''.join(b for t, b in chunks if t == 'IDAT'))
stride = w * (3 if ctype == 2 else 1)
assert len(raw) == h * (stride + 1)
samples = []
for y in range(h):
    assert raw[y * (stride + 1)] == 0
    samples += raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)]
pal = ['%02x%02x%02x%02x' % (trns[i] if trns else 255, plte[3 * i], plte[3 * i + 1], plte[3 * i + 2])
       for i in range(len(plte) // 3)]
print(w, h, depth, ctype, lace)
print(' '.join(pal))
print(' '.join(str(s) for s in samples))
)PY";

}  // namespace

// Returns what the script prints, line by line: the header numbers, the palette as aarrggbb and
// the samples in decimal. Error output is merged in, so a failed assertion comes back as traceback
// text. The list is empty when the pipe cannot be opened.
std::vector<std::string> RunPythonDecoder(const TempDir& dir, const std::string& png) {
  dir.Write("decode.py", std::string(PYTHON_DECODER));
  std::string command = "python3 '" + dir.File("decode.py") + "' '" + png + "' 2>&1";
  std::vector<std::string> lines;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return lines;
  std::string text;
  char buffer[4096];
  // Reads to the end before closing, so a long sample list cannot leave the child stuck on a full
  // pipe.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  pclose(pipe);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The exit status covers both conditions: python3 can be started and the modules can be imported.
bool HavePython() {
  return std::system("python3 -c 'import zlib, struct' >/dev/null 2>&1") == 0;
}

std::vector<std::string> DecodePng(const std::string& png) {
  TempDir dir;
  return RunPythonDecoder(dir, png);
}

TFrame::TFrame(const std::string& path) {
  std::vector<std::string> decoded = DecodePng(path);
  // A completed decode prints three lines, the palette line being empty for a picture without one.
  // Any other count leaves rgb unfilled.
  if (decoded.size() != 3) return;
  std::istringstream header(decoded[0]), samples(decoded[2]);
  int depth = 0, type = 0;
  // Width and height are set before depth and type are tested, so an empty rgb, not a zero width,
  // tells that the picture was refused.
  header >> width >> height >> depth >> type;
  if (depth != 8 || type != 2) return;
  for (int value; samples >> value;) rgb.push_back(static_cast<uint8_t>(value));
}

// Needs a filled rgb and a position inside the picture, as nothing is checked. At width 10, pixel
// (1, 2) starts at 3 * (2 * 10 + 1) = 63; the result is always opaque.
uint32_t TFrame::Colour(int x, int y) const {
  size_t at = 3 * (static_cast<size_t>(y) * width + x);
  return 0xFF000000u | rgb[at] << 16 | rgb[at + 1] << 8 | rgb[at + 2];
}

}  // namespace zentrova::testing
