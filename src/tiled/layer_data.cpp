#include "tiled/layer_data.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Where the reading of a CSV layer is: every cell of a level comes through here.
struct TCsvCursor {
  std::string_view text;
  const char* at;
  std::vector<uint32_t> gids;
  size_t cells = 0;

  const char* End() const { return text.data() + text.size(); }
  size_t Offset(const char* p) const { return static_cast<size_t>(p - text.data()); }
};

// One cell however it is written: blanks around its number, no comma after the last. False at the end
// of the text; TiledFormatError for anything but a cell.
bool ReadCsvCell(TCsvCursor& csv) {
  constexpr size_t LONGEST = 10;  // digits of a 32-bit number
  const char* at = csv.at;
  const char* const end = csv.End();
  while (at < end && IsBlank(*at)) ++at;
  if (at == end) return false;
  const char* start = at;
  uint64_t value = 0;
  while (at < end && static_cast<unsigned char>(*at - '0') < 10 &&
         at - start < static_cast<ptrdiff_t>(LONGEST)) {
    value = value * 10 + static_cast<uint64_t>(*at - '0');
    ++at;
  }
  const bool moreDigits = at < end && static_cast<unsigned char>(*at - '0') < 10;
  if (at == start || value > UINT32_MAX || moreDigits) {
    NotANumber(csv.text, csv.Offset(start), csv.cells, "a tile number");
  }
  if (csv.cells == csv.gids.size()) {
    throw TiledFormatError("the CSV layer data has more than " + CellCount(csv.gids.size()));
  }
  csv.gids[csv.cells++] = static_cast<uint32_t>(value);
  while (at < end && IsBlank(*at)) ++at;
  if (at < end && *at != ',') NotANumber(csv.text, csv.Offset(at), csv.cells, "a comma");
  csv.at = at < end ? at + 1 : at;
  return true;
}

// Tiled writes each cell as its number and a comma, and the numbers of a row mostly have as many digits
// as the one before: such cells are read eight bytes at a time, a word holding four cells of one digit,
// two of three digits or else one, with no branch on a digit. Bytes are in text order from the low end
// of a word, so this is for little-endian machines; the others read every cell as ReadCsvCell does.
constexpr uint64_t EVERY_BYTE = 0x0101010101010101u;

constexpr int CellsInWord(int digits) {
  return digits == 1 ? 4 : digits == 3 ? 2 : 1;
}

// The bytes the cells of a word take, a digit marked '0' and each comma ',' (0 beyond them).
constexpr uint64_t WordPattern(int digits, char digit, char comma) {
  uint64_t pattern = 0;
  for (int i = 0; i < CellsInWord(digits) * (digits + 1); ++i) {
    pattern |= uint64_t{static_cast<uint8_t>(i % (digits + 1) < digits ? digit : comma)} << (8 * i);
  }
  return pattern;
}

uint64_t LoadWord(const char* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof(word));
  return word;
}

// The digits of the word as the numbers they make in lanes of 2, 4 or 8 bytes, the digits of each
// lane from its low byte on, most significant first.
template <int LANE_BYTES>
uint64_t LaneNumbers(uint64_t digits) {
  digits = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FFu;
  if constexpr (LANE_BYTES >= 4) digits = (digits * 100 + (digits >> 16)) & 0x0000FFFF0000FFFFu;
  if constexpr (LANE_BYTES == 8) digits = (digits * 10000 + (digits >> 32)) & 0x00000000FFFFFFFFu;
  return digits;
}

// The numbers of the lanes as cells, the machine's words being little-endian.
template <int LANE_BYTES>
void StoreLanes(uint32_t* cells, uint64_t numbers) {
  if constexpr (LANE_BYTES == 8) {
    cells[0] = static_cast<uint32_t>(numbers);
  } else if constexpr (LANE_BYTES == 4) {
    std::memcpy(cells, &numbers, sizeof(numbers));
  } else {
    const uint64_t low = (numbers & 0xFFFF) | (numbers & 0xFFFF0000u) << 16;
    const uint64_t high = (numbers >> 32 & 0xFFFF) | (numbers >> 48) << 32;
    std::memcpy(cells, &low, sizeof(low));
    std::memcpy(cells + 2, &high, sizeof(high));
  }
}

