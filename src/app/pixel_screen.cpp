/*
 * Draws rectangles and image frames into a pixel buffer that covers one area of the window, and
 * saves work on rows of cells by replaying what a cell with the same key drew before. Start fixes
 * the scale, origin and area and forgets earlier recordings, so it comes before any drawing.
 * DrawCellRow picks a path: the base class where positions are not exact, DrawRepeated for each
 * cell, or DrawWholePixelRow, which adds a table by key in front of DrawRepeated. While fRecording
 * is set, DrawRect and DrawImage append to fWrites instead of touching the buffer.
 */
#include "app/pixel_screen.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

namespace zentrova {

using pixel_rules::TPixelRect;

namespace {

constexpr uint32_t OPAQUE = 0xFF000000u;

uint32_t Channel(uint32_t argb, int shift) {
  return (argb >> shift) & 255;
}

uint32_t Argb(uint32_t red, uint32_t green, uint32_t blue) {
  return OPAQUE | red << 16 | green << 8 | blue;
}

// The pixel with the tint multiplied into each colour channel as SDL's blitters do (c * tint / 255),
// its alpha kept.
uint32_t Tinted(uint32_t pixel, uint32_t tint) {
  // Each product is divided by itself and rounded down: 200 tinted with 128 gives 25600 / 255 =
  // 100. A tint of 255 leaves the channel as it is.
  return (pixel & OPAQUE) | (Channel(pixel, 16) * Channel(tint, 16) / 255) << 16 |
         (Channel(pixel, 8) * Channel(tint, 8) / 255) << 8 | Channel(pixel, 0) * Channel(tint, 0) / 255;
}

// A pixel of alpha a blended over below as SDL's blitters blend: c * a / 255 + (255 - a) * below / 255
// per channel.
uint32_t Blended(uint32_t pixel, uint32_t below) {
  const uint32_t alpha = pixel >> 24, rest = 255 - alpha;
  auto mix = [&](int shift) {
    // Both terms are rounded down separately, so 200 at alpha 128 over 100 gives 100 + 49 = 149,
    // where a single division would give 150.
    return Channel(pixel, shift) * alpha / 255 + rest * Channel(below, shift) / 255;
  };
  return Argb(mix(16), mix(8), mix(0));
}

// The source pixel of each destination pixel along one side, in SDL's 16.16 steps.
struct TSteps {
  // Positions are fixed-point numbers with 16 fraction bits. Starting half a step in samples the
  // middle of each destination pixel: 8 source pixels drawn 16 wide have step 32768 and first
  // 16384, so the pixels shown are 0, 0, 1, 1 and so on. The drawn size must not be 0; callers
  // return on an empty rectangle first.
  uint64_t step, first;  // first: the position of the first pixel walked

