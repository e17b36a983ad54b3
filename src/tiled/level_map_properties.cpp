/*
 * Carries what a level file holds besides its cells through a map's named properties: header
 * words, stored form, plane padding and further planes. LevelMapProperties writes them and
 * LevelFromMapProperties builds a level from them, both using the same names and tables. Reading
 * takes the header words first, because they decide how many planes there are and how large, and
 * fills the planes last. An absent property leaves a default, while a malformed one raises
 * TiledFormatError through TPropertyReader::Refuse.
 */
#include "tiled/level_map_properties.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include "codecs/base64.hpp"
#include "level/vorticon_map_writer.hpp"

namespace zentrova {

namespace {

constexpr int CELL_PLANES = 2;  // planes 0 and 1 are the map's layers; the rest are properties

// The header words in file order. The width and height are those the plane size was stored for; the
// map's own size is the level's.
struct THeaderWordProperty {
  const char* name;
  uint16_t TVorticonMapHeader::*word;
};
// Writing and reading both walk this table, so a word added here is handled in both directions.
constexpr THeaderWordProperty HEADER_WORDS[] = {
    {"header_width", &TVorticonMapHeader::Width},     {"header_height", &TVorticonMapHeader::Height},
    {"plane_count", &TVorticonMapHeader::PlaneCount}, {"port_x", &TVorticonMapHeader::PortX},
    {"port_y", &TVorticonMapHeader::PortY},           {"port_w", &TVorticonMapHeader::PortW},
    {"port_h", &TVorticonMapHeader::PortH},           {"plane_size", &TVorticonMapHeader::PlaneSize},
};
// These names are both written and looked up. After a rename, the values in existing maps would
// count as absent, without an error.
constexpr const char* HEADER_REST = "header_rest";
constexpr const char* COMPRESSION = "compression";
constexpr const char* RUN_THRESHOLD = "rlew_run_threshold";
constexpr const char* RLEW_COUNT = "rlew_count";
constexpr const char* BYTES_AFTER_PLANES = "bytes_after_planes";
constexpr const char* BYTES_AFTER_RLEW = "bytes_after_rlew";

struct TFormName {
  LevelFileForm form;
  const char* name;
};
constexpr TFormName FORMS[] = {{LevelFileForm::Rlew, "rlew"}, {LevelFileForm::Plain, "none"}};

std::string PlaneName(size_t plane) {
  return "plane" + std::to_string(plane);
}
std::string PaddingName(size_t plane) {
  return PlaneName(plane) + "_padding";
}

// ---- writing

void AddInteger(TTiledProperties& properties, const std::string& name, int64_t value) {
  properties.push_back({name, "int", std::to_string(value)});
}

void AddText(TTiledProperties& properties, const std::string& name, std::string value) {
  properties.push_back({name, "string", std::move(value)});
}

// Two digits a byte, high half first: 0x3F gives "3f". ReadHeaderRest relies on this order.
std::string HexText(std::span<const uint8_t> bytes) {
  constexpr char DIGITS[] = "0123456789abcdef";
  std::string text;
  for (uint8_t byte : bytes) {
    text += DIGITS[byte >> 4];
    text += DIGITS[byte & 15];
  }
  return text;
}

// The low byte goes first on every machine, so 0x1234 is encoded from 34 12;
// TPropertyReader::Words puts the pairs together again.
std::string WordsText(std::span<const uint16_t> words) {
  std::vector<uint8_t> bytes;
  bytes.reserve(words.size() * 2);
  for (uint16_t word : words) {
    bytes.push_back(static_cast<uint8_t>(word));
    bytes.push_back(static_cast<uint8_t>(word >> 8));
  }
  return EncodeBase64(bytes);
}

// The words of a plane after its cells, when any of them is not 0.
std::optional<std::span<const uint16_t>> Padding(const TVorticonMap& map, size_t plane) {
  // Multiplied as size_t, because 65535 by 65535 does not fit in an int.
  const size_t cells = size_t{map.Width} * map.Height;
  // A plane that ends with its cells has no padding; the check also keeps subspan within the
  // plane. The span returned points into the map, which must outlive it.
  if (plane >= map.Planes.size() || map.Planes[plane].size() <= cells) return std::nullopt;
  std::span<const uint16_t> padding = std::span(map.Planes[plane]).subspan(cells);
  // Zeros need no property: LevelFromMapProperties fills planes with zeros when it sizes them by
  // plane_size.
  if (std::all_of(padding.begin(), padding.end(), [](uint16_t word) { return word == 0; }))
    return std::nullopt;
  return padding;
}

// ---- reading

class TPropertyReader {
 public:
  // Keeps a reference, so the properties must outlive the reader. Lookups answer nullopt or null
  // for an absent name, which lets callers keep their defaults.
  explicit TPropertyReader(const TTiledProperties& properties) : fProperties(properties) {}

