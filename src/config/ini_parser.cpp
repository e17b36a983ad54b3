/*
 * Keeps INI settings in one map of sections to key maps, in which names are upper case; stores and
 * lookups both convert the names they are given, so callers may use any case. Loading, merging and
 * the typed setters all end in SetIniValue, which creates the map if needed and sets Modified. The
 * typed getters fetch text through GetString and parse it only when it is not empty. Numbers are
 * read and written with a "." decimal point whatever the locale, so a saved file reads back the
 * same under another one.
 */
#include "config/ini_parser.hpp"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/file_system.hpp"
#include "streams/safe_file.hpp"

namespace zentrova {

namespace {

constexpr int64_t READ_BLOCK = 65536;

// Calls onLine for every line of the stream. Lines end at a line feed, a zero byte or the end of
// the data; carriage returns vanish wherever they stand.
template <typename OnLine>
void ForEachLine(TStream& stream, OnLine onLine) {
  std::vector<char> block(READ_BLOCK);
  // Declared outside the read loop so that a line crossing a block boundary is joined up.
  std::string line;
  for (;;) {
    int64_t got = stream.Read(block.data(), READ_BLOCK);
    // A failed read (negative) ends the lines just as the end of the data does.
    if (got <= 0) break;
    for (int64_t i = 0; i < got; ++i) {
      char c = block[static_cast<size_t>(i)];
      if (c == '\n' || c == '\0') {
        onLine(line);
        line.clear();
      } else if (c != '\r') {
        line.push_back(c);
      }
    }
  }
  // The last line may lack a line end. Data that ends right after a line feed gives no extra empty
  // line.
  if (!line.empty()) onLine(line);
}

// 99 is above every base used here, so one comparison with the base rejects both foreign
// characters and digits too large for it, such as "7" in a binary number.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// The integer rule with 64-bit wrapping; the 32-bit form is its low half, since wrapping
// arithmetic agrees on the low bits.
uint64_t ParseInteger(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
  bool negative = false;
  // The sign stands before the base mark: "-$10" is -16, while "$-10" is 0 because the "-" ends
  // the digits at once.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '%') {
    base = 2;
    ++i;
  } else if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    int digit = DigitValue(text[i]);
    if (digit >= base) break;
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
  }
  // Negating in unsigned arithmetic wraps, so the most negative 64-bit value reads back without
  // signed overflow.
  return negative ? 0 - value : value;
}

// The longest decimal number at the start of text (after blanks); 0 when there is none. Parsed
// without the C library, whose decimal point follows the user's locale.
double ParseDecimal(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  auto isDigit = [&](size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
  // The text for from_chars starts after the sign, since it does not accept a "+"; the sign is
  // applied at the end.
  size_t start = i;
  // Decimal exponent of the leading non-zero digit, to tell overflow from underflow.
  bool nonZero = false;
  int64_t leading = 0;
  size_t integerStart = i;
  while (isDigit(i)) ++i;
  for (size_t k = integerStart; k < i && !nonZero; ++k) {
    if (text[k] != '0') {
      nonZero = true;
      // For "123.4" the first non-zero digit has two more integer digits after it, so leading is
      // 2.
      leading = static_cast<int64_t>(i - k) - 1;
    }
  }
  bool anyDigit = i > integerStart;
  if (i < text.size() && text[i] == '.') {
    size_t fractionStart = ++i;
    while (isDigit(i)) ++i;
    for (size_t k = fractionStart; k < i && !nonZero; ++k) {
      if (text[k] != '0') {
        nonZero = true;
        // For "0.005" two zeros follow the point before the 5, so leading is -3.
        leading = -static_cast<int64_t>(k - fractionStart) - 1;
      }
    }
    anyDigit = anyDigit || i > fractionStart;
  }
  // "5." and ".5" are both numbers, but a lone "." or sign is not.
  if (!anyDigit) return 0.0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // Looks ahead with its own index: in "2e" or "2e+" no digit follows, i stays before the "e"
    // and the number is 2.
    size_t e = i + 1;
    bool expNegative = false;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) expNegative = text[e++] == '-';
    if (isDigit(e)) {
      int64_t exponent = 0;
      for (; isDigit(e); ++e) {
        // Growth stops once the exponent has reached a million, far beyond what a double holds, so
        // a long row of digits cannot overflow it.
        if (exponent < 1000000) exponent = exponent * 10 + (text[e] - '0');
      }
      leading += expNegative ? -exponent : exponent;
      i = e;
    }
  }
  double value = 0.0;
  if (nonZero) {
    auto result = std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::general);
    // from_chars leaves value unchanged here and does not tell which end was passed. The leading
    // exponent does: "1e400" gives 400 and so infinity, "1e-400" gives -400 and so 0.
    if (result.ec == std::errc::result_out_of_range) {
      value = leading > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
  }
  return negative ? -value : value;
}