  TSteps(int32_t source, int32_t drawn, int32_t skipped)
      : step((uint64_t{static_cast<uint32_t>(source)} << 16) / static_cast<uint32_t>(drawn)),
        first(step / 2 + step * static_cast<uint64_t>(skipped)) {}
};

// A power of two, which multiplies whole numbers into floats and doubles without rounding.
bool PowerOfTwo(double v) {
  int exponent = 0;
  // frexp returns a fraction from 0.5 up to 1, and exactly 0.5 for powers of two such as 0.25, 1
  // and 8.
  return v > 0 && std::frexp(v, &exponent) == 0.5;
}

// A whole number within the window's reach.
bool Whole(float v) {
  // The limit is tested first because converting a float beyond int32_t's range is undefined; NaN
  // fails that test as well.
  return std::fabs(v) < pixel_rules::COORD_LIMIT && v == static_cast<float>(static_cast<int32_t>(v));
}

// Two inputs may share a slot without harm to the picture, since TRepeat::Of compares the full
// values. The mask in the last step needs Slots to be a power of two.
template <size_t Slots>
size_t RepeatSlot(uint32_t key, uint32_t colour, uint64_t fractionX, uint64_t fractionY) {
  static_assert(std::has_single_bit(Slots));
  uint64_t hash = (uint64_t{key} << 24 | (colour & 0xFFFFFFu)) ^ fractionX ^ fractionY >> 7;
  hash *= 0x9E3779B97F4A7C15u;
  return static_cast<size_t>(hash >> 40) & (Slots - 1);
}

}  // namespace

TPixelScreen::TPixelScreen() : fRepeats(REPEAT_SLOTS) {}

ImagePtr TPixelScreen::CreateImage(const TBitmap& bitmap, bool alpha, int32_t frameWidth, int32_t frameHeight,
                                   int32_t frameCount) const {
  if (frameWidth < 1 || frameHeight < 1 || frameCount < 1) return nullptr;
  // Only whole frames count: a bitmap 40 wide with frames 16 wide has 2 columns, and the last 8
  // pixels are left out.
  const int32_t columns = bitmap.fWidth / frameWidth, rows = bitmap.fHeight / frameHeight;
  const int64_t count = std::min<int64_t>(frameCount, int64_t{columns} * rows);
  if (count < 1) return nullptr;
  std::vector<TPixelImage::TFrame> frames(static_cast<size_t>(count));
  for (int64_t n = 0; n < count; ++n) {
    // Reading order: with 3 columns, frame 5 lies in column 2 of row 1.
    frames[static_cast<size_t>(n)] = {static_cast<int32_t>(n % columns) * frameWidth,
                                      static_cast<int32_t>(n / columns) * frameHeight};
  }
  return std::make_shared<TPixelImage>(this, bitmap.ToPixmap(alpha), frameWidth, frameHeight,
                                       std::move(frames));
}

void TPixelScreen::Start(const TLogicalScreen& like, const TDrawState& layer, const TPixelRect& area) {
  fWidth = like.VirtualWidth();
  fHeight = like.VirtualHeight();
  fScaleX = like.ScaleX();
  fScaleY = like.ScaleY();
  fLayer = layer;
  fArea = area;

  // The buffer is kept while the area's size stays the same, with the old picture still in it.
  if (fPixels.Width() != area.Width() || fPixels.Height() != area.Height())
    fPixels = TPixmap(area.Width(), area.Height(), PixmapFormat::RGB24);
  // Recordings may be replayed only if equal fractions of a pixel give equal pixels. That takes
  // scales that multiply without rounding, the same scales in the layer, and a whole origin.
  fExact = PowerOfTwo(fScaleX) && PowerOfTwo(fScaleY) && double{layer.scaleX} == fScaleX &&
           double{layer.scaleY} == fScaleY && layer.originX == std::floor(layer.originX) &&
           layer.originY == std::floor(layer.originY);
  // Makes every slot of fRepeats stale without visiting them, as Of compares this number. It must
  // go together with clearing fWrites and fPlaced, which the slots index.
  ++fDrawing;
  fContexts.clear();
  fWrites.clear();
  fPlaced.clear();
}

void TPixelScreen::Clear() {
  fPixels.Clear(Argb(fLayer.clearRed, fLayer.clearGreen, fLayer.clearBlue));
}

void TPixelScreen::Release() {
  // With an empty area every later draw is clipped away, so nothing reaches the empty buffer.
  fArea = {0, 0, 0, 0};
  fPixels = TPixmap(0, 0, PixmapFormat::RGB24);
}

void TPixelScreen::SetColor(uint8_t red, uint8_t green, uint8_t blue) {
  fLayer.red = red;
  fLayer.green = green;
  fLayer.blue = blue;
}

uint32_t TPixelScreen::Colour() const {
  return Argb(fLayer.red, fLayer.green, fLayer.blue);
}

void TPixelScreen::SetColour(uint32_t argb) {
  SetColor(static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb));
}

// Rectangles that do not meet come out with an edge at or past its opposite one, so callers test
// Empty before drawing.
TPixelRect TPixelScreen::Clipped(const TPixelRect& r) const {
  return {std::max(r.left, fArea.left), std::max(r.top, fArea.top), std::min(r.right, fArea.right),
          std::min(r.bottom, fArea.bottom)};
}

void TPixelScreen::DrawRect(float x, float y, float width, float height) {
  const TPixelRect to = pixel_rules::ScaledRect(fLayer, x, y, width, height);
  // Recording ignores the kept area: a shape cut off at this cell may be fully visible where it is
  // replayed.
  if (fRecording) {
    for (int32_t row = to.top; row < to.bottom; ++row) {
      for (int32_t column = to.left; column < to.right; ++column)
        fWrites.push_back({column - fRecordX, row - fRecordY, Colour()});
    }
    return;
  }
  const TPixelRect drawn = Clipped(to);
  if (to.Empty() || drawn.Empty()) return;
  for (int32_t row = drawn.top; row < drawn.bottom; ++row)
    std::fill_n(PixelAt(drawn.left, row), drawn.Width(), Colour());
}

