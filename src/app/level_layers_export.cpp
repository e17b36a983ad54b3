/*
 * Writes the level with its chosen layers as one PNG whose pixel rows are made on demand. The row
 * source handed to SavePNG holds a single band of cell rows in memory; a row outside it makes the
 * source draw the band that row lies in, in window-sized pieces that are read back and set side by
 * side. Window and pixel coordinates must agree for this, so the export sets the screen's
 * resolution before any row is pulled and applies the zoom again afterwards.
 */
#include "app/level_layers_export.hpp"

#include <algorithm>

#include "app/level_png_export.hpp"
#include "app/view_zoom.hpp"
#include "base/file_system.hpp"
#include "image/png.hpp"

namespace zentrova {

namespace {

constexpr int32_t BORDER = 32;
// The ARGB words of one band of the level's pixel rows, at most, unless a single row of cells is
// larger: a level of thousands of cells across still takes a few megabytes, not its whole picture.
constexpr int64_t BAND_WORDS = int64_t{4} << 20;

// Band and piece sizes are worked out once from the window and the current map, so neither may
// change while rows are pulled from this object.
class TDrawnLevelRows : public TPictureRows {
 public:
  TDrawnLevelRows(TViewerState& state, const TLevelLayers& layers, int32_t border, int32_t scale)
      : s(state), fLayers(layers), fBorder(border), fScale(scale) {
    const TVorticonMap& map = *s.CurrentMap;
    const int32_t T = s.TileSize;
    fLevelWidth = int64_t{map.Width} * T;
    fPieceColumns = std::max(s.Graphics->Width() / T, 0);
    const int32_t pieceRows = std::max(s.Graphics->Height() / T, 0);
    // As many cell rows as fit BAND_WORDS, but at least one and no more than the window shows at
    // once. With 16-pixel tiles and 1000 columns a cell row takes 16000 * 16 = 256000 words, so
    // 4194304 / 256000 gives 16 rows.
    fBandCells = static_cast<int32_t>(
        std::clamp<int64_t>(BAND_WORDS / std::max<int64_t>(fLevelWidth * T, 1), 1, std::max(pieceRows, 1)));
    fDrawable = fPieceColumns > 0 && pieceRows > 0;
  }

  // The border goes from both sides before enlarging: 320 level pixels with a border of 32 at
  // scale 2 give (320 - 64) * 2 = 512.
  int64_t Width() const override { return (fLevelWidth - 2 * fBorder) * fScale; }
  int64_t Height() const override {
    return (int64_t{s.CurrentMap->Height} * s.TileSize - 2 * fBorder) * fScale;
  }
  int BytesPerPixel() const override { return 3; }

  bool FillRow(int64_t y, std::span<uint8_t> row) override {
    // At scale 2 with a border of 32, picture row 500 is level row 282; with bands of 256 pixel
    // rows that is row 26 of band 1. Repeated rows of an enlarged picture find their band already
    // drawn.
    const int64_t levelRow = y / fScale + fBorder;
    const int64_t bandRows = int64_t{fBandCells} * s.TileSize;
    if (levelRow / bandRows != fBand && !DrawBand(levelRow / bandRows)) return false;
    const uint32_t* pixels = fPixels.data() + (levelRow % bandRows) * fLevelWidth + fBorder;
    for (int64_t x = 0; x < Width() / fScale; ++x) {
      const uint8_t rgb[3] = {uint8_t(pixels[x] >> 16), uint8_t(pixels[x] >> 8), uint8_t(pixels[x])};
      for (int64_t copy = 0; copy < fScale; ++copy)
        std::copy(rgb, rgb + 3, row.begin() + 3 * (x * fScale + copy));
    }
    return true;
  }

 private:
  // Cell rows band x fBandCells on, each window-sized piece drawn by the view's own code and read back.
  bool DrawBand(int64_t band) {
    // A window smaller than one cell can show no whole piece, so the picture fails here instead of
    // looping with a step of 0.
    if (!fDrawable) return false;
    const TVorticonMap& map = *s.CurrentMap;
    const int32_t T = s.TileSize;
    const int32_t firstRow = static_cast<int32_t>(band * fBandCells);
    const int32_t rows = std::min(fBandCells, map.Height - firstRow);
    fPixels.assign(static_cast<size_t>(fLevelWidth * fBandCells * T), 0);
    // The plane count and size are tested first, so that Planes[1] is read only where it exists.
    const bool links =
        fLayers.LinkMode != 0 && map.PlaneCount > 1 && map.Planes.size() > 1 && !map.Planes[1].empty();
    for (int32_t firstColumn = 0; firstColumn < map.Width; firstColumn += fPieceColumns) {
      const int32_t columns = std::min(fPieceColumns, map.Width - firstColumn);
      TLevelDrawing drawing(s, fLayers, TCellArea{firstColumn, firstRow, columns, rows});
      drawing.DrawLevel(*s.Screen, WindowImages(s));
      drawing.DrawGrid();
      if (links) drawing.DrawLinks(-1, -1, 0, 0);  // no mouse: no link is highlighted
      PixmapPtr frame = s.Graphics->ReadFrame();
      if (!frame) return false;
      // Copies no more than the frame holds; pixels it does not cover keep the 0 they were given
      // above.
      for (int32_t y = 0; y < rows * T && y < frame->Height(); ++y) {
        const uint32_t* from = frame->Pixels().data() + static_cast<size_t>(y) * frame->Width();
        std::copy(from, from + std::min(columns * T, frame->Width()),
                  fPixels.begin() + static_cast<ptrdiff_t>(y * fLevelWidth + int64_t{firstColumn} * T));
      }
    }
    fBand = band;
    return true;
  }

  TViewerState& s;
  TLevelLayers fLayers;
  int32_t fBorder, fScale;
  int64_t fLevelWidth = 0;
  int32_t fPieceColumns = 0, fBandCells = 1;
  bool fDrawable = false;
  // No row lies in band -1, so the first row asked for draws its band.
  int64_t fBand = -1;
  std::vector<uint32_t> fPixels;  // the band's ARGB words, fLevelWidth a row
};

}  // namespace

TExportResult ExportLevelLayers(TViewerState& state, const TLevelLayers& layers,
                                const TLevelPictureOptions& options, const std::string& folder,
                                ExportNames names) {
  // Without a level the result stays empty: nothing written and nothing failed.
  TExportResult result;
  if (!state.CurrentMap) return result;
  const std::string path =
      JoinPath(folder, LevelPictureFile(LevelFileBase(state), LevelPicture::Combined, names));
  if (!state.Graphics || !state.Screen) {
    result.failed.push_back(path);
    return result;
  }
  // Zoom 1 on whatever window there is: one logical pixel is one window pixel.
  state.Screen->SetVirtualResolution(state.Graphics->Width(), state.Graphics->Height());
  TDrawnLevelRows rows(state, layers, options.RemoveBorders ? BORDER : 0,
                       std::clamp(options.Scale, 1, MAX_EXPORT_SCALE));
  (SavePNG(rows, path) ? result.written : result.failed).push_back(path);
  // ZoomFactor was not touched, so applying it again replaces the resolution set for the export.
  SetZoom(state, state.ZoomFactor);
  return result;
}

}  // namespace zentrova
