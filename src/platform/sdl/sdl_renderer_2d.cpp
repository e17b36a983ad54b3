/*
 * Draws shapes, lines, text and images through an SDL renderer, using the colour, origin, scale
 * and viewport kept in one draw state. Where the renderer is not a software one and supports
 * targets, drawing goes into a frame texture that Present copies to the window, so the picture
 * remains for the next frame to build on. A renderer must be attached before anything appears, and
 * it is owned from then on. Images share a context with it; detaching clears the pointer in that
 * context, so images may outlive the renderer.
 */
#include "platform/sdl/sdl_renderer_2d.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/pixel_rules.hpp"
#include "platform/sdl/sdl_ttf_library.hpp"
#include "platform/utf8.hpp"
#include "resources/resources.hpp"

namespace zentrova {

namespace {

using pixel_rules::PixelOf;
using pixel_rules::TPixelRect;

// Clips the segment to the rectangle [x0, x1] x [y0, y1] (Liang-Barsky). False when nothing is left;
// otherwise t0/t1 are the kept part of the segment, as fractions of it.
bool ClipSegment(double ax, double ay, double bx, double by, double x0, double y0, double x1, double y1,
                 double* t0, double* t1) {
  double dx = bx - ax, dy = by - ay;
  double p[4] = {-dx, dx, -dy, dy};
  double q[4] = {ax - x0, x1 - ax, ay - y0, y1 - ay};
  *t0 = 0;
  *t1 = 1;
  // Each pair p, q stands for one edge. A negative p means the segment enters there and can raise
  // t0; a positive p means it leaves and can lower t1. From x = 0 to 10 with x1 = 4, p = 10 and q
  // = 4, so t1 becomes 0.4.
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      // The segment runs parallel to this edge: it is wholly outside or the edge does not matter,
      // and the division by zero is avoided.
      if (q[i] < 0) return false;
      continue;
    }
    double t = q[i] / p[i];
    if (p[i] < 0) {
      *t0 = std::max(*t0, t);
    } else {
      *t1 = std::min(*t1, t);
    }
  }
  return *t0 <= *t1;
}

}  // namespace

TSdlImage::~TSdlImage() {
  // SDL frees a renderer's textures together with the renderer, so once it is gone the pages must
  // not be destroyed a second time.
  if (!fContext || !fContext->renderer) return;
  for (SDL_Texture* page : fPages) SDL_DestroyTexture(page);
}

TSdlRenderer2D::~TSdlRenderer2D() {
  // The font has to be closed before the library that opened it is shut down. Quit runs only after
  // an Init that succeeded.
  DetachRenderer();
  if (fFont) fTtf->CloseFont(fFont);
  if (fTtfStarted) fTtf->Quit();
}

bool TSdlRenderer2D::ValidWindowSize(int32_t width, int32_t height) {
  // The product is taken in 64 bits, so the comparison with the pixel limit cannot overflow.
  return width > 0 && height > 0 && width <= MAX_SIDE && height <= MAX_SIDE &&
         int64_t{width} * height <= MAX_PIXELS;
}

std::string TSdlRenderer2D::RendererName() const {
  SDL_RendererInfo info;
  if (!fRenderer || SDL_GetRendererInfo(fRenderer, &info) != 0) return "";
  return info.name ? info.name : "";
}

bool TSdlRenderer2D::AttachRenderer(SDL_Renderer* renderer, int32_t width, int32_t height, bool timerPacing,
                                    int32_t rate) {
  // The former renderer is destroyed even when the new one is null.
  DetachRenderer();
  if (!renderer) return false;
  fRenderer = renderer;
  // A new context for each renderer: images made for an earlier one still name the old context,
  // and OwnImage turns them away.
  fContext = std::make_shared<TSdlRenderContext>();
  fContext->renderer = renderer;
  fWidth = width;
  fHeight = height;
  // A rate of zero or less turns timer pacing off. A rate of 60 gives a period of about 16.67 ms.
  fTimerPacing = timerPacing && rate > 0;
  fFramePeriod = rate > 0 ? 1000.0 / rate : 0;
  fPresented = false;
  fState.viewportX = 0;
  fState.viewportY = 0;
  fState.viewportWidth = width;
  fState.viewportHeight = height;
  MakeFrame();
  // Comes after MakeFrame, because the clip rectangle belongs to the render target selected there.
  SetState(fState);
  return true;
}