void TPixelScreen::DrawImage(const IImage& image, float x, float y, int32_t frame) {
  // Only images of this screen are its own kind.
  if (image.Owner() != this || frame < 0 || frame >= image.FrameCount()) return;
  const auto& source = static_cast<const TPixelImage&>(image);
  const TPixelRect to = pixel_rules::ScaledRect(fLayer, x, y, static_cast<float>(source.FrameWidth()),
                                                static_cast<float>(source.FrameHeight()));
  if (to.Empty()) return;
  const TPixelImage::TFrame& at = source.Frame(frame);
  // As in DrawRect, recording comes before clipping.
  if (fRecording) {
    RecordFrame(source, at, to);
    return;
  }
  const TPixelRect drawn = Clipped(to);
  if (drawn.Empty()) return;
  // White changes nothing, so it takes the copy without tinting.
  const bool tint = Colour() != Argb(255, 255, 255);
  if (source.Opaque()) {
    tint ? CopyFrame<false, true>(source, at, to, drawn) : CopyFrame<false, false>(source, at, to, drawn);
  } else {
    tint ? CopyFrame<true, true>(source, at, to, drawn) : CopyFrame<true, false>(source, at, to, drawn);
  }
}

// The frame scaled onto `to`, of which `drawn` is kept.
template <bool Blend, bool Tint>
void TPixelScreen::CopyFrame(const TPixelImage& image, const TPixelImage::TFrame& frame, const TPixelRect& to,
                             const TPixelRect& drawn) {
  // The steps begin at the first visible pixel but are measured on the whole rectangle, so a
  // clipped frame shows the same source pixels as an unclipped one.
  const TSteps across(image.FrameWidth(), to.Width(), drawn.left - to.left);
  TSteps down(image.FrameHeight(), to.Height(), drawn.top - to.top);
  const uint32_t tint = Colour();
  for (int32_t row = drawn.top; row < drawn.bottom; ++row, down.first += down.step) {
    const uint32_t* in = image.Row(frame.y + static_cast<int32_t>(down.first >> 16)) + frame.x;
    uint32_t* out = PixelAt(drawn.left, row);
    uint64_t position = across.first;
    for (int32_t column = drawn.left; column < drawn.right; ++column, ++out, position += across.step) {
      uint32_t pixel = in[position >> 16];
      // Tinting keeps the alpha, so the blend below can still rely on it.
      if constexpr (Tint) pixel = Tinted(pixel, tint);
      if constexpr (Blend) {
        if (pixel >> 24 == 0) continue;
        if (pixel >> 24 < 255) pixel = Blended(pixel, *out);
      }
      *out = pixel | OPAQUE;
    }
  }
}

// Writes the whole frame as offsets from the recorded position. It always tints, which for white
// gives the same pixel back, and ends with solid colours only.
void TPixelScreen::RecordFrame(const TPixelImage& image, const TPixelImage::TFrame& frame,
                               const TPixelRect& to) {
  const TSteps across(image.FrameWidth(), to.Width(), 0);
  TSteps down(image.FrameHeight(), to.Height(), 0);
  const uint32_t tint = Colour();
  for (int32_t row = to.top; row < to.bottom; ++row, down.first += down.step) {
    const uint32_t* in = image.Row(frame.y + static_cast<int32_t>(down.first >> 16)) + frame.x;
    uint64_t position = across.first;
    for (int32_t column = to.left; column < to.right; ++column, position += across.step) {
      const uint32_t pixel = Tinted(in[position >> 16], tint);
      // Fully transparent pixels leave no write, so replaying a frame does not paint over what is
      // below. An opaque image's alpha byte is ignored.
      if (!image.Opaque() && pixel >> 24 == 0) continue;
      // What lies below would change the colour: not the same pixels everywhere.
      if (!image.Opaque() && pixel >> 24 < 255) fRecording->repeatable = false;
      fWrites.push_back({column - fRecordX, row - fRecordY, pixel | OPAQUE});
    }
  }
}