// Where the machine has SSE2, runs of the widths levels are made of go sixteen bytes at a time: eight
// cells of one digit or four of three. The same pattern is taken away, and a byte above its digit's 9
// or its comma's 0 ends the run.
template <int DIGITS>
void ReadWideCsvRun(TCsvCursor& csv) {
#if defined(__SSE2__)
  if constexpr (DIGITS == 1 || DIGITS == 3) {
    constexpr int CELLS = 16 / (DIGITS + 1);
    const __m128i pattern = _mm_set1_epi64x(static_cast<int64_t>(WordPattern(DIGITS, '0', ',')));
    const __m128i highest = _mm_set1_epi64x(static_cast<int64_t>(WordPattern(DIGITS, 9, 0)));
    const __m128i zero = _mm_setzero_si128();
    while (csv.End() - csv.at >= 16 && csv.gids.size() - csv.cells >= CELLS) {
      const __m128i values =
          _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(csv.at)), pattern);
      if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_subs_epu8(values, highest), zero)) != 0xFFFF) return;
      auto* cells = reinterpret_cast<__m128i*>(csv.gids.data() + csv.cells);
      if constexpr (DIGITS == 1) {
        // A digit and its comma's 0 in each 16-bit lane: the number, widened.
        _mm_storeu_si128(cells, _mm_unpacklo_epi16(values, zero));
        _mm_storeu_si128(cells + 1, _mm_unpackhi_epi16(values, zero));
      } else {
        // Lanes of d0, d1, d2 and the comma's 0: 100 * d0 + d2 from the even bytes, 10 * d1 from the odd.
        const __m128i even = _mm_and_si128(values, _mm_set1_epi16(0xFF));
        const __m128i odd = _mm_srli_epi16(values, 8);
        _mm_storeu_si128(cells, _mm_add_epi32(_mm_madd_epi16(even, _mm_set1_epi32(100 | 1 << 16)),
                                              _mm_madd_epi16(odd, _mm_set1_epi32(10))));
      }
      csv.cells += CELLS;
      csv.at += 16;
    }
  }
#else
  (void)csv;
#endif
}

// Cells of `DIGITS` digits and their commas, a word at a time, as long as they come so.
template <int DIGITS>
void ReadCsvRun(TCsvCursor& csv) {
  ReadWideCsvRun<DIGITS>(csv);
  constexpr int CELLS = CellsInWord(DIGITS);
  constexpr int BYTES = CELLS * (DIGITS + 1);
  constexpr int LANE_BYTES = 8 / CELLS;
  constexpr uint64_t SPAN = BYTES == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * BYTES)) - 1;
  constexpr uint64_t PATTERN = WordPattern(DIGITS, '0', ',');
  // After the pattern is taken away a digit is 0 to 9 and a comma 0; this marks the high bit of any
  // byte that is above 9 without a carry between bytes.
  constexpr uint64_t ABOVE_NINE = (0x80 - 10) * EVERY_BYTE;
  constexpr uint64_t COMMAS = WordPattern(DIGITS, 0, static_cast<char>(0xFF));
  while (csv.End() - csv.at >= 8 && csv.gids.size() - csv.cells >= CELLS) {
    const uint64_t values = (LoadWord(csv.at) ^ PATTERN) & SPAN;
    const uint64_t high = (((values & (0x7F * EVERY_BYTE)) + ABOVE_NINE) | values) & (0x80 * EVERY_BYTE);
    if ((high | (values & COMMAS)) != 0) return;
    // Each cell moved up a byte, into a lane of its own with a leading 0 digit.
    StoreLanes<LANE_BYTES>(csv.gids.data() + csv.cells,
                           LaneNumbers<LANE_BYTES>(values << (8 * (LANE_BYTES - DIGITS))));
    csv.cells += CELLS;
    csv.at += BYTES;
  }
}

// The digits the cell at the cursor starts with when a comma follows them; 0 otherwise.
int DigitsBeforeComma(const TCsvCursor& csv) {
  if (csv.End() - csv.at < 8) return 0;
  const uint64_t word = LoadWord(csv.at);
  const uint64_t values = word ^ ('0' * EVERY_BYTE);
  const uint64_t high =
      (((values & (0x7F * EVERY_BYTE)) + (0x80 - 10) * EVERY_BYTE) | values) & (0x80 * EVERY_BYTE);
  if (high == 0) return 0;
  const int digits = std::countr_zero(high) / 8;
  return static_cast<char>(word >> (8 * digits)) == ',' ? digits : 0;
}

void ReadCsvRuns(TCsvCursor& csv) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr void (*RUNS[])(TCsvCursor&) = {nullptr,       ReadCsvRun<1>, ReadCsvRun<2>, ReadCsvRun<3>,
                                             ReadCsvRun<4>, ReadCsvRun<5>, ReadCsvRun<6>, ReadCsvRun<7>};
    if (const int digits = DigitsBeforeComma(csv); digits > 0) RUNS[digits](csv);
  }
}

std::vector<uint32_t> DecodeCsv(std::string_view text, size_t count) {
  TCsvCursor csv{text, text.data(), std::vector<uint32_t>(count)};
  do {
    ReadCsvRuns(csv);
  } while (ReadCsvCell(csv));
  if (csv.cells != count) {
    throw TiledFormatError("the CSV layer data has " + CellCount(csv.cells) + ", the layer " +
                           CellCount(count));
  }
  return std::move(csv.gids);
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
