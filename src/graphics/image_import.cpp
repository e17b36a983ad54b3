/*
 * Loads a PNG and turns it into an indexed bitmap over a given colour table. LoadChecked refuses
 * oversized pictures and reports PNG failures as ImageImportError, then TColourMatcher finds an
 * index for each pixel. Pixels without an exact match get the nearest colour and are counted; only
 * after the loop is it decided whether that result is returned or an error names the first of
 * them.
 */
#include "graphics/image_import.hpp"

#include <cstdio>
#include <optional>
#include <unordered_map>

#include "image/png.hpp"

namespace zentrova {

namespace {

constexpr uint32_t ALPHA = 0xFF000000u;

bool Opaque(uint32_t argb) {
  return (argb & ALPHA) == ALPHA;
}

bool Clear(uint32_t argb) {
  return (argb & ALPHA) == 0;
}

// "#RRGGBB", with the alpha when the pixel is not opaque.
std::string ColourText(uint32_t argb) {
  char text[32];
  std::snprintf(text, sizeof text, "#%06X", argb & 0xFFFFFFu);
  std::string shown = text;
  if (!Opaque(argb)) shown += " at alpha " + std::to_string(argb >> 24);
  return shown;
}

// The index of each colour an export was written with. A transparent pixel is the export's
// transparent index whatever colour an editor left under it.
class TColourMatcher {
 public:
  explicit TColourMatcher(const std::vector<uint32_t>& table) {
    for (size_t i = 0; i < table.size() && i < 256; ++i) {
      const auto index = static_cast<uint8_t>(i);
      // emplace keeps the first entry of a repeated colour: if indices 2 and 7 hold the same
      // value, pixels of it become 2.
      fExact.emplace(table[i], index);
      if (Clear(table[i]) && !fClear) fClear = index;
      if (Opaque(table[i])) {
        fOpaque.push_back(table[i]);
        fOpaqueIndex.push_back(index);
      }
    }
  }

  std::optional<uint8_t> Exact(uint32_t argb) const {
    auto found = fExact.find(argb);
    if (found != fExact.end()) return found->second;
    if (Clear(argb) && fClear) return fClear;
    return std::nullopt;
  }

  // Mostly clear pixels become the transparent index where there is one, the others the opaque
  // colour nearest by red, green and blue.
  uint8_t Nearest(uint32_t argb) const {
    // Alpha 127 still counts as clear and 128 does not. Without a transparent entry even a clear
    // pixel falls through to the opaque colours.
    if ((argb >> 24) < 128 && fClear) return *fClear;
    if (fOpaque.empty()) return fClear.value_or(0);
    // The search returns a position in fOpaque, which leaves out entries that are not opaque, so
    // it has to be translated back. For a table of opaque, clear, opaque, position 1 is index 2.
    return fOpaqueIndex[FindNearestColor(argb | ALPHA, fOpaque)];
  }

  size_t OpaqueColours() const { return fOpaque.size(); }

 private:
  std::unordered_map<uint32_t, uint8_t> fExact;
  std::optional<uint8_t> fClear;
  std::vector<uint32_t> fOpaque;
  std::vector<uint8_t> fOpaqueIndex;
};

PixmapPtr LoadChecked(const std::string& path, const TImportColours& colours) {
  try {
    return LoadPNGColours(path, [&](int32_t width, int32_t height) {
      // The product is taken in 64 bits, since two large 32-bit sides could overflow before the
      // comparison.
      if (int64_t{width} * height > colours.maxPixels) {
        throw ImageImportError(path, "is " + std::to_string(width) + " x " + std::to_string(height) +
                                         " pixels, more than the " + std::to_string(colours.maxPixels) + " " +
                                         colours.limitName);
      }
    });
  } catch (const PngError& e) {
    // The size refusal thrown in the callback is no PngError, so it does not get the path prefixed
    // a second time here.
    throw ImageImportError(path, e.what());
  }
}

}  // namespace

TImportedImage ImportImage(const std::string& path, const TImportColours& colours) {
  const PixmapPtr pixmap = LoadChecked(path, colours);
  const TColourMatcher matcher(*colours.colours);
  TImportedImage result;
  result.image = CreateBitmap(pixmap->Width(), pixmap->Height(), colours.colours, 0);
  const std::vector<uint32_t>& pixels = pixmap->Pixels();
  std::optional<size_t> firstWrong;
  int64_t wrong = 0;
  // Pictures come in runs of one colour: the last answer is asked first.
  uint32_t last = 0;
  // Primes the cached answer for last's starting value, so a first pixel of 0 needs no special
  // case.
  std::optional<uint8_t> lastIndex = matcher.Exact(0);
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (pixels[i] != last) {
      last = pixels[i];
      lastIndex = matcher.Exact(last);
    }
    if (lastIndex) {
      result.image->fPixels[i] = *lastIndex;
      continue;
    }
    if (!firstWrong) firstWrong = i;
    ++wrong;
    result.image->fPixels[i] = matcher.Nearest(pixels[i]);
  }
  if (wrong == 0) return result;
  if (colours.nearest) {
    result.nearestPixels = wrong;
    return result;
  }
  const int32_t width = pixmap->Width();
  // Pixels are stored row by row: at width 320, index 645 is x 5, y 2.
  const int32_t x = static_cast<int32_t>(*firstWrong % width), y = static_cast<int32_t>(*firstWrong / width);
  std::string more = wrong == 1 ? "" : ", and " + std::to_string(wrong - 1) + " more pixels are none either";
  throw ImageImportError(path,
                         "has pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") in " +
                             ColourText(pixels[*firstWrong]) + ", which is none of the " +
                             std::to_string(matcher.OpaqueColours()) + " colours of the game's palette" +
                             more,
                         ImageImportError::TKind::Colours);
}

}  // namespace zentrova