// A software renderer, or one without target support, gets no frame texture; the null target then
// selects the window itself, and later code tells the two ways of drawing apart by fFrame.
void TSdlRenderer2D::MakeFrame() {
  if (fFrame) SDL_DestroyTexture(fFrame);
  fFrame =
      !DrawsOnKeptPixels() && SDL_RenderTargetSupported(fRenderer)
          ? SDL_CreateTexture(fRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, fWidth, fHeight)
          : nullptr;
  // The frame replaces the window's pixels when copied, whatever alpha the drawing left in it.
  if (fFrame) SDL_SetTextureBlendMode(fFrame, SDL_BLENDMODE_NONE);
  SDL_SetRenderTarget(fRenderer, fFrame);
}

// The frame texture goes while its renderer still exists. The context's pointer is cleared before
// the renderer is destroyed, so images held elsewhere do not touch their textures later. Calling
// this twice does nothing the second time.
void TSdlRenderer2D::DetachRenderer() {
  if (fFrame) SDL_DestroyTexture(fFrame);
  fFrame = nullptr;
  if (fContext) fContext->renderer = nullptr;
  fContext.reset();
  if (fRenderer) SDL_DestroyRenderer(fRenderer);
  fRenderer = nullptr;
  fWidth = 0;
  fHeight = 0;
}

void TSdlRenderer2D::WaitForFrame() {
  if (!fTimerPacing) return;
  if (!fPresented) {
    // The first frame shows at once; the pace counts from it, not from the renderer's creation.
    fPresented = true;
    fNextFrame = fClock.Milliseconds();
    fFrameFraction = 0;
    return;
  }
  // The clock counts whole milliseconds, so the fraction is carried over. With a period of 16.67
  // the first step is 16 and leaves 0.67; the next sum is 17.34, giving a step of 17. Without the
  // carry the pace would run fast.
  fFrameFraction += fFramePeriod;
  auto step = static_cast<uint32_t>(fFrameFraction);
  fFrameFraction -= step;
  fNextFrame += step;  // when this frame is due
  uint32_t now = fClock.Milliseconds();
  // With fNextFrame at 5 just after the counter wrapped and now at 4294967290, the difference
  // comes out as 11 ms.
  auto wait = static_cast<int32_t>(fNextFrame - now);  // wrap-safe
  if (wait > 0) {
    fClock.Sleep(static_cast<uint32_t>(wait));
  } else if (-wait > fFramePeriod) {
    // Far behind (a dialog, a long export): count from now instead of racing to catch up.
    fNextFrame = now;
    fFrameFraction = 0;
  }
}

void TSdlRenderer2D::Present() {
  if (!fRenderer) return;
  // The wait comes before the copy and the present, so the picture is shown when its time is due.
  WaitForFrame();
  if (fFrame) {
    SDL_SetRenderTarget(fRenderer, nullptr);
    // The whole frame goes to the window, so no clip left on the window target may cut it.
    SDL_RenderSetClipRect(fRenderer, nullptr);
    SDL_RenderCopy(fRenderer, fFrame, nullptr, nullptr);
  }
  SDL_RenderPresent(fRenderer);
  // Drawing returns to the frame texture; otherwise the next calls would land on the window and be
  // covered by the following copy.
  if (fFrame) DrawToFrame();
}

void TSdlRenderer2D::DrawToFrame() {
  SDL_SetRenderTarget(fRenderer, fFrame);
  // Each target has a clip rectangle of its own: the viewport applies to all alike.
  SetViewport(fState.viewportX, fState.viewportY, fState.viewportWidth, fState.viewportHeight);
}

