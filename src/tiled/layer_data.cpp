#include "tiled/layer_data.hpp"

#include <charconv>

#include "codecs/base64.hpp"
#include "codecs/deflate.hpp"
#include "tiled/tiled_map.hpp"

namespace zentrova {

namespace {

constexpr size_t GID_BYTES = 4;

struct TNamedEncoding {
  std::string_view name;
  TLayerEncoding encoding;
  TLayerFormatNames names;
};

constexpr TNamedEncoding ENCODINGS[] = {
    {"csv", TLayerEncoding::Csv, {"csv", ""}},
    {"base64", TLayerEncoding::Base64, {"base64", ""}},
    {"base64-zlib", TLayerEncoding::Base64Zlib, {"base64", "zlib"}},
    {"base64-gzip", TLayerEncoding::Base64Gzip, {"base64", "gzip"}},
};

std::string CellCount(size_t count) {
  return std::to_string(count) + (count == 1 ? " cell" : " cells");
}

std::string EncodeCsv(std::span<const uint32_t> gids, int32_t width) {
  std::string text = "\n";
  text.reserve(gids.size() * 4 + 2);
  char number[16];
  for (size_t i = 0; i < gids.size(); ++i) {
    auto end = std::to_chars(number, number + sizeof(number), gids[i]).ptr;
    text.append(number, end);
    if (i + 1 < gids.size()) text += ',';
    if (width > 0 && (i + 1) % static_cast<size_t>(width) == 0) text += '\n';
  }
  if (text.back() != '\n') text += '\n';
  return text;
}

std::vector<uint8_t> GidBytes(std::span<const uint32_t> gids) {
  std::vector<uint8_t> bytes;
  bytes.reserve(gids.size() * GID_BYTES);
  for (uint32_t gid : gids) {
    for (size_t b = 0; b < GID_BYTES; ++b) bytes.push_back(static_cast<uint8_t>(gid >> (8 * b)));
  }
  return bytes;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

[[noreturn]] void NotANumber(std::string_view text, size_t at, size_t cell, const char* wanted) {
  throw TiledFormatError("the CSV layer data has \"" + std::string(text.substr(at, 12)) + "\" where " +
                         wanted + " should be (cell " + std::to_string(cell) + ")");
}

// Digits one at a time through a pointer: every cell of a level goes through here, and the numbers
// are short.
std::vector<uint32_t> DecodeCsv(std::string_view text, size_t count) {
  constexpr size_t LONGEST = 10;  // digits of a 32-bit number
  std::vector<uint32_t> gids(count);
  size_t cells = 0;
  const char* const begin = text.data();
  const char* at = begin;
  const char* const end = begin + text.size();
  while (at < end) {
    while (at < end && IsBlank(*at)) ++at;
    if (at == end) break;
    const char* start = at;
    uint64_t value = 0;
    while (at < end && static_cast<unsigned char>(*at - '0') < 10 &&
           at - start < static_cast<ptrdiff_t>(LONGEST)) {
      value = value * 10 + static_cast<uint64_t>(*at - '0');
      ++at;
    }
    const bool moreDigits = at < end && static_cast<unsigned char>(*at - '0') < 10;
    if (at == start || value > UINT32_MAX || moreDigits) {
      NotANumber(text, static_cast<size_t>(start - begin), cells, "a tile number");
    }
    if (cells == count) throw TiledFormatError("the CSV layer data has more than " + CellCount(count));
    gids[cells++] = static_cast<uint32_t>(value);
    while (at < end && IsBlank(*at)) ++at;
    if (at < end && *at != ',') NotANumber(text, static_cast<size_t>(at - begin), cells, "a comma");
    if (at < end) ++at;
  }
  if (cells != count) {
    throw TiledFormatError("the CSV layer data has " + CellCount(cells) + ", the layer " + CellCount(count));
  }
  return gids;
}

std::vector<uint32_t> DecodeBase64Layer(std::string_view text, std::string_view compression, size_t count) {
  std::optional<std::vector<uint8_t>> bytes = DecodeBase64(text);
  if (!bytes) throw TiledFormatError("the base64 layer data does not decode");
  const size_t size = count * GID_BYTES;
  if (compression == "zlib" || compression == "gzip") {
    bytes = Inflate(*bytes, compression == "zlib" ? DeflateWrapper::Zlib : DeflateWrapper::Gzip, size);
    if (!bytes) {
      throw TiledFormatError("the " + std::string(compression) +
                             " layer data does not inflate to the layer's " + CellCount(count));
    }
  } else if (!compression.empty()) {
    throw TiledFormatError("the layer data is compressed with \"" + std::string(compression) +
                           "\"; only zlib and gzip are read");
  }
  if (bytes->size() != size) {
    throw TiledFormatError("the base64 layer data holds " + std::to_string(bytes->size()) +
                           " bytes, the layer's " + CellCount(count) + " take " + std::to_string(size));
  }
  std::vector<uint32_t> gids(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* b = bytes->data() + i * GID_BYTES;
    gids[i] = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  }
  return gids;
}

}  // namespace

TLayerFormatNames LayerFormatNames(TLayerEncoding encoding) {
  for (const TNamedEncoding& named : ENCODINGS) {
    if (named.encoding == encoding) return named.names;
  }
  return ENCODINGS[0].names;
}

std::optional<TLayerEncoding> ParseLayerEncoding(std::string_view name) {
  for (const TNamedEncoding& named : ENCODINGS) {
    if (named.name == name) return named.encoding;
  }
  return std::nullopt;
}

std::string EncodeLayerData(std::span<const uint32_t> gids, int32_t width, TLayerEncoding encoding) {
  switch (encoding) {
    case TLayerEncoding::Csv:
      return EncodeCsv(gids, width);
    case TLayerEncoding::Base64:
      return EncodeBase64(GidBytes(gids));
    case TLayerEncoding::Base64Zlib:
      return EncodeBase64(Deflate(GidBytes(gids), DeflateWrapper::Zlib));
    case TLayerEncoding::Base64Gzip:
      return EncodeBase64(Deflate(GidBytes(gids), DeflateWrapper::Gzip));
  }
  return {};
}

std::vector<uint32_t> DecodeLayerData(std::string_view text, std::string_view encoding,
                                      std::string_view compression, size_t count) {
  if (encoding == "csv") {
    if (!compression.empty()) throw TiledFormatError("CSV layer data cannot be compressed");
    return DecodeCsv(text, count);
  }
  if (encoding == "base64") return DecodeBase64Layer(text, compression, count);
  throw TiledFormatError("the layer data is encoded as \"" + std::string(encoding) +
                         "\"; only csv and base64 are read");
}

}  // namespace zentrova
