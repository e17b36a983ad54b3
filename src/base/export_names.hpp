// How the files of an export are named: as the program has always named them ("LEVEL01.CK1 Plane
// 0.png", "SPRITE 5 CHUNK 12.PNG"), or plainly for shells and scripts: no blanks, every number the
// program puts into a name zero-padded to the width of the largest it takes in that export, and the
// extension in lower case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace zentrova {

enum class ExportNames : uint8_t { Classic, Plain };

// "classic" or "plain"; none for anything else.
std::optional<ExportNames> ParseExportNames(std::string_view text);

// A number in a name with the largest it takes in the export; Digits is the width the classic
// names give it (PIC0007: 4).
struct TNameNumber {
  int64_t Value = 0;
  int64_t Largest = 0;
  int Digits = 1;
};

// Text as it is, or a number.
class TNamePart {
 public:
  TNamePart(std::string text) : fText(std::move(text)) {}
  TNamePart(const char* text) : fText(text) {}
  TNamePart(TNameNumber number) : fNumber(number) {}

  std::string Text(ExportNames style) const;

 private:
  std::string fText;
  std::optional<TNameNumber> fNumber;
};

// The names of one export, made from their parts.
class TExportNamer {
 public:
  explicit TExportNamer(ExportNames style = ExportNames::Classic) : fStyle(style) {}

  // The parts joined. A plain name that the namer gave before (in any case) gets "_2", "_3", ...
  // before its extension: blanks that became "_" could make two names one, and one file would then
  // replace the other.
  std::string Name(const std::vector<TNamePart>& parts);
  ExportNames Style() const { return fStyle; }

 private:
  ExportNames fStyle;
  std::unordered_set<std::string> fTaken;  // upper case
  // The suffix each name tries next, so that a thousand twins cost a try each, not one per earlier twin.
  std::unordered_map<std::string, int> fNextSuffix;
};

}  // namespace zentrova
