// The view's drawing done into pixels of the program's own instead of on the window. Rectangles and
// image frames land where the window's layer puts them (platform/pixel_rules.hpp), and frames are
// scaled as SDL's software renderer scales unfiltered images: destination pixel i of a frame w
// source pixels wide shows source pixel (step / 2 + i * step) >> 16, step = (w << 16) / width drawn.
// So a picture of these pixels copied onto the window shows what drawing there would have, for one
// draw instead of one per cell where cells are a few pixels wide. Two cases the window's layer does
// otherwise are left to it: a viewport smaller than the window (SDL clips a scaled frame by cutting
// its source), and pixels of partial alpha drawn at their own size (SDL's unscaled blitters round
// the blend otherwise); the view draws neither.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "app/drawing.hpp"
#include "image/bitmap.hpp"
#include "image/pixmap.hpp"
#include "platform/graphics.hpp"
#include "platform/pixel_rules.hpp"

namespace zentrova {

// Frames cut from a bitmap for the pixel screen that made it, always unfiltered.
class TPixelImage : public IImage {
 public:
  struct TFrame {
    int32_t x, y;  // top-left corner in the pixels
  };

  TPixelImage(const void* owner, PixmapPtr pixels, int32_t frameWidth, int32_t frameHeight,
              std::vector<TFrame> frames)
      : fOwner(owner),
        fPixels(std::move(pixels)),
        fFrameWidth(frameWidth),
        fFrameHeight(frameHeight),
        fFrames(std::move(frames)) {}

  int32_t FrameCount() const override { return static_cast<int32_t>(fFrames.size()); }
  int32_t FrameWidth() const override { return fFrameWidth; }
  int32_t FrameHeight() const override { return fFrameHeight; }
  const void* Owner() const override { return fOwner; }

  // ARGB words, row by row; opaque images draw without blending, as the window's do.
  const uint32_t* Row(int32_t y) const {
    return fPixels->Pixels().data() + static_cast<size_t>(y) * static_cast<size_t>(fPixels->Width());
  }
  bool Opaque() const { return fPixels->Format() == PixmapFormat::RGB24; }
  const TFrame& Frame(int32_t frame) const { return fFrames[static_cast<size_t>(frame)]; }

 private:
  const void* fOwner;
  PixmapPtr fPixels;
  int32_t fFrameWidth, fFrameHeight;
  std::vector<TFrame> fFrames;
};

class TPixelScreen : public TLogicalScreen {
 public:
  TPixelScreen();
  // Its images know it by its address.
  TPixelScreen(const TPixelScreen&) = delete;
  TPixelScreen& operator=(const TPixelScreen&) = delete;

  // At most frameCount frames of frameWidth x frameHeight in reading order, cut from
  // bitmap.ToPixmap(alpha) as the window cuts its images; null when the bitmap holds none.
  ImagePtr CreateImage(const TBitmap& bitmap, bool alpha, int32_t frameWidth, int32_t frameHeight,
                       int32_t frameCount) const;

  // Starts drawing in the logical resolution of `like` on a window whose layer is in the given
  // state (scale, origin, colours; the whole window the viewport), keeping the window pixels of
  // `area`. The pixels are undefined until Clear.
  void Start(const TLogicalScreen& like, const TDrawState& layer, const pixel_rules::TPixelRect& area);
  // Fills the kept pixels with the clear colour.
  void Clear() override;
  // Lets the kept pixels go until the next Start.
  void Release();
  // Where the scales are powers of two and the origin is whole, shapes at whole logical positions
  // fall on the same pixels relative to their position's pixel, given its fraction of a pixel, so
  // the pixels a cell's repeated part wrote are written again for a later cell with the same key,
  // colour and fraction, until the next Start. Parts that blend with what lies below are always drawn.
  void DrawCellRow(std::span<const uint32_t> keys, std::span<const uint16_t> rests, float x, float y,
                   float step, TCellCall part) override;

  // The kept pixels, opaque; Area() says where they lie in the window.
  const TPixmap& Pixels() const { return fPixels; }
  const pixel_rules::TPixelRect& Area() const { return fArea; }

 protected:
  void DrawImage(const IImage& image, float x, float y, int32_t frame) override;
  void DrawRect(float x, float y, float width, float height) override;
  void SetColor(uint8_t red, uint8_t green, uint8_t blue) override;