void TPixelScreen::DrawCellRow(std::span<const uint32_t> keys, std::span<const uint16_t> rests, float x,
                               float y, float step, TCellCall part) {
  // Exact: whole logical positions times powers of two, plus a whole origin.
  const double windowX = fLayer.originX + x * fScaleX, windowY = fLayer.originY + y * fScaleY;
  const double windowStep = step * fScaleX,
               windowEnd = windowX + static_cast<double>(keys.size()) * windowStep;
  // The limits are written as a negated "less than", so NaN also takes the base class's path. A
  // row drawn inside a recorded part goes there too, since recordings do not nest.
  if (!fExact || fRecording || !Whole(x) || !Whole(y) || !Whole(step) ||
      !(std::fabs(windowX) < pixel_rules::COORD_LIMIT && std::fabs(windowEnd) < pixel_rules::COORD_LIMIT &&
        std::fabs(windowY) < pixel_rules::COORD_LIMIT)) {
    TLogicalScreen::DrawCellRow(keys, rests, x, y, step, part);
    return;
  }
  // A logical step of 16 at scale 0.25 is 4 window pixels and takes the fast row; at scale 1/32 it
  // is half a pixel, so the fractions alternate from cell to cell.
  if (Whole(static_cast<float>(windowStep)) && double{static_cast<float>(windowStep)} == windowStep) {
    DrawWholePixelRow(keys, rests, windowX, windowY, static_cast<int32_t>(windowStep), part);
    return;
  }
  for (size_t cell = 0; cell < keys.size(); ++cell) {
    DrawRepeated(keys[cell], windowX + static_cast<double>(cell) * windowStep, windowY, cell, part);
    // The rest of a cell is drawn right after its repeated part, so it lies on top and later cells
    // come after both.
    if (rests[cell] != 0) part(cell, false);
  }
}

void TPixelScreen::DrawWholePixelRow(std::span<const uint32_t> keys, std::span<const uint16_t> rests,
                                     double windowX, double windowY, int32_t step, TCellCall part) {
  if (fKnownKeys.empty()) fKnownKeys.resize(KNOWN_KEYS);
  const int32_t firstX = pixel_rules::Floor(windowX), py = pixel_rules::Floor(windowY);
  // The bits of the fractions are compared, not the numbers, so a match is exact.
  const auto fractionX = std::bit_cast<uint64_t>(windowX - firstX),
             fractionY = std::bit_cast<uint64_t>(windowY - py);
  uint32_t colour = Colour();
  uint32_t context = ContextOf(colour, fractionX, fractionY);
  for (size_t cell = 0; cell < keys.size(); ++cell) {
    const uint32_t key = keys[cell];
    const int32_t px = firstX + static_cast<int32_t>(cell) * step;
    // A known key needs neither the hash lookup nor a call of part: at most one pixel is written.
    // Keys from KNOWN_KEYS up go through DrawRepeated each time.
    if (key < KNOWN_KEYS && fKnownKeys[key].context == context) {
      const TKnownKey& known = fKnownKeys[key];
      const int32_t wx = px + known.dx, wy = py + known.dy;
      if (known.writes && wx >= fArea.left && wx < fArea.right && wy >= fArea.top && wy < fArea.bottom)
        *PixelAt(wx, wy) = known.argb;
    } else {
      const TRepeat* repeat =
          DrawRepeated(key, windowX + static_cast<double>(px - firstX), windowY, cell, part);
      // A part that changes the colour is not learned, because the quick path above does not set
      // it.
      if (key < KNOWN_KEYS && repeat && repeat->count <= 1 && repeat->colourAfter == colour) {
        // A part that writes nothing is remembered as well, so empty cells are skipped quickly.
        const TWrite write = repeat->count == 1 ? fWrites[repeat->first] : TWrite{0, 0, 0};
        fKnownKeys[key] = {context, repeat->count == 1, write.dx, write.dy, write.argb};
      }
    }
    if (rests[cell] != 0) part(cell, false);
    // Either part may have left another colour, which tints the cells that follow. Pixels learned
    // under the old colour must not be used for them, hence the new context.
    if (Colour() != colour) {
      colour = Colour();
      context = ContextOf(colour, fractionX, fractionY);
    }
  }
}

uint32_t TPixelScreen::ContextOf(uint32_t colour, uint64_t fractionX, uint64_t fractionY) {
  for (const TContext& known : fContexts) {
    if (known.colour == colour && known.fractionX == fractionX && known.fractionY == fractionY)
      return known.number;
  }
  // Numbers go on from drawing to drawing, so that the known keys of earlier ones mean nothing.
  fContexts.push_back({colour, fractionX, fractionY, ++fContextsNumbered});
  // Counting up before use makes 1 the first number, which keeps 0 free for keys not yet known.
  return fContextsNumbered;
}