// False without a renderer and also when SDL cannot describe it.
bool TSdlRenderer2D::DrawsOnKeptPixels() const {
  SDL_RendererInfo info;
  return fRenderer && SDL_GetRendererInfo(fRenderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

ImagePtr TSdlRenderer2D::KeptFrame() {
  if (!fFrame) {
    // Without a frame texture only a software renderer is read back: the contents of other back
    // buffers are not defined after a present.
    if (!DrawsOnKeptPixels()) return nullptr;
    PixmapPtr shown = ReadFrame();
    return shown ? CreateImage(*shown, fWidth, fHeight, 1) : nullptr;
  }
  ImagePtr copy = CreateCanvas();
  if (!copy) return nullptr;
  // The canvas becomes the target only for this copy. Its clip is lifted to take the whole frame,
  // and DrawToFrame then restores both target and viewport.
  SDL_SetRenderTarget(fRenderer, static_cast<const TSdlImage&>(*copy).fPages[0]);
  SDL_RenderSetClipRect(fRenderer, nullptr);
  SDL_RenderCopy(fRenderer, fFrame, nullptr, nullptr);
  DrawToFrame();
  return copy;
}

bool TSdlRenderer2D::FollowWindowSize() {
  // The window's own size: the renderer reports its target's, the frame's. A renderer without a
  // window (a memory surface) keeps its size.
  SDL_Window* window = fRenderer ? SDL_RenderGetWindow(fRenderer) : nullptr;
  if (!window) return false;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  // A size that is unchanged or out of range leaves everything as it was, so the old size stays in
  // force.
  if ((width == fWidth && height == fHeight) || !ValidWindowSize(width, height)) return false;
  // A viewport over the whole window stays over the whole window.
  bool whole = fState.viewportX == 0 && fState.viewportY == 0 && fState.viewportWidth == fWidth &&
               fState.viewportHeight == fHeight;
  fWidth = width;
  fHeight = height;
  if (whole) {
    fState.viewportWidth = width;
    fState.viewportHeight = height;
  }
  if (fFrame) MakeFrame();  // the next frame is drawn whole anyway
  // The clip is worked out again from the new size, also for a viewport that covers only part of
  // the window.
  SetViewport(fState.viewportX, fState.viewportY, fState.viewportWidth, fState.viewportHeight);
  return true;
}

void TSdlRenderer2D::SetClearColor(uint8_t red, uint8_t green, uint8_t blue) {
  fState.clearRed = red;
  fState.clearGreen = green;
  fState.clearBlue = blue;
}

void TSdlRenderer2D::Clear() {
  if (!fRenderer) return;
  // SDL has one draw colour for clearing and for shapes, so it is set here and again by
  // ApplyDrawColor before each shape.
  SDL_SetRenderDrawColor(fRenderer, fState.clearRed, fState.clearGreen, fState.clearBlue, 255);
  SDL_RenderClear(fRenderer);  // ignores the clip rectangle
}

void TSdlRenderer2D::SetColor(uint8_t red, uint8_t green, uint8_t blue) {
  fState.red = red;
  fState.green = green;
  fState.blue = blue;
}

void TSdlRenderer2D::SetOrigin(float x, float y) {
  fState.originX = x;
  fState.originY = y;
}

void TSdlRenderer2D::SetScale(float sx, float sy) {
  fState.scaleX = sx;
  fState.scaleY = sy;
}

void TSdlRenderer2D::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  // The state keeps the rectangle as asked for, not as clipped, so that it can be clipped afresh
  // when the window size or the target changes.
  fState.viewportX = x;
  fState.viewportY = y;
  fState.viewportWidth = width;
  fState.viewportHeight = height;
  if (!fRenderer) return;
  // Negative sizes become zero and so count as an empty viewport.
  SDL_Rect wanted{x, y, std::max(width, 0), std::max(height, 0)};
  SDL_Rect window{0, 0, fWidth, fHeight};
  SDL_Rect clip;
  // SDL treats an empty clip rectangle as "no clipping", so an empty viewport is kept here.
  fViewportEmpty = !SDL_IntersectRect(&wanted, &window, &clip);
  bool whole = !fViewportEmpty && clip.x == 0 && clip.y == 0 && clip.w == fWidth && clip.h == fHeight;
  SDL_RenderSetClipRect(fRenderer, fViewportEmpty || whole ? nullptr : &clip);
}

void TSdlRenderer2D::SetState(const TDrawState& state) {
  // Taking over a state has to renew SDL's clip as well; colours, origin and scale are read from
  // the state when something is drawn.
  fState = state;
  SetViewport(state.viewportX, state.viewportY, state.viewportWidth, state.viewportHeight);
}

void TSdlRenderer2D::ApplyDrawColor() {
  SDL_SetRenderDrawBlendMode(fRenderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(fRenderer, fState.red, fState.green, fState.blue, 255);
}

void TSdlRenderer2D::DrawRect(float x, float y, float width, float height) {
  if (!CanDraw()) return;
  TPixelRect r = pixel_rules::ScaledRect(fState, x, y, width, height);
  // Right and bottom are exclusive, so equal edges mean that no pixel is covered.
  if (r.right <= r.left || r.bottom <= r.top) return;
  ApplyDrawColor();
  SDL_Rect rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
  SDL_RenderFillRect(fRenderer, &rect);
}

void TSdlRenderer2D::DrawLine(float x1, float y1, float x2, float y2, bool lastPixel) {
  if (!CanDraw()) return;
  // The scale applies to the distance from the first point, not to that point's own position. With
  // origin 100, x1 = 10, x2 = 20 and scale 2, the line runs from 110 to 130.
  double ax = double{fState.originX} + x1, ay = double{fState.originY} + y1;
  double bx = ax + (double{x2} - x1) * fState.scaleX, by = ay + (double{y2} - y1) * fState.scaleY;
  int32_t px0 = PixelOf(ax), py0 = PixelOf(ay), px1 = PixelOf(bx), py1 = PixelOf(by);
  // Only the part over the window is walked, so a line through huge coordinates costs no more than
  // one across the window.
  double t0, t1;
  // The box reaches one pixel beyond the window on each side, so cut ends fall where they are not
  // seen. In a window 640 wide, a level line from x = 0 to 10000 gets t1 = 0.064 and ends at 640,
  // just past the last column.
  if (!ClipSegment(px0, py0, px1, py1, -1, -1, fWidth, fHeight, &t0, &t1)) return;
  if (t1 < 1) lastPixel = true;  // the real end lies outside; draw up to the border
  int32_t sx0 = static_cast<int32_t>(std::lround(px0 + (px1 - px0) * t0));
  int32_t sy0 = static_cast<int32_t>(std::lround(py0 + (py1 - py0) * t0));
  int32_t sx1 = static_cast<int32_t>(std::lround(px0 + (px1 - px0) * t1));
  int32_t sy1 = static_cast<int32_t>(std::lround(py0 + (py1 - py0) * t1));

  fPoints.clear();
  // Bresenham's line with integers only: dx is positive or zero, dy negative or zero, and error
  // decides which axis steps. From (0,0) to (4,2) error starts at 2 and the points are (0,0),
  // (1,1), (2,1), (3,2) and, if wanted, (4,2).
  int32_t dx = std::abs(sx1 - sx0), dy = -std::abs(sy1 - sy0);
  int32_t stepX = sx0 < sx1 ? 1 : -1, stepY = sy0 < sy1 ? 1 : -1;
  int32_t error = dx + dy, x = sx0, y = sy0;
  while (x != sx1 || y != sy1) {
    fPoints.push_back({x, y});
    // Taken once before both tests, so the change made by the first does not affect the second and
    // a diagonal step stays possible.
    int32_t e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x += stepX;
    }
    if (e2 <= dx) {
      error += dx;
      y += stepY;
    }
  }
  // The loop stops short of the end point. A line whose ends fall on the same pixel therefore
  // draws one point or none, depending on lastPixel.
  if (lastPixel) fPoints.push_back({sx1, sy1});
  if (fPoints.empty()) return;
  ApplyDrawColor();
  SDL_RenderDrawPoints(fRenderer, fPoints.data(), static_cast<int>(fPoints.size()));
}

void TSdlRenderer2D::DrawOval(float x, float y, float width, float height) {
  if (!CanDraw()) return;
  TPixelRect r = pixel_rules::ScaledRect(fState, x, y, width, height);
  if (r.right <= r.left || r.bottom <= r.top) return;
  // The centre and radii are measured between pixel edges and may be halves: edges 0 and 5 give a
  // centre and a radius of 2.5.
  double cx = (static_cast<double>(r.left) + r.right) / 2, cy = (static_cast<double>(r.top) + r.bottom) / 2;
  double rx = (static_cast<double>(r.right) - r.left) / 2, ry = (static_cast<double>(r.bottom) - r.top) / 2;
  fRows.clear();
  // A pixel belongs to the ellipse when its centre does; rows outside the window are skipped.
  for (int32_t row = std::max(r.top, 0); row < std::min(r.bottom, fHeight); ++row) {
    // The row is tested at its middle. For a 4 by 4 box, row 0 gives dy = -0.75 and half about
    // 1.32, so first is 1 and last is 2; row 1 covers 0 to 3.
    double dy = (row + 0.5 - cy) / ry;
    double half = rx * std::sqrt(std::max(0.0, 1 - dy * dy));
    auto first = static_cast<int32_t>(std::ceil(cx - half - 0.5));
    auto last = static_cast<int32_t>(std::floor(cx + half - 0.5));
    // The span is held to the box and to one pixel beyond the window, which keeps huge ovals
    // cheap. A span that lies outside ends up with last below first and is dropped.
    first = std::max({first, r.left, -1});
    last = std::min({last, r.right - 1, fWidth});
    if (last >= first) fRows.push_back({first, row, last - first + 1, 1});
  }
  if (fRows.empty()) return;
  ApplyDrawColor();
  SDL_RenderFillRects(fRenderer, fRows.data(), static_cast<int>(fRows.size()));
}

TTF_Font* TSdlRenderer2D::Font() {
  // Tried once only: after a failure the null font is returned at once instead of repeating the
  // search and the start of the library.
  if (fFontTried) return fFont;
  fFontTried = true;
  const TResource* font = FindResource("DejaVuSansMono.ttf");
  fTtf = TtfLibrary();
  if (!font || !fTtf || fTtf->Init() != 0) return nullptr;
  fTtfStarted = true;
  // SDL reads this memory in place without copying it, so the resource must stay valid for as long
  // as the font is open.
  SDL_RWops* data = SDL_RWFromConstMem(font->data, static_cast<int>(font->size));
  // The 1 hands the stream over to the font library, which closes it.
  fFont = data ? fTtf->OpenFontRW(data, 1, FONT_SIZE) : nullptr;
  return fFont;
}

SDL_Texture* TSdlRenderer2D::RenderTextTexture(const std::string& text, int32_t* width, int32_t* height) {
  // The caller owns the returned texture and must destroy it. Without a font or any text the
  // result is null, and the sizes are left untouched.
  TTF_Font* font = Font();
  if (!font || text.empty()) return nullptr;
  // Text from game files is 8-bit; names from the system are UTF-8.
  SDL_Color white{255, 255, 255, 255};
  SDL_Surface* surface = IsValidUtf8(text) ? fTtf->RenderUTF8Blended(font, text.c_str(), white)
                                           : fTtf->RenderTextBlended(font, text.c_str(), white);
  if (!surface) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(fRenderer, surface);
  *width = surface->w;
  *height = surface->h;
  SDL_FreeSurface(surface);
  return texture;
}

void TSdlRenderer2D::DrawText(const std::string& text, float x, float y) {
  if (!CanDraw()) return;
  int32_t w = 0, h = 0;
  SDL_Texture* texture = RenderTextTexture(text, &w, &h);
  if (!texture) return;
  // The text's pixel size is scaled like any rectangle, so the letters stretch with the scale.
  TPixelRect r = pixel_rules::ScaledRect(fState, x, y, static_cast<float>(w), static_cast<float>(h));
  SDL_SetTextureScaleMode(texture, fState.filteredImages ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(texture, fState.red, fState.green, fState.blue);
  SDL_Rect dst{r.left, r.top, r.right - r.left, r.bottom - r.top};
  if (dst.w > 0 && dst.h > 0) SDL_RenderCopy(fRenderer, texture, nullptr, &dst);
  // The texture is made for this one call; nothing is kept between calls.
  SDL_DestroyTexture(texture);
}

int32_t TSdlRenderer2D::TextWidth(const std::string& text) {
  TTF_Font* font = Font();
  if (!font || text.empty()) return 0;
  int w = 0, h = 0;
  // The encoding is chosen as in RenderTextTexture, so the width measured is that of the text
  // drawn. It is in font pixels, before scaling.
  int failed = IsValidUtf8(text) ? fTtf->SizeUTF8(font, text.c_str(), &w, &h)
                                 : fTtf->SizeText(font, text.c_str(), &w, &h);
  return failed ? 0 : w;
}

// The text does not matter: the font's line height is returned, even for an empty string, and 0
// without a font.
int32_t TSdlRenderer2D::TextHeight(const std::string&) {
  TTF_Font* font = Font();
  return font ? fTtf->FontHeight(font) : 0;
}

SDL_Texture* TSdlRenderer2D::CreateTexture(int32_t width, int32_t height, bool opaque) {
  SDL_Texture* texture =
      SDL_CreateTexture(fRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!texture) return nullptr;
  // Blending an opaque pixel gives the pixel itself, but costs the software renderer several times a
  // plain copy: a screen of tiles took the first frame half a millisecond.
  SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  // The filter is fixed when the texture is made; DrawImage does not set it again, so a later
  // change of filteredImages leaves existing images as they are.
  SDL_SetTextureScaleMode(texture, fState.filteredImages ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return texture;
}

std::optional<TSdlRenderer2D::TImageLayout> TSdlRenderer2D::LayOutImage(int32_t width, int32_t height,
                                                                        int32_t frameWidth,
                                                                        int32_t frameHeight,
                                                                        int32_t frameCount) const {
  if (!fRenderer || frameWidth < 1 || frameHeight < 1 || frameCount < 1) return std::nullopt;
  TImageLayout layout;
  // Only whole frames count. A source of 100 by 64 with frames of 32 by 32 has 3 columns and 2
  // rows; the 4 columns of pixels left over are ignored, and a request for 10 frames yields 6.
  layout.columns = width / frameWidth;
  layout.rows = height / frameHeight;
  layout.count = std::min<int64_t>(frameCount, int64_t{layout.columns} * layout.rows);
  if (layout.count < 1) return std::nullopt;

  // Zeroed first, so that when the query fails both limits fall back to MAX_SIDE.
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(fRenderer, &info);
  int32_t maxWidth = info.max_texture_width > 0 ? info.max_texture_width : MAX_SIDE;
  int32_t maxHeight = info.max_texture_height > 0 ? info.max_texture_height : MAX_SIDE;
  if (frameWidth > maxWidth || frameHeight > maxHeight) return std::nullopt;

  // Frames keep their place in the source when it fits into one texture; otherwise they are packed
  // row by row into as many textures as needed (a tall tile column exceeds many GPUs' limit).
  layout.inPlace = layout.columns * frameWidth <= maxWidth && layout.rows * frameHeight <= maxHeight;
  // With a limit of 4096, a single column of 200 frames of 32 by 32 is 6400 high and does not fit;
  // packed, a page takes 128 frames per row.
  layout.pageColumns = layout.inPlace ? layout.columns : maxWidth / frameWidth;
  layout.pageRows = layout.inPlace ? layout.rows : maxHeight / frameHeight;
  return layout;
}

std::shared_ptr<TSdlImage> TSdlRenderer2D::InPlaceImage(const TImageLayout& layout, int32_t frameWidth,
                                                        int32_t frameHeight, bool opaque,
                                                        SDL_Texture** page) {
  *page = CreateTexture(layout.columns * frameWidth, layout.rows * frameHeight, opaque);
  // From here the image owns the page and frees it if the caller's upload fails. The page has no
  // pixels yet; filling it is left to the caller.
  if (!*page) return nullptr;
  auto image = std::make_shared<TSdlImage>(fContext, frameWidth, frameHeight);
  image->fPages.push_back(*page);
  for (int64_t n = 0; n < layout.count; ++n) {
    // Frames are numbered row by row: with 3 columns, frame 5 is in column 2 of row 1.
    int32_t x = static_cast<int32_t>(n % layout.columns) * frameWidth,
            y = static_cast<int32_t>(n / layout.columns) * frameHeight;
    image->fFrames.push_back({0, {x, y, frameWidth, frameHeight}});
  }
  return image;
}

ImagePtr TSdlRenderer2D::CreateImage(const TPixmap& pixmap, int32_t frameWidth, int32_t frameHeight,
                                     int32_t frameCount) {
  std::optional<TImageLayout> layout =
      LayOutImage(pixmap.Width(), pixmap.Height(), frameWidth, frameHeight, frameCount);
  if (!layout) return nullptr;
  bool opaque = pixmap.Format() == PixmapFormat::RGB24;
  if (layout->inPlace) {
    // The pixmap's words are already ARGB, opaque in an RGB24 pixmap: uploaded as they are.
    SDL_Texture* page = nullptr;
    std::shared_ptr<TSdlImage> image = InPlaceImage(*layout, frameWidth, frameHeight, opaque, &page);
    // The pitch is the full width of the pixmap, while the page holds whole frames only, so SDL
    // skips the pixels left over at the end of each row.
    if (!image || SDL_UpdateTexture(page, nullptr, pixmap.Pixels().data(), pixmap.Width() * 4) != 0)
      return nullptr;
    return image;
  }
  const int32_t columns = layout->columns, pageColumns = layout->pageColumns;
  const int64_t count = layout->count, perPage = int64_t{pageColumns} * layout->pageRows;
  auto image = std::make_shared<TSdlImage>(fContext, frameWidth, frameHeight);
  std::vector<uint32_t> buffer;
  for (int64_t first = 0; first < count; first += perPage) {
    int64_t onPage = std::min(perPage, count - first);
    // Rounded up, so the last page is only as tall as its frames need: 200 frames at 128 per row
    // take 2 rows.
    int32_t usedRows = static_cast<int32_t>((onPage + pageColumns - 1) / pageColumns);
    int32_t texWidth = pageColumns * frameWidth, texHeight = usedRows * frameHeight;
    SDL_Texture* page = CreateTexture(texWidth, texHeight, opaque);
    if (!page) return nullptr;  // the image frees the pages made so far
    image->fPages.push_back(page);
    // The buffer is reused from page to page, and cells after the last frame are not written, so
    // it is cleared each time.
    buffer.assign(static_cast<size_t>(texWidth) * texHeight, 0);
    for (int64_t k = 0; k < onPage; ++k) {
      int64_t n = first + k;
      // The source place follows from n and the source's columns, the page place from k and the
      // page's. In one column of 32 by 32 frames, frame 130 is read at (0, 4160) and, with 128 per
      // row, written at (64, 32).
      int32_t srcX = static_cast<int32_t>(n % columns) * frameWidth;
      int32_t srcY = static_cast<int32_t>(n / columns) * frameHeight;
      int32_t dstX = static_cast<int32_t>(k % pageColumns) * frameWidth;
      int32_t dstY = static_cast<int32_t>(k / pageColumns) * frameHeight;
      for (int32_t j = 0; j < frameHeight; ++j) {
        uint32_t* out = buffer.data() + static_cast<size_t>(dstY + j) * texWidth + dstX;
        for (int32_t i = 0; i < frameWidth; ++i) {
          uint32_t argb = pixmap.GetPixel(srcX + i, srcY + j);
          out[i] = opaque ? (argb | 0xFF000000u) : argb;
        }
      }
      image->fFrames.push_back({image->fPages.size() - 1, {dstX, dstY, frameWidth, frameHeight}});
    }
    // Uploaded once every frame of the page is in the buffer. On failure the image is dropped and
    // takes its pages with it.
    if (SDL_UpdateTexture(page, nullptr, buffer.data(), texWidth * 4) != 0) return nullptr;
  }
  return image;
}

ImagePtr TSdlRenderer2D::CreateImage(const TBitmap& bitmap, bool alpha, int32_t frameWidth,
                                     int32_t frameHeight, int32_t frameCount) {
  std::optional<TImageLayout> layout =
      LayOutImage(bitmap.fWidth, bitmap.fHeight, frameWidth, frameHeight, frameCount);
  if (!layout) return nullptr;
  // Packing frames into pages reads them from anywhere in the source.
  if (!layout->inPlace) return CreateImage(*bitmap.ToPixmap(alpha), frameWidth, frameHeight, frameCount);
  SDL_Texture* page = nullptr;
  // Opaque as the bitmap's pixmaps are (a masked bitmap's never are), asked of one without rows.
  bool opaque = bitmap.RowsToPixmap(alpha, 0, 0)->Format() == PixmapFormat::RGB24;
  std::shared_ptr<TSdlImage> image = InPlaceImage(*layout, frameWidth, frameHeight, opaque, &page);
  if (!image) return nullptr;
  // Only the area of whole frames is uploaded; rows below the last one are not converted.
  const int32_t width = layout->columns * frameWidth, height = layout->rows * frameHeight;
  // At least one row per band, even for a bitmap wider than the band's pixel count; otherwise the
  // loop would not advance.
  const int32_t bandRows = std::max<int32_t>(1, UPLOAD_BAND_PIXELS / std::max(bitmap.fWidth, 1));
  for (int32_t top = 0; top < height; top += bandRows) {
    // The last band may be shorter: a height of 100 in bands of 40 goes up as 40, 40 and 20.
    SDL_Rect band{0, top, width, std::min(bandRows, height - top)};
    PixmapPtr pixels = bitmap.RowsToPixmap(alpha, top, band.h);
    if (SDL_UpdateTexture(page, &band, pixels->Pixels().data(), pixels->Width() * 4) != 0) return nullptr;
  }
  return image;
}

const TSdlImage* TSdlRenderer2D::OwnImage(const IImage& image) const {
  // Only this renderer's images name its context, so the cast is safe without a dynamic_cast.
  return fContext && image.Owner() == fContext.get() ? static_cast<const TSdlImage*>(&image) : nullptr;
}

void TSdlRenderer2D::DrawImage(const IImage& image, float x, float y, int32_t frame) {
  if (!CanDraw()) return;
  const TSdlImage* sdlImage = OwnImage(image);
  if (!sdlImage) return;
  // A frame number outside the image draws nothing.
  if (frame < 0 || frame >= sdlImage->FrameCount()) return;
  const TSdlImage::TFrame& f = sdlImage->fFrames[static_cast<size_t>(frame)];
  SDL_Texture* texture = sdlImage->fPages[f.page];
  TPixelRect r =
      pixel_rules::ScaledRect(fState, x, y, static_cast<float>(f.rect.w), static_cast<float>(f.rect.h));
  SDL_Rect dst{r.left, r.top, r.right - r.left, r.bottom - r.top};
  if (dst.w <= 0 || dst.h <= 0) return;
  // The current colour tints the image; only white leaves its pixels unchanged. It is set at each
  // draw because the texture keeps the last one.
  SDL_SetTextureColorMod(texture, fState.red, fState.green, fState.blue);
  // The target rectangle has a positive size here, so mirroring under a negative scale has to be
  // requested through the flip flags.
  int flip = (fState.scaleX < 0 ? SDL_FLIP_HORIZONTAL : 0) | (fState.scaleY < 0 ? SDL_FLIP_VERTICAL : 0);
  if (flip == 0) {
    SDL_RenderCopy(fRenderer, texture, &f.rect, &dst);
  } else {
    SDL_RenderCopyEx(fRenderer, texture, &f.rect, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  }
}

// The canvas has the window's size at this moment and holds no defined pixels until something is
// copied into it.
ImagePtr TSdlRenderer2D::CreateCanvas() {
  if (!fRenderer || !SDL_RenderTargetSupported(fRenderer)) return nullptr;
  SDL_Texture* texture =
      SDL_CreateTexture(fRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, fWidth, fHeight);
  if (!texture) return nullptr;
  // Copied as it is: the window's pixels, drawn earlier.
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  auto canvas = std::make_shared<TSdlImage>(fContext, fWidth, fHeight);
  canvas->fPages.push_back(texture);
  canvas->fFrames.push_back({0, {0, 0, fWidth, fHeight}});
  return canvas;
}

void TSdlRenderer2D::DrawCanvas(const IImage& canvas) {
  const TSdlImage* own = OwnImage(canvas);
  if (!fRenderer || !own) return;
  // A canvas covers its area regardless of the viewport, origin and scale, so the clip is lifted
  // for the copy and put back below.
  SDL_RenderSetClipRect(fRenderer, nullptr);
  const SDL_Rect& from = own->fFrames[0].rect;
  // Drawn at its own size from the top left corner: a canvas made before the window was resized is
  // not stretched.
  const SDL_Rect to{0, 0, from.w, from.h};
  SDL_RenderCopy(fRenderer, own->fPages[own->fFrames[0].page], &from, &to);
  SetViewport(fState.viewportX, fState.viewportY, fState.viewportWidth, fState.viewportHeight);
}

bool TSdlRenderer2D::UpdateImage(const IImage& image, const TPixmap& pixmap) {
  const TSdlImage* own = OwnImage(image);
  // Only an image of one frame on one page can be refilled in place.
  if (!own || own->fPages.size() != 1 || own->FrameCount() != 1) return false;
  const SDL_Rect& rect = own->fFrames[0].rect;
  SDL_Texture* page = own->fPages[0];
  int width = 0, height = 0;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  if (SDL_QueryTexture(page, nullptr, nullptr, &width, &height) != 0 ||
      SDL_GetTextureBlendMode(page, &blend) != 0)
    return false;
  // Opaque pixmaps made opaque textures, which draw without blending.
  bool opaque = pixmap.Format() == PixmapFormat::RGB24;
  // The frame must fill the whole page and the pixmap must match it in size and opacity. An alpha
  // pixmap in an unblended texture would show its transparent pixels as solid, so false is
  // returned and the image stays unchanged.
  if (width != rect.w || height != rect.h || pixmap.Width() != rect.w || pixmap.Height() != rect.h ||
      opaque != (blend == SDL_BLENDMODE_NONE))
    return false;
  return SDL_UpdateTexture(page, nullptr, pixmap.Pixels().data(), pixmap.Width() * 4) == 0;
}

PixmapPtr TSdlRenderer2D::ReadFrame() {
  if (!fRenderer) return nullptr;
  std::vector<uint32_t> pixels(static_cast<size_t>(fWidth) * fHeight);
  // Reads the current target: the frame texture where there is one, otherwise the renderer's own
  // output.
  if (SDL_RenderReadPixels(fRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), fWidth * 4) != 0) {
    return nullptr;
  }
  // The copy is opaque, so an image made from it in KeptFrame is drawn without blending.
  auto frame = std::make_shared<TPixmap>(fWidth, fHeight, PixmapFormat::RGB24);
  for (int32_t y = 0; y < fHeight; ++y) {
    for (int32_t x = 0; x < fWidth; ++x) frame->SetPixel(x, y, pixels[static_cast<size_t>(y) * fWidth + x]);
  }
  return frame;
}

}  // namespace zentrova
