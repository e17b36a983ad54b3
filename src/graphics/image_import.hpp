// Edited pictures read back into a game's colours, for every importer of archives: a PNG as any
// editor saves it, each pixel one of the colours its export was written with (transparent pixels
// the export's transparent index), or, when asked, the nearest of them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "image/bitmap.hpp"

namespace zentrova {

// What cannot go back into the game: the message names the file, the place and the value.
class ImageImportError : public std::runtime_error {
 public:
  // Colours: pixels of colours the game does not have, which importing with the nearest colours
  // would change. Coding: bytes the archive's dictionary cannot code, which a new one could.
  enum class TKind : uint8_t { File, Colours, Coding };
  ImageImportError(const std::string& path, const std::string& what, TKind kind = TKind::File)
      : std::runtime_error(path + " " + what), fPath(path), fKind(kind) {}
  const std::string& Path() const { return fPath; }
  TKind Kind() const { return fKind; }

 private:
  std::string fPath;
  TKind fKind;
};

// The colours of an export and what its format holds at most.
struct TImportColours {
  // Index i of an export is colours[i]: the game's palette, and for masked images the transparent
  // indices after it (an entry of alpha 0 is where fully transparent pixels go).
  ColorTable colours;
  // Larger pictures are refused from their header, before anything is made for their pixels; what
  // names the limit in the message ("an EGA plane holds").
  int64_t maxPixels = 0;
  std::string limitName;
  // Map every other colour to the nearest of them instead of refusing it.
  bool nearest = false;
};

struct TImportedImage {
  BitmapPtr image;            // its colour table is the colours given
  int64_t nearestPixels = 0;  // pixels that --nearest changed
};

// Throws ImageImportError for a file that cannot be read or has a colour that is none of the
// export's (the first one with its place, and how many more there are).
TImportedImage ImportImage(const std::string& path, const TImportColours& colours);

}  // namespace zentrova
