// The 2D layer over an SDL_Renderer, shared by the real window and the offscreen back end: pixel
// rules, images as textures with frame rectangles, text through SDL_ttf (loaded with the first
// text), frame pacing, read-back.
// Rectangles and image frames land where platform/pixel_rules.hpp says; lines and ellipses are
// rasterised here so every renderer driver gives the same pixels.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/clock.hpp"
#include "platform/graphics.hpp"
#include "platform/sdl/sdl_ttf_library.hpp"

namespace zentrova {

// Shared between a renderer and its images: an image that outlives its window must not free
// textures the renderer already took with it.
struct TSdlRenderContext {
  SDL_Renderer* renderer = nullptr;
};

class TSdlImage : public IImage {
 public:
  struct TFrame {
    size_t page;
    SDL_Rect rect;
  };

  TSdlImage(std::shared_ptr<TSdlRenderContext> context, int32_t frameWidth, int32_t frameHeight)
      : fContext(std::move(context)), fFrameWidth(frameWidth), fFrameHeight(frameHeight) {}
  ~TSdlImage() override;
  TSdlImage(const TSdlImage&) = delete;
  TSdlImage& operator=(const TSdlImage&) = delete;

  int32_t FrameCount() const override { return static_cast<int32_t>(fFrames.size()); }
  int32_t FrameWidth() const override { return fFrameWidth; }
  int32_t FrameHeight() const override { return fFrameHeight; }
  const void* Owner() const override { return fContext.get(); }

  std::shared_ptr<TSdlRenderContext> fContext;
  std::vector<SDL_Texture*> fPages;
  std::vector<TFrame> fFrames;
  int32_t fFrameWidth;
  int32_t fFrameHeight;
};

class TSdlRenderer2D : public IGraphics {
 public:
  // Windows larger than this are refused rather than allocated.
  static constexpr int32_t MAX_SIDE = 16384;
  static constexpr int64_t MAX_PIXELS = int64_t{1} << 26;
  static constexpr int FONT_SIZE = 12;

  explicit TSdlRenderer2D(IClock& clock) : fClock(clock) {}
  ~TSdlRenderer2D() override;
  TSdlRenderer2D(const TSdlRenderer2D&) = delete;
  TSdlRenderer2D& operator=(const TSdlRenderer2D&) = delete;

  int32_t Width() const override { return fWidth; }
  int32_t Height() const override { return fHeight; }
  void Present() override;
  bool FollowWindowSize() override;

  void SetClearColor(uint8_t red, uint8_t green, uint8_t blue) override;
  void Clear() override;
  void SetColor(uint8_t red, uint8_t green, uint8_t blue) override;
  void SetOrigin(float x, float y) override;
  void SetScale(float sx, float sy) override;
  void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void SetFilteredImages(bool filtered) override { fState.filteredImages = filtered; }
  TDrawState State() const override { return fState; }
  void SetState(const TDrawState& state) override;

  void DrawRect(float x, float y, float width, float height) override;
  void DrawLine(float x1, float y1, float x2, float y2, bool lastPixel) override;
  void DrawOval(float x, float y, float width, float height) override;
  void DrawText(const std::string& text, float x, float y) override;
  int32_t TextWidth(const std::string& text) override;
  int32_t TextHeight(const std::string& text) override;

  ImagePtr CreateImage(const TPixmap& pixmap, int32_t frameWidth, int32_t frameHeight,
                       int32_t frameCount) override;
  ImagePtr CreateImage(const TBitmap& bitmap, bool alpha, int32_t frameWidth, int32_t frameHeight,
                       int32_t frameCount) override;
  void DrawImage(const IImage& image, float x, float y, int32_t frame) override;
  bool UpdateImage(const IImage& image, const TPixmap& pixmap) override;
  void DrawCanvas(const IImage& canvas) override;
  PixmapPtr ReadFrame() override;
  ImagePtr KeptFrame() override;

  static bool ValidWindowSize(int32_t width, int32_t height);
  // The renderer driver in use ("opengl", "software"), "" without a window.
  std::string RendererName() const;

 protected:
  // Takes ownership of a renderer drawing onto a target of width x height. A non-zero rate with
  // timerPacing makes Present wait for the next of rate frames per second on the clock.
  bool AttachRenderer(SDL_Renderer* renderer, int32_t width, int32_t height, bool timerPacing, int32_t rate);
  // Destroys the renderer; images made with it stop drawing.
  void DetachRenderer();
  IClock& Clock() { return fClock; }

 private:
  // Where an image's frames go: columns x rows of them in the source, count used.
  struct TImageLayout {
    int32_t columns = 0, rows = 0;
    int64_t count = 0;
    bool inPlace = false;  // one texture with the frames where the source has them
    int32_t pageColumns = 0, pageRows = 0;
  };
  // A bitmap goes to its texture this many pixels at a time.
  static constexpr int32_t UPLOAD_BAND_PIXELS = 16384;

  // The frame is drawn into a picture of the window's size, which Present copies onto the window and
  // which stays for KeptFrame; straight onto the window where the renderer has no pictures, or where
  // it draws on pixels that stay as presented.
  void MakeFrame();
  // The software renderer draws on the window's own pixels, which Present shows and leaves as they
  // are: KeptFrame reads them back, and no frame costs a copy of the whole window.
  bool DrawsOnKeptPixels() const;
  // A picture of the window's size, for KeptFrame.
  ImagePtr CreateCanvas();
  // Drawing goes to the frame again (with none, to the window itself).
  void DrawToFrame();
  bool CanDraw() const { return fRenderer != nullptr && !fViewportEmpty; }
  void ApplyDrawColor();
  void WaitForFrame();
  TTF_Font* Font();
  SDL_Texture* RenderTextTexture(const std::string& text, int32_t* width, int32_t* height);
  // Drawn without blending when opaque.
  SDL_Texture* CreateTexture(int32_t width, int32_t height, bool opaque);
  // Null when the source holds no frame or a frame exceeds the largest texture.
  std::optional<TImageLayout> LayOutImage(int32_t width, int32_t height, int32_t frameWidth,
                                          int32_t frameHeight, int32_t frameCount) const;
  // The image of an in-place layout, and its texture, still to be filled.
  std::shared_ptr<TSdlImage> InPlaceImage(const TImageLayout& layout, int32_t frameWidth, int32_t frameHeight,
                                          bool opaque, SDL_Texture** page);
  // The image as one of this window's, or null.
  const TSdlImage* OwnImage(const IImage& image) const;

  IClock& fClock;
  std::shared_ptr<TSdlRenderContext> fContext;
  SDL_Renderer* fRenderer = nullptr;
  SDL_Texture* fFrame = nullptr;
  int32_t fWidth = 0;
  int32_t fHeight = 0;
  TDrawState fState;
  bool fViewportEmpty = false;

  bool fTimerPacing = false;
  double fFramePeriod = 0;  // milliseconds
  double fFrameFraction = 0;
  uint32_t fNextFrame = 0;
  bool fPresented = false;  // since the renderer was attached

  bool fFontTried = false;
  const TTtfLibrary* fTtf = nullptr;  // once a font was tried
  bool fTtfStarted = false;
  TTF_Font* fFont = nullptr;

  std::vector<SDL_Point> fPoints;  // reused by lines
  std::vector<SDL_Rect> fRows;     // reused by ellipses
};

}  // namespace zentrova
