// The graphics window and 2D drawing layer as the viewer uses it. Positions are window pixels
// relative to the origin and are never scaled; the scale applies to sizes (rectangles, ellipses,
// image frames, text) and to the span of a line from its first point, so zoom is done by the caller
// multiplying positions itself.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "image/bitmap.hpp"
#include "image/pixmap.hpp"

namespace zentrova {

// Equal frames cut from one pixmap in reading order (left to right, then top to bottom).
class IImage {
 public:
  virtual ~IImage() = default;
  virtual int32_t FrameCount() const = 0;
  virtual int32_t FrameWidth() const = 0;
  virtual int32_t FrameHeight() const = 0;
  // What made the image (the window's drawing layer tells its own images by it), null for none.
  virtual const void* Owner() const = 0;
};

using ImagePtr = std::shared_ptr<IImage>;

// Everything the drawing calls set, so that a borrower of the window (the requester drawn in it)
// can put it back.
struct TDrawState {
  uint8_t clearRed = 0, clearGreen = 0, clearBlue = 0;
  uint8_t red = 255, green = 255, blue = 255;
  float originX = 0, originY = 0;
  float scaleX = 1, scaleY = 1;
  int32_t viewportX = 0, viewportY = 0, viewportWidth = 0, viewportHeight = 0;  // the whole window on opening
  bool filteredImages = true;

  bool operator==(const TDrawState&) const = default;
};

class IGraphics {
 public:
  virtual ~IGraphics() = default;

  // depth 0 opens a window, any other value a full-screen mode of that colour depth. A non-zero rate
  // paces Present to that many frames per second (a timer in a window, the vertical blank in full
  // screen). False when no mode could be set; Width then reports 0.
  virtual bool OpenWindow(int32_t width, int32_t height, int32_t depth, int32_t rate) = 0;
  // Width reports 0 afterwards; images made for the window stop drawing.
  virtual void CloseWindow() = 0;
  virtual int32_t Width() const = 0;
  virtual int32_t Height() const = 0;
  virtual void Present() = 0;
  // Takes in the size the window has now, after the user resized, maximised or restored it or it
  // went to the whole screen; true when it changed (Width and Height then report it).
  virtual bool FollowWindowSize() = 0;

  // The window as the desktop shows it; nothing where there is no desktop window.
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetIcon(const TPixmap& icon) = 0;
  // Between a window and the whole screen.
  virtual void ToggleFullScreen() = 0;

  virtual void SetClearColor(uint8_t red, uint8_t green, uint8_t blue) = 0;
  // Fills the whole window with the clear colour, whatever the viewport.
  virtual void Clear() = 0;
  // Fill colour of rectangles, lines, ellipses and text, and the tint of images.
  virtual void SetColor(uint8_t red, uint8_t green, uint8_t blue) = 0;
  virtual void SetOrigin(float x, float y) = 0;
  virtual void SetScale(float sx, float sy) = 0;
  // Clips drawing to a rectangle of window pixels.
  virtual void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  // Images created from now on are scaled smoothly (true, the initial setting) or with hard pixel
  // edges (false). Transparency always comes from the alpha of the source pixels only.
  virtual void SetFilteredImages(bool filtered) = 0;
  virtual TDrawState State() const = 0;
  virtual void SetState(const TDrawState& state) = 0;

  virtual void DrawRect(float x, float y, float width, float height) = 0;
  // One window pixel wide; the end pixel is drawn only with lastPixel set.
  virtual void DrawLine(float x1, float y1, float x2, float y2, bool lastPixel) = 0;
  // Filled ellipse inside the rectangle.
  virtual void DrawOval(float x, float y, float width, float height) = 0;
  // Text in the built-in font, top-left corner at (x, y). Width and height are unscaled pixels.
  virtual void DrawText(const std::string& text, float x, float y) = 0;
  virtual int32_t TextWidth(const std::string& text) = 0;
  virtual int32_t TextHeight(const std::string& text) = 0;

  // At most frameCount frames of frameWidth x frameHeight, as many as the pixmap holds; null when it
  // holds none. The image is valid while this window stays open.
  virtual ImagePtr CreateImage(const TPixmap& pixmap, int32_t frameWidth, int32_t frameHeight,
                               int32_t frameCount) = 0;
  // The image of bitmap.ToPixmap(alpha), without that whole pixmap at once where it can: a tall tile
  // column would cost start-up a second, 32-bit copy of every tile.
  virtual ImagePtr CreateImage(const TBitmap& bitmap, bool alpha, int32_t frameWidth, int32_t frameHeight,
                               int32_t frameCount) = 0;
  // Draws nothing for a frame the image does not have.
  virtual void DrawImage(const IImage& image, float x, float y, int32_t frame) = 0;

  // Puts a pixmap's pixels in place of those of a one-frame image made from a pixmap of the same size
  // and format, as drawing it again and again costs less than making a new image each time. False,
  // with the image unchanged, for any other image.
  virtual bool UpdateImage(const IImage& image, const TPixmap& pixmap) = 0;

  // The frame drawn since the last Clear, as opaque RGB (it stays readable after Present). Null
  // without a window.
  virtual PixmapPtr ReadFrame() = 0;
  // A canvas holding the frame presented last (unless drawing has gone on since), to be drawn again
  // where a dialog covered it; null where the window keeps no frame.
  virtual ImagePtr KeptFrame() = 0;
  // Draws a canvas from KeptFrame over the whole window, whatever the origin, scale and viewport.
  virtual void DrawCanvas(const IImage& canvas) = 0;
};

}  // namespace zentrova