const TPixelScreen::TRepeat* TPixelScreen::DrawRepeated(uint32_t key, double windowX, double windowY,
                                                        size_t cell, TCellCall part) {
  const int32_t px = pixel_rules::Floor(windowX), py = pixel_rules::Floor(windowY);
  const auto fractionX = std::bit_cast<uint64_t>(windowX - px),
             fractionY = std::bit_cast<uint64_t>(windowY - py);
  const uint32_t colour = Colour();
  TRepeat& repeat = fRepeats[RepeatSlot<REPEAT_SLOTS>(key, colour, fractionX, fractionY)];
  // The slot is empty, from an earlier drawing or taken by other inputs. Recording overwrites it;
  // the writes of the one it held stay in fWrites until the next Start.
  if (!repeat.Of(fDrawing, key, colour, fractionX, fractionY)) {
    repeat.key = key;
    repeat.fractionX = fractionX;
    repeat.fractionY = fractionY;
    Record(repeat, px, py, cell, part);
  }
  if (!repeat.repeatable) {
    // Record has put the colour back and ended recording, so this second call draws straight into
    // the buffer from the same starting state.
    part(cell, true);
    return nullptr;
  }
  const TPixelRect& reach = repeat.reach;
  // When all writes land inside the kept pixels, one test replaces a test per write and the ready
  // offsets can be used. Cells at the edge are clipped write by write below.
  if (px + reach.left >= fArea.left && px + reach.right <= fArea.right && py + reach.top >= fArea.top &&
      py + reach.bottom <= fArea.bottom) {
    uint32_t* at = PixelAt(px, py);
    const TPlacedWrite* write = fPlaced.data() + repeat.first;
    for (const TPlacedWrite* end = write + repeat.count; write != end; ++write)
      at[write->offset] = write->argb;
  } else {
    const TWrite* write = fWrites.data() + repeat.first;
    for (const TWrite* end = write + repeat.count; write != end; ++write) {
      const int32_t wx = px + write->dx, wy = py + write->dy;
      if (wx >= fArea.left && wx < fArea.right && wy >= fArea.top && wy < fArea.bottom)
        *PixelAt(wx, wy) = write->argb;
    }
  }
  // The part was not run for a replayed cell, so the colour it would have left is set here.
  if (repeat.colourAfter != colour) SetColour(repeat.colourAfter);
  return &repeat;
}

// Runs the part once with fRecording set and keeps its writes as a range. fWrites and fPlaced grow
// by the same number here, so first and count serve both.
void TPixelScreen::Record(TRepeat& repeat, int32_t pixelX, int32_t pixelY, size_t cell, TCellCall part) {
  repeat.drawing = fDrawing;
  repeat.repeatable = true;
  repeat.colourBefore = Colour();
  repeat.first = static_cast<uint32_t>(fWrites.size());
  fRecording = &repeat;
  fRecordX = pixelX;
  fRecordY = pixelY;
  part(cell, true);
  fRecording = nullptr;
  repeat.count = static_cast<uint32_t>(fWrites.size() - repeat.first);
  repeat.colourAfter = Colour();
  // DrawRepeated sets colourAfter itself, for new and replayed cells alike.
  SetColour(repeat.colourBefore);
  repeat.reach = {0, 0, 0, 0};
  for (size_t i = repeat.first; i < fWrites.size(); ++i) {
    const TWrite& write = fWrites[i];
    // Saves the multiplication on replay: in a buffer 100 pixels wide, a write at (2, 1) has
    // offset 102. The offset holds only for this buffer width, so it lasts no longer than the
    // drawing.
    fPlaced.push_back({write.dx + write.dy * fPixels.Width(), write.argb});
    // Right and bottom lie one past the last pixel, as in the other rectangles. Starting from
    // zeros keeps the position's own corner within the reach.
    repeat.reach = {std::min(repeat.reach.left, write.dx), std::min(repeat.reach.top, write.dy),
                    std::max(repeat.reach.right, write.dx + 1), std::max(repeat.reach.bottom, write.dy + 1)};
  }
}

}  // namespace zentrova