float ParseDecimalFloat(const std::string& text) {
  double value = ParseDecimal(text);
  // Beyond the float range the narrowing itself is undefined; the value is infinite there.
  if (std::fabs(value) > std::numeric_limits<float>::max()) {
    return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(value);
}

// The typed getters: a missing or empty value gives the default (stored when _add is set).
template <typename T>
T GetTyped(TIniParser& ini, const std::string& section, const std::string& key, T def,
           T (*parse)(const std::string&),
           int (TIniParser::*store)(const std::string&, const std::string&, T)) {
  // With _add set, GetString already stores an empty text for a missing key; the store below then
  // replaces it with the default.
  std::string text = ini.GetString(section, key, std::string());
  if (!text.empty()) return parse(text);
  if (ini._add) (ini.*store)(section, key, def);
  return def;
}

// printf formatting with a '.' decimal point whatever the locale says.
std::string FormatNumber(const char* format, double value) {
  char buffer[64];
  int length = std::snprintf(buffer, sizeof buffer, format, value);
  if (length < 0) return std::string();
  // snprintf returns the length it wanted, which may exceed the buffer; at most 63 characters are
  // really there.
  std::string text(buffer, static_cast<size_t>(std::min<int>(length, sizeof buffer - 1)));
  // Locales use one-character decimal points; GTK may switch to the user's locale.
  const char* point = std::localeconv()->decimal_point;
  if (point && point[0] && point[0] != '.' && !point[1])
    std::replace(text.begin(), text.end(), point[0], '.');
  return text;
}

}  // namespace

int32_t StrToIntDef(const std::string& text) {
  // Keeps the low 32 bits: "4294967295" gives -1.
  return static_cast<int32_t>(static_cast<uint32_t>(ParseInteger(text)));
}

int64_t StrToInt64Def(const std::string& text) {
  return static_cast<int64_t>(ParseInteger(text));
}

// Drops every section held so far; pointers obtained from Section are invalid afterwards. _add is
// left as it is.
int TIniParser::Init() {
  SectionMap = std::make_unique<std::map<std::string, KeyMap>>();
  Modified = false;
  return 0;
}

// The value is stored as given, without trimming. Modified is set even when the value equals the
// old one.
int TIniParser::SetIniValue(const std::string& section, const std::string& key, const std::string& value) {
  // A store before Init would otherwise have no map to go into.
  if (!SectionMap) SectionMap = std::make_unique<std::map<std::string, KeyMap>>();
  (*SectionMap)[UpperCase(section)][UpperCase(key)] = value;
  Modified = true;
  return 0;
}

// The pointer stays valid while keys and sections are added, as map nodes do not move, but not
// past Init.
const TIniParser::KeyMap* TIniParser::Section(const std::string& section) const {
  if (!SectionMap) return nullptr;
  auto it = SectionMap->find(UpperCase(section));
  return it == SectionMap->end() ? nullptr : &it->second;
}

std::string TIniParser::GetIniValue(const std::string& section, const std::string& key,
                                    const std::string& def) const {
  const KeyMap* keys = Section(section);
  if (!keys) return def;
  auto it = keys->find(UpperCase(key));
  return it == keys->end() ? def : it->second;
}

// Clearing comes before opening, so a source that cannot be opened still leaves an empty map when
// clear is set. Without clear, loaded values replace those of the same name and the rest stay.
int TIniParser::LoadIniFile(const TStreamSource& source, bool clear) {
  if (!clear && !SectionMap) clear = true;
  if (clear) Init();
  StreamPtr stream = OpenStream(source, OpenMode::Read);
  if (!stream) return 0;
  std::string current;
  ForEachLine(*stream, [&](const std::string& raw) {
    std::string line = Trim(raw);
    if (line.empty()) return;
    if (line[0] == '[') {
      size_t close = line.find(']');
      // Text after the "]" is ignored. A header without "]" is skipped and the section before it
      // goes on.
      if (close != std::string::npos) current = UpperCase(Trim(line.substr(1, close - 1)));
      return;
    }
    // Pairs before the first header, or under an empty "[]", belong to no section and are dropped.
    if (line[0] == ';' || current.empty()) return;
    size_t equals = line.find('=');
    if (equals == std::string::npos) return;
    // Splits at the first "=", so "path = a=b" stores "a=b". Of duplicate keys the last one wins.
    SetIniValue(current, UpperCase(Trim(line.substr(0, equals))), Trim(line.substr(equals + 1)));
  });
  stream->Close();
  return 0;
}

