/*
 * Builds the file names of an export from text and number parts. Classic names are the parts
 * joined and nothing more. Plain names are then cleaned and compared with those given before, so
 * one namer must serve the whole export.
 */
#include "base/export_names.hpp"

#include <algorithm>
#include <cctype>

#include "base/file_system.hpp"

namespace zentrova {

namespace {

// The sign is not counted in the width, and longer numbers are not cut: -5 at width 3 gives
// "-005".
std::string Digits(int64_t value, int width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (digits.size() < static_cast<size_t>(width))
    digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  return (value < 0 ? "-" : "") + digits;
}

int WidthOf(int64_t value) {
  return static_cast<int>(std::to_string(value < 0 ? -value : value).size());
}

// The extension (from the last "."), when the name has one after its first character.
size_t ExtensionStart(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name.size() : dot;
}

}  // namespace

std::optional<ExportNames> ParseExportNames(std::string_view text) {
  if (text == "classic") return ExportNames::Classic;
  if (text == "plain") return ExportNames::Plain;
  return std::nullopt;
}

std::string TNamePart::Text(ExportNames style) const {
  if (!fNumber) return fText;
  const TNameNumber& n = *fNumber;
  // With Value 7, Largest 120 and Digits 1, the plain name gets "007" and the classic one "7".
  return Digits(n.Value, style == ExportNames::Plain ? std::max(n.Digits, WidthOf(n.Largest)) : n.Digits);
}

std::string TExportNamer::Name(const std::vector<TNamePart>& parts) {
  std::string name;
  for (const TNamePart& part : parts) name += part.Text(fStyle);
  if (fStyle == ExportNames::Classic) return name;
  std::replace_if(
      name.begin(), name.end(), [](unsigned char c) { return std::isspace(c) != 0; }, '_');
  const size_t dot = ExtensionStart(name);
  const std::string base = name.substr(0, dot), extension = LowerCase(name.substr(dot));
  name = base + extension;
  int& next = fNextSuffix[UpperCase(name)];
  // Zero means the map has just made the entry. The loop tries the bare name first, then the
  // suffixes: "a.png", "a_2.png", "a_3.png". A suffixed name that was itself given earlier is
  // skipped in the same way.
  if (next == 0) next = 2;
  while (!fTaken.insert(UpperCase(name)).second) name = base + "_" + std::to_string(next++) + extension;
  return name;
}

}  // namespace zentrova