  std::optional<int64_t> Integer(const std::string& name, int64_t low, int64_t high) const {
    const TTiledProperty* property = FindProperty(fProperties, name);
    if (!property) return std::nullopt;
    int64_t value = 0;
    const std::string& text = property->value;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be the number: "12x" stops before its end and is refused, as are empty
    // text and a value too large for 64 bits.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
      Refuse(name, text, "a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    }
    return value;
  }

  // The pointer leads into the properties and is not a copy.
  const std::string* Text(const std::string& name) const {
    const TTiledProperty* property = FindProperty(fProperties, name);
    return property ? &property->value : nullptr;
  }

  std::optional<std::vector<uint8_t>> Bytes(const std::string& name) const {
    const std::string* text = Text(name);
    if (!text) return std::nullopt;
    std::optional<std::vector<uint8_t>> bytes = DecodeBase64(*text);
    if (!bytes) Refuse(name, *text, "base64 text");
    return bytes;
  }

  // Words of a plane as base64 of their little-endian bytes.
  std::optional<std::vector<uint16_t>> Words(const std::string& name) const {
    std::optional<std::vector<uint8_t>> bytes = Bytes(name);
    if (!bytes) return std::nullopt;
    // An odd byte count would leave half a word at the end.
    if (bytes->size() % 2 != 0) Refuse(name, *Text(name), "whole 16-bit words");
    std::vector<uint16_t> words(bytes->size() / 2);
    for (size_t i = 0; i < words.size(); ++i)
      words[i] = static_cast<uint16_t>((*bytes)[2 * i] | (*bytes)[2 * i + 1] << 8);
    return words;
  }

  // Static, so the functions below can refuse values they check themselves. The wanted text
  // completes a sentence after "not", and the value is cut to 40 characters because plane data can
  // be very long.
  [[noreturn]] static void Refuse(const std::string& name, const std::string& value,
                                  const std::string& wanted) {
    throw TiledFormatError("the map property " + name + " is \"" + value.substr(0, 40) +
                           (value.size() > 40 ? "..." : "") + "\", not " + wanted);
  }

 private:
  const TTiledProperties& fProperties;
};

void ReadHeaderRest(const TPropertyReader& read, TVorticonMap& map) {
  const std::string* text = read.Text(HEADER_REST);
  if (!text) return;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Length and digits are both checked before anything is stored, so Unused is never half replaced
  // and the lookup below cannot yield -1.
  const bool wellFormed = text->size() == 2 * map.Unused.size() &&
                          std::all_of(text->begin(), text->end(), [&](char c) { return digit(c) >= 0; });
  if (!wellFormed) {
    TPropertyReader::Refuse(HEADER_REST, *text,
                            std::to_string(2 * map.Unused.size()) + " hexadecimal digits");
  }
  for (size_t i = 0; i < map.Unused.size(); ++i) {
    // The first digit of a pair is the high half: "3f" gives 3 << 4 | 15 = 63.
    map.Unused[i] = static_cast<uint8_t>(digit((*text)[2 * i]) << 4 | digit((*text)[2 * i + 1]));
  }
}

void ReadStoredForm(const TPropertyReader& read, TVorticonMap& map) {
  TLevelStoredForm& stored = map.Stored;
  if (const std::string* name = read.Text(COMPRESSION)) {
    auto form = std::find_if(std::begin(FORMS), std::end(FORMS),
                             [&](const TFormName& known) { return *name == known.name; });
    if (form == std::end(FORMS)) TPropertyReader::Refuse(COMPRESSION, *name, "rlew or none");
    stored.Form = form->form;
  }
  // The upper bound is 65536, one more than a 16-bit word holds; the sum is made as an int and
  // does not wrap.
  if (auto threshold = read.Integer(RUN_THRESHOLD, 0, std::numeric_limits<uint16_t>::max() + 1)) {
    stored.RunThreshold = static_cast<uint32_t>(*threshold);
  }
  // Negative counts are accepted as well. Without the property DecodedSize stays as it was, which
  // matches LevelMapProperties leaving out a count that is not set.
  if (auto count = read.Integer(RLEW_COUNT, std::numeric_limits<int32_t>::min(),
                                std::numeric_limits<int32_t>::max())) {
    stored.DecodedSize = static_cast<int32_t>(*count);
  }
  for (auto [name, bytes] :
       {std::pair{BYTES_AFTER_PLANES, &stored.Trailing}, {BYTES_AFTER_RLEW, &stored.AfterEncoded}}) {
    if (auto kept = read.Bytes(name)) {
      // The limit is checked before the bytes are moved into the map, so a property cannot bring
      // in more than MAX_TRAILING.
      if (kept->size() > TLevelStoredForm::MAX_TRAILING) {
        TPropertyReader::Refuse(name, *read.Text(name),
                                "at most " + std::to_string(TLevelStoredForm::MAX_TRAILING) + " bytes");
      }
      *bytes = std::move(*kept);
    }
  }
}

// Planes 2 and 3 keep their words as stored while the map keeps its size; a map of another size keeps
// each cell where it was.
void ReadFurtherPlanes(const TPropertyReader& read, TVorticonMap& map, uint16_t storedWidth, bool sameSize) {
  // Runs to MAXPLANES rather than PlaneCount, so that words given for a plane the map does not
  // have are refused instead of silently dropped.
  for (size_t p = 0; p < TVorticonMapHeader::MAXPLANES; ++p) {
    std::optional<std::vector<uint16_t>> words =
        p < CELL_PLANES ? read.Words(PaddingName(p)) : read.Words(PlaneName(p));
    if (!words) continue;
    const std::string name = p < CELL_PLANES ? PaddingName(p) : PlaneName(p);
    if (p >= map.PlaneCount) {
      TPropertyReader::Refuse(name, *read.Text(name),
                              "there: plane_count is " + std::to_string(map.PlaneCount));
    }
    std::vector<uint16_t>& plane = map.Planes[p];
    const size_t cells = size_t{map.Width} * map.Height;
    if (p < CELL_PLANES) {
      if (!sameSize) continue;  // padding belongs to the plane size it was stored with
      // The min keeps the unsigned subtraction from wrapping when a plane is smaller than its
      // cells. With 104 words in the plane and 100 cells, up to 4 words are accepted.
      if (words->size() > plane.size() - std::min(plane.size(), cells)) {
        TPropertyReader::Refuse(name, *read.Text(name),
                                "at most the " +
                                    std::to_string(plane.size() - std::min(plane.size(), cells)) +
                                    " words after the cells");
      }
      // Starts just after the cells, which stay untouched; fewer words than there is room for
      // leave the remaining ones as they were.
      std::copy(words->begin(), words->end(), plane.begin() + static_cast<std::ptrdiff_t>(cells));
    } else if (sameSize) {
      if (words->size() > plane.size()) {
        TPropertyReader::Refuse(name, *read.Text(name),
                                "at most the " + std::to_string(plane.size()) + " words of a plane");
      }
      std::copy(words->begin(), words->end(), plane.begin());
    } else {
      // The index is split by the old width and rebuilt with the new one: word 23 of a map 10 wide
      // is x 3, y 2, and lands at 2 * 12 + 3 = 27 in a map 12 wide. Words outside the new size are
      // dropped. A stored width of 0 skips the loop, which would otherwise divide by it.
      for (size_t i = 0; i < words->size() && storedWidth > 0; ++i) {
        const size_t x = i % storedWidth, y = i / storedWidth;
        if (x < map.Width && y < map.Height) plane[y * map.Width + x] = (*words)[i];
      }
    }
  }
}

}  // namespace

// The cells of planes 0 and 1 are not among the properties; only their padding is. Further planes
// are written whole, including whatever follows their cells.
TTiledProperties LevelMapProperties(const TVorticonMap& map) {
  TTiledProperties properties;
  for (const THeaderWordProperty& word : HEADER_WORDS) AddInteger(properties, word.name, map.*word.word);
  AddText(properties, HEADER_REST, HexText(map.Unused));
  const TLevelStoredForm& stored = map.Stored;
  for (const TFormName& form : FORMS) {
    if (form.form == stored.Form) AddText(properties, COMPRESSION, form.name);
  }
  // The threshold and the count are written for the Rlew form alone.
  if (stored.Form == LevelFileForm::Rlew) {
    AddInteger(properties, RUN_THRESHOLD, stored.RunThreshold);
    if (stored.DecodedSize) AddInteger(properties, RLEW_COUNT, *stored.DecodedSize);
  }
  // A read that could not keep all the bytes after the planes gives the planes alone.
  if (!stored.TrailingCut) {
    if (!stored.Trailing.empty()) AddText(properties, BYTES_AFTER_PLANES, EncodeBase64(stored.Trailing));
    if (!stored.AfterEncoded.empty())
      AddText(properties, BYTES_AFTER_RLEW, EncodeBase64(stored.AfterEncoded));
  }
  for (size_t p = 0; p < map.Planes.size(); ++p) {
    if (p < CELL_PLANES) {
      if (auto padding = Padding(map, p)) AddText(properties, PaddingName(p), WordsText(*padding));
    } else {
      AddText(properties, PlaneName(p), WordsText(map.Planes[p]));
    }
  }
  return properties;
}

// Builds a level of the given size, which wins over header_width and header_height; those two only
// tell what size the stored words were laid out for. The cells of planes 0 and 1 are not filled
// from the properties.
TVorticonMap LevelFromMapProperties(const TTiledProperties& properties, uint16_t width, uint16_t height) {
  const TPropertyReader read(properties);
  TVorticonMapHeader header;
  // Stands when there is no plane_count property, so a map without these properties still gets its
  // two cell planes.
  header.PlaneCount = CELL_PLANES;
  for (const THeaderWordProperty& word : HEADER_WORDS) {
    if (auto value = read.Integer(word.name, 0, std::numeric_limits<uint16_t>::max())) {
      header.*word.word = static_cast<uint16_t>(*value);
    }
  }
  // Has to come before the planes are made, since the count decides how many there are.
  if (header.PlaneCount < 1 || header.PlaneCount > TVorticonMapHeader::MAXPLANES) {
    TPropertyReader::Refuse("plane_count", std::to_string(header.PlaneCount),
                            "from 1 to " + std::to_string(TVorticonMapHeader::MAXPLANES));
  }
  TVorticonMap map = NewVorticonMap(width, height, header.PlaneCount);
  // Stored plane words fit as they are only if the dimensions match and a plane size was given. A
  // map stored as 40 by 30 and now 50 by 30 fails this, so its old plane_size is ignored, its
  // padding dropped and its further planes moved cell by cell.
  const bool sameSize =
      header.Width == width && header.Height == height && FindProperty(properties, "plane_size");
  if (sameSize) {
    // A smaller plane could not hold all the cells.
    if (header.PlaneSize < map.ExpectedPlaneSize()) {
      TPropertyReader::Refuse(
          "plane_size", std::to_string(header.PlaneSize),
          "at least the " + std::to_string(map.ExpectedPlaneSize()) + " bytes of the cells");
    }
    // PlaneSize counts bytes and a plane holds 16-bit words, hence the half: 2400 bytes make 1200
    // words. This replaces all planes with zeros, so it must happen before ReadFurtherPlanes puts
    // words into them.
    if (header.PlaneSize != map.PlaneSize) {
      map.PlaneSize = header.PlaneSize;
      map.Planes.assign(map.PlaneCount, std::vector<uint16_t>(map.PlaneSize / 2, 0));
    }
  }
  map.PortX = header.PortX;
  map.PortY = header.PortY;
  map.PortW = header.PortW;
  map.PortH = header.PortH;
  ReadHeaderRest(read, map);
  ReadStoredForm(read, map);
  // Relies on the plane count and sizes settled above, both for its limits and for where it
  // writes.
  ReadFurtherPlanes(read, map, header.Width, sameSize);
  return map;
}

}  // namespace zentrova