 private:
  struct TWrite {
    int32_t dx, dy;  // from the pixel of the call's position
    uint32_t argb;
  };
  struct TPlacedWrite {
    int32_t offset;  // dx + dy * width of the kept pixels
    uint32_t argb;
  };
  // A repeated part as drawn: its writes, where they are repeatable.
  struct TRepeat {
    uint64_t fractionX = 0, fractionY = 0;  // bits of the fractions of a pixel
    uint32_t drawing = 0;                   // the Start it was drawn in
    uint32_t key = 0, colourBefore = 0, colourAfter = 0;
    uint32_t first = 0, count = 0;  // its writes in fWrites and fPlaced
    bool repeatable = false;
    pixel_rules::TPixelRect reach{0, 0, 0, 0};  // of the writes, from the pixel of the position

    bool Of(uint32_t drawnIn, uint32_t k, uint32_t colour, uint64_t x, uint64_t y) const {
      return drawing == drawnIn && key == k && colourBefore == colour && fractionX == x && fractionY == y;
    }
  };
  // Repeats are looked up by a hash of what they depend on; one that meets another's place is drawn
  // again and takes it.
  static constexpr size_t REPEAT_SLOTS = 4096;
  // Where cells are whole pixels apart, a row's cells share their fraction of a pixel, and the
  // repeated parts that write at most one pixel (a cell of one pixel) are found by key alone.
  struct TKnownKey {
    uint32_t context = 0;  // 0: unknown
    bool writes = false;   // or writes nothing
    int32_t dx = 0, dy = 0;
    uint32_t argb = 0;
  };
  static constexpr uint32_t KNOWN_KEYS = 65536;
  struct TContext {
    uint32_t colour;
    uint64_t fractionX, fractionY;
    uint32_t number;
  };

  // The part of r that is drawn on: inside the kept pixels.
  pixel_rules::TPixelRect Clipped(const pixel_rules::TPixelRect& r) const;
  uint32_t* PixelAt(int32_t x, int32_t y) { return fPixels.Row(y - fArea.top) + (x - fArea.left); }
  uint32_t Colour() const;
  void SetColour(uint32_t argb);
  template <bool Blend, bool Tint>
  void CopyFrame(const TPixelImage& image, const TPixelImage::TFrame& frame,
                 const pixel_rules::TPixelRect& to, const pixel_rules::TPixelRect& drawn);
  // The repeated part of a cell at window (windowX, windowY), exact; its repeat, or null where it was
  // drawn as it is.
  const TRepeat* DrawRepeated(uint32_t key, double windowX, double windowY, size_t cell, TCellCall part);
  // A row whose cells are whole pixels apart, the first at window (windowX, windowY).
  void DrawWholePixelRow(std::span<const uint32_t> keys, std::span<const uint16_t> rests, double windowX,
                         double windowY, int32_t step, TCellCall part);
  // The number of the colour and fractions in this drawing, for the known keys.
  uint32_t ContextOf(uint32_t colour, uint64_t fractionX, uint64_t fractionY);
  // Keeps what the cell's repeated part draws in the repeat instead of drawing it.
  void Record(TRepeat& repeat, int32_t pixelX, int32_t pixelY, size_t cell, TCellCall part);
  void RecordFrame(const TPixelImage& image, const TPixelImage::TFrame& frame,
                   const pixel_rules::TPixelRect& to);

  TDrawState fLayer;
  pixel_rules::TPixelRect fArea{0, 0, 0, 0};
  TPixmap fPixels{0, 0, PixmapFormat::RGB24};
  bool fExact = false;
  std::vector<TRepeat> fRepeats;
  uint32_t fDrawing = 0;              // counts the Starts
  std::vector<TKnownKey> fKnownKeys;  // made with the first row of whole pixels
  std::vector<TContext> fContexts;    // of this drawing
  uint32_t fContextsNumbered = 0;
  std::vector<TWrite> fWrites;        // of all repeats since Start
  std::vector<TPlacedWrite> fPlaced;  // the same, as offsets in the kept pixels
  TRepeat* fRecording = nullptr;
  int32_t fRecordX = 0, fRecordY = 0;
};

}  // namespace zentrova
