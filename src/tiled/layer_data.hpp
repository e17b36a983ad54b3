// The cells of a tile layer as Tiled stores them: decimal numbers separated by commas (CSV), or the
// numbers as 32-bit little-endian words in base64, plain or compressed with zlib or gzip.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zentrova {

enum class TLayerEncoding : uint8_t { Csv, Base64, Base64Zlib, Base64Gzip };

// The names the map files give it: "csv" or "base64", and "", "zlib" or "gzip".
struct TLayerFormatNames {
  std::string_view encoding;
  std::string_view compression;
};
TLayerFormatNames LayerFormatNames(TLayerEncoding encoding);
// "csv", "base64", "base64-zlib", "base64-gzip"; none for another name.
std::optional<TLayerEncoding> ParseLayerEncoding(std::string_view name);

// CSV as Tiled writes it, one row of width cells to a line; base64 on one line.
std::string EncodeLayerData(std::span<const uint32_t> gids, int32_t width, TLayerEncoding encoding);

// Exactly count cells, or TiledFormatError saying what the data holds instead. The encoding and
// compression are the names the file gave ("" for none: CSV in JSON maps is an array, not text).
std::vector<uint32_t> DecodeLayerData(std::string_view text, std::string_view encoding,
                                      std::string_view compression, size_t count);

}  // namespace zentrova