// Writes from the map alone, so comments and the order of a loaded file are not kept.
int TIniParser::SaveIniFile(const TStreamSource& destination) {
  std::string text;
  if (SectionMap) {
    for (const auto& [name, keys] : *SectionMap) {
      text += "[" + name + "]\r\n";
      size_t width = 0;
      for (const auto& entry : keys) width = std::max(width, entry.first.size());
      for (const auto& [key, value] : keys) {
        std::string padded = key;
        // Pads each key to the longest of its section so the "=" signs line up.
        padded.resize(width, ' ');
        text += LowerCase(padded) + " = " + value + "\r\n";
      }
      text += "\r\n";
    }
  }
  // A file that could not be written in full is not saved: Modified stays as it was.
  if (WriteTarget(destination, [&](TStream& out) { out.WriteText(text); })) Modified = false;
  return 0;
}

// Values of other win over those already here; keys it lacks are kept.
int TIniParser::Merge(const TIniParser* other) {
  if (!other || !other->SectionMap) return 0;
  for (const auto& [name, keys] : *other->SectionMap) {
    for (const auto& [key, value] : keys) SetIniValue(name, key, value);
  }
  return 0;
}

std::vector<std::string> TIniParser::GetSections() const {
  std::vector<std::string> names;
  if (SectionMap) {
    for (const auto& entry : *SectionMap) names.push_back(entry.first);
  }
  return names;
}

bool TIniParser::SectionExists(const std::string& section) const {
  return Section(section) != nullptr;
}

// True for a key with an empty value too, which is how GetString tells it from a missing one.
bool TIniParser::KeyExists(const std::string& section, const std::string& key) const {
  const KeyMap* keys = Section(section);
  return keys && keys->count(UpperCase(key)) != 0;
}

std::string TIniParser::GetString(const std::string& section, const std::string& key,
                                  const std::string& def) {
  std::string value = GetIniValue(section, key, def);
  if (_add && !KeyExists(section, key)) SetString(section, key, def);
  return value;
}

int TIniParser::SetString(const std::string& section, const std::string& key, const std::string& value) {
  return SetIniValue(UpperCase(section), UpperCase(key), value);
}

int32_t TIniParser::GetInt(const std::string& section, const std::string& key, int32_t def) {
  return GetTyped(*this, section, key, def, StrToIntDef, &TIniParser::SetInt);
}

int TIniParser::SetInt(const std::string& section, const std::string& key, int32_t value) {
  return SetString(section, key, std::to_string(value));
}

int64_t TIniParser::GetLong(const std::string& section, const std::string& key, int64_t def) {
  return GetTyped(*this, section, key, def, StrToInt64Def, &TIniParser::SetLong);
}

int TIniParser::SetLong(const std::string& section, const std::string& key, int64_t value) {
  return SetString(section, key, std::to_string(value));
}

float TIniParser::GetFloat(const std::string& section, const std::string& key, float def) {
  return GetTyped(*this, section, key, def, ParseDecimalFloat, &TIniParser::SetFloat);
}

int TIniParser::SetFloat(const std::string& section, const std::string& key, float value) {
  // Nine significant digits bring any finite float back exactly; "#" keeps the point and trailing
  // zeros, so 0.5 is stored as "0.500000000".
  return SetString(section, key, FormatNumber("%#.9g", value));
}

double TIniParser::GetDouble(const std::string& section, const std::string& key, double def) {
  return GetTyped(*this, section, key, def, ParseDecimal, &TIniParser::SetDouble);
}

int TIniParser::SetDouble(const std::string& section, const std::string& key, double value) {
  // A double needs 17 significant digits for the same round trip.
  return SetString(section, key, FormatNumber("%#.17lg", value));
}

}  // namespace zentrova
