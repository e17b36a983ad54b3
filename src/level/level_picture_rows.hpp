// One picture of a level (its tiles, its info values as digits, its sprites, or the sprites over the
// tiles) drawn a band of cell rows at a time as the PNG writer asks for its rows: only one band is
// ever held. A sprite or a number reaching into a band from a cell outside it, by its size or its
// offset, is drawn into every band it meets, so the bands join up to the picture drawn whole.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "image/picture_rows.hpp"
#include "level/level_export.hpp"

namespace zentrova {

class TLevelPictureRows : public TPictureRows {
 public:
  // Pixels of the band at most, unless one row of cells is larger: a wide level still takes a band of
  // a row of cells, not its whole picture.
  static constexpr int64_t BAND_PIXELS = int64_t{64} << 10;

  // The picture without border pixels on every side, each pixel enlarged scale x scale; bandCells
  // rows of cells are drawn at a time (0: as many as BAND_PIXELS holds). The sources must outlive it.
  TLevelPictureRows(const TLevelPictureSources& level, LevelPicture picture, int32_t border, int32_t scale,
                    int32_t bandCells = 0);

  int64_t Width() const override { return int64_t{fPartWidth} * fScale; }
  int64_t Height() const override { return int64_t{fPartHeight} * fScale; }
  int BytesPerPixel() const override { return 1; }
  bool FillRow(int64_t y, std::span<uint8_t> row) override;

  // False for a picture of digits without an info value shown as digits, or of sprites without a
  // sprite: such a picture is not written.
  bool ShowsAnything() const { return fShowsAnything; }
  // The picture's colour table: the tiles', the digits' or that of the first sprite in cell order.
  const ColorTable& Colours() const { return fBand->fColorTable; }
  // The highest colour index of the picture (0 for one without pixels), as a palette must cover it.
  // Only the bands with marks are drawn for it, and only their cells with marks looked at.
  uint8_t HighestIndex();

 private:
  // What an info value puts into this picture.
  enum class Mark : uint8_t { None, Sprite, Digits };
  // Pixels of the whole picture from (left, top) up to, not including, (right, bottom).
  struct TArea {
    int64_t left, top, right, bottom;
  };
  Mark MarkOf(uint16_t value) const;
  // Where the mark of the value in cell (x, y) is drawn, inside the picture or not.
  TArea MarkArea(Mark mark, uint16_t value, int32_t x, int32_t y) const;
  // Looks at every info value once: whether the picture shows anything, the first sprite, and how
  // far above and below the top of its cell a mark reaches.
  void SurveyMarks();
  // visit(mark, value, area) for each mark that meets the pixel rows from top up to end, in cell order.
  template <typename Visit>
  void ForEachMarkMeeting(int32_t top, int32_t end, Visit visit);
  // Row y of plane 0 or 1, valid until the next call for the plane.
  std::span<const uint16_t> CellRow(int plane, int32_t y);

  uint8_t Background() const { return fTiles ? 0 : INFO_PICTURE_BACKGROUND; }
  void DrawBand(int64_t band);
  void DrawTiles(int32_t top);
  void DrawMarks(int32_t top);
  // The tiles that the tile column holds whole (tile numbers below it).
  int32_t WholeTiles() const;

  // Sets fMarkedCells for the cells of the band starting at pixel row top that a mark meets; false
  // when there are none.
  bool FindMarkedCells(int32_t top);
  // The highest index in the picture's part of the band starting at pixel row top, whose marked
  // cells are drawn.
  uint8_t BandHighest(int32_t top);
  // The highest index of the part seen of a tile in the cell at (cellLeft, cellTop).
  uint8_t TileHighest(uint16_t tile, const TArea& seen, int32_t cellLeft, int32_t cellTop);
  // The highest index of the area, in a bitmap whose pixel (0, 0) stands at (left, top).
  static uint8_t AreaHighest(const TBitmap& bitmap, const TArea& area, int32_t left, int32_t top);

  const TLevelPictureSources& fLevel;
  const TVorticonMap& fMap;
  const int32_t fTileSize;
  const bool fTiles;  // tiles under everything
  // Which info values show, and as what. The combined picture takes the sprites straight onto the
  // tiles: a masked paste onto the transparent sprite plane and then of that plane onto the tiles
  // gives the same pixels.
  const bool fSprites, fDigits;
  const int32_t fBorder, fScale;
  const int32_t fLevelWidth, fLevelHeight;  // the whole picture, in pixels
  int32_t fPartWidth = 0, fPartHeight = 0;  // without the borders, not enlarged
  int32_t fBandCells = 1;
  size_t fSpriteSlots = 0;
  bool fShowsAnything = true;  // tiles, or a mark
  bool fHasMarks = false;
  int64_t fReachUp = 0, fReachDown = 0;  // the rows the marks cover, from the top of their cell
  BitmapPtr fFirstSprite;
  BitmapPtr fBand;
  int64_t fDrawnBand = -1;
  std::array<std::vector<uint16_t>, 2> fCellRows;  // of planes 0 and 1
  std::vector<const uint8_t*> fTileStarts;         // of a row of cells, in the tile column or fZeroTile
  std::vector<uint8_t> fZeroTile;
  std::vector<int16_t> fTileHighest;     // by whole tile, -1 until looked at
  std::vector<uint8_t> fMarkedCells;     // of the band, row by row
  std::optional<TBitmapRows> fBandPart;  // the picture's rows that lie in the drawn band, once asked for
};

}  // namespace zentrova
