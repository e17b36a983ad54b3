#include "level/level_picture_rows.hpp"

#include <algorithm>
#include <cstring>

namespace zentrova {

namespace {

constexpr uint16_t MASK_LIMIT = 16;
// The four digits of a number are two rows of two 8 x 8 glyphs from the top left of its cell.
constexpr int32_t DIGITS_SIDE = 16;

// A cell position moved by a sprite offset from the configuration, which may be any 32-bit number:
// far outside the picture stays far outside instead of wrapping around.
int32_t OffsetPosition(int32_t position, int32_t offset) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{position} + offset, INT32_MIN, INT32_MAX));
}

// One row of pixels of a row of tiles: size bytes at offset from each tile's start, side by side.
void CopyTileRows(uint8_t* to, std::span<const uint8_t* const> tiles, size_t offset, int32_t size) {
  // The games' tiles are 16 pixels wide: a copy of a size known here is a few instructions, not a call.
  if (size == 16) {
    for (const uint8_t* tile : tiles) {
      std::memcpy(to, tile + offset, 16);
      to += 16;
    }
    return;
  }
  for (const uint8_t* tile : tiles) {
    std::memcpy(to, tile + offset, static_cast<size_t>(size));
    to += size;
  }
}

}  // namespace

TLevelPictureRows::TLevelPictureRows(const TLevelPictureSources& level, LevelPicture picture, int32_t border,
                                     int32_t scale, int32_t bandCells)
    : fLevel(level),
      fMap(*level.Map),
      fTileSize(level.TileSize),
      fTiles(picture == LevelPicture::Tiles || picture == LevelPicture::Combined),
      fSprites(level.Map->PlaneCount > 1 && level.DigitGlyphs &&
               (picture == LevelPicture::Sprites || picture == LevelPicture::Combined)),
      fDigits(level.Map->PlaneCount > 1 && level.DigitGlyphs && picture == LevelPicture::Digits),
      fBorder(border),
      fScale(std::max(scale, 1)),
      fLevelWidth(std::max(fMap.Width * fTileSize, 0)),
      fLevelHeight(std::max(fMap.Height * fTileSize, 0)) {
  fPartWidth = std::max(fLevelWidth - 2 * fBorder, 0);
  fPartHeight = std::max(fLevelHeight - 2 * fBorder, 0);
  fSpriteSlots = std::min({level.SpriteBitmaps.size(), level.SpriteXOffs.size(), level.SpriteYOffs.size()});
  SurveyMarks();
  const int64_t cellRowPixels = std::max<int64_t>(int64_t{fLevelWidth} * fTileSize, 1);
  const int64_t cells = bandCells > 0 ? bandCells : BAND_PIXELS / cellRowPixels;
  fBandCells = static_cast<int32_t>(std::clamp<int64_t>(cells, 1, std::max<int32_t>(fMap.Height, 1)));
  const ColorTable colours = fTiles              ? level.TileBitmap->fColorTable
                             : level.DigitGlyphs ? level.DigitGlyphs->fColorTable
                                                 : ColorTable();
  fBand = CreateBitmap(fLevelWidth, std::max(fBandCells * fTileSize, 1), colours, Background());
  if (!fTiles && fFirstSprite) fBand->fColorTable = fFirstSprite->fColorTable;
}

TLevelPictureRows::Mark TLevelPictureRows::MarkOf(uint16_t value) const {
  if (value == 0) return Mark::None;
  if (value < fSpriteSlots && fLevel.SpriteBitmaps[value]) return fSprites ? Mark::Sprite : Mark::None;
  return fDigits ? Mark::Digits : Mark::None;
}

TLevelPictureRows::TArea TLevelPictureRows::MarkArea(Mark mark, uint16_t value, int32_t x, int32_t y) const {
  const int32_t cellLeft = x * fTileSize, cellTop = y * fTileSize;
  if (mark == Mark::Digits) {
    return {cellLeft, cellTop, int64_t{cellLeft} + DIGITS_SIDE, int64_t{cellTop} + DIGITS_SIDE};
  }
  const TBitmap& sprite = *fLevel.SpriteBitmaps[value];
  const int64_t left = OffsetPosition(cellLeft, fLevel.SpriteXOffs[value]);
  const int64_t top = OffsetPosition(cellTop, fLevel.SpriteYOffs[value]);
  return {left, top, left + sprite.fWidth, top + sprite.fHeight};
}

void TLevelPictureRows::SurveyMarks() {
  fShowsAnything = fTiles;
  if (!fSprites && !fDigits) return;
  for (int32_t y = 0; y < fMap.Height; ++y) {
    const std::span<const uint16_t> values = CellRow(1, y);
    for (int32_t x = 0; x < fMap.Width; ++x) {
      const uint16_t value = values[x];
      const Mark mark = MarkOf(value);
      if (mark == Mark::None) continue;
      if (mark == Mark::Sprite && !fFirstSprite) fFirstSprite = fLevel.SpriteBitmaps[value];
      const TArea area = MarkArea(mark, value, 0, 0);
      fReachUp = fHasMarks ? std::min(fReachUp, area.top) : area.top;
      fReachDown = fHasMarks ? std::max(fReachDown, area.bottom) : area.bottom;
      fHasMarks = true;
    }
  }
  fShowsAnything = fShowsAnything || fHasMarks;
}

// In cell order, as the whole picture was drawn: where marks overlap, the later one is pasted over
// (or, for a sprite's transparent pixels, merged into) the earlier one in every band alike.
template <typename Visit>
void TLevelPictureRows::ForEachMarkMeeting(int32_t top, int32_t end, Visit visit) {
  if (!fHasMarks) return;
  const int32_t T = fTileSize;
  // Only rows of cells whose marks can reach the rows; which of their marks do is asked one by one.
  const auto firstRow = static_cast<int32_t>(std::clamp<int64_t>((top - fReachDown) / T, 0, fMap.Height));
  const auto endRow = static_cast<int32_t>(std::clamp<int64_t>((end - fReachUp) / T + 1, 0, fMap.Height));
  for (int32_t y = firstRow; y < endRow; ++y) {
    const std::span<const uint16_t> values = CellRow(1, y);
    for (int32_t x = 0; x < fMap.Width; ++x) {
      const uint16_t value = values[x];
      const Mark mark = MarkOf(value);
      if (mark == Mark::None) continue;
      const TArea area = MarkArea(mark, value, x, y);
      if (area.bottom > top && area.top < end) visit(mark, value, area);
    }
  }
}

void TLevelPictureRows::DrawBand(int64_t band) {
  const auto top = static_cast<int32_t>(band * fBand->fHeight);
  // The tiles cover every pixel.
  if (fTiles) {
    DrawTiles(top);
  } else {
    std::fill(fBand->fPixels.begin(), fBand->fPixels.end(), Background());
  }
  DrawMarks(top);
  fDrawnBand = band;
  fBandPart.reset();
}

// Row by row of pixels across a row of cells, the tiles the column holds whole copied straight; any
// other tile is pasted as far as the column has it, over zeros.
void TLevelPictureRows::DrawTiles(int32_t top) {
  const int32_t T = fTileSize;
  const TBitmap& column = *fLevel.TileBitmap;
  const size_t stride = static_cast<size_t>(std::max(column.fWidth, T));
  fZeroTile.assign(stride * static_cast<size_t>(T), 0);
  const int32_t wholeTiles = WholeTiles();
  const int32_t firstRow = top / T, endRow = std::min(firstRow + fBandCells, int32_t{fMap.Height});
  fTileStarts.resize(fMap.Width);
  for (int32_t y = firstRow; y < endRow; ++y) {
    const std::span<const uint16_t> tiles = CellRow(0, y);
    for (int32_t x = 0; x < fMap.Width; ++x) {
      fTileStarts[x] =
          tiles[x] < wholeTiles ? column.fPixels.data() + size_t{tiles[x]} * T * stride : fZeroTile.data();
    }
    uint8_t* to = fBand->fPixels.data() + static_cast<size_t>(y * T - top) * static_cast<size_t>(fLevelWidth);
    for (size_t row = 0; row < static_cast<size_t>(T); ++row, to += fLevelWidth) {
      CopyTileRows(to, fTileStarts, row * stride, T);
    }
    for (int32_t x = 0; x < fMap.Width; ++x) {
      if (tiles[x] >= wholeTiles)
        fBand->Paste(fLevel.TileBitmap, 0, tiles[x] * T, T, T, x * T, y * T - top, 256);
    }
  }
}

std::span<const uint16_t> TLevelPictureRows::CellRow(int plane, int32_t y) {
  std::vector<uint16_t>& row = fCellRows[plane];
  row.resize(fMap.Width);
  fMap.ReadRow(plane, 0, y, std::span(row));
  return row;
}

int32_t TLevelPictureRows::WholeTiles() const {
  const TBitmap& column = *fLevel.TileBitmap;
  const bool whole = column.fWidth >= fTileSize && column.fPixels.size() >= column.PixelCount();
  return whole ? column.fHeight / fTileSize : 0;
}

void TLevelPictureRows::DrawMarks(int32_t top) {
  ForEachMarkMeeting(top, top + fBand->fHeight, [&](Mark mark, uint16_t value, const TArea& area) {
    // Within the band, a mark that meets it starts less than its own height above it.
    const auto left = static_cast<int32_t>(area.left), bandTop = static_cast<int32_t>(area.top - top);
    if (mark == Mark::Digits) {
      DrawInfoValue(*fBand, fLevel.DigitGlyphs, value, left, bandTop);
    } else {
      const BitmapPtr& sprite = fLevel.SpriteBitmaps[value];
      PasteMasked(*fBand, sprite, 0, 0, sprite->fWidth, sprite->fHeight, left, bandTop, MASK_LIMIT);
    }
  });
}

bool TLevelPictureRows::FillRow(int64_t y, std::span<uint8_t> row) {
  const int64_t band = (y / fScale + fBorder) / fBand->fHeight;
  if (band != fDrawnBand) DrawBand(band);
  // The part's row y stands in row y / scale + border - top of the band.
  if (!fBandPart) {
    fBandPart.emplace(*fBand, fBorder, static_cast<int32_t>(fBorder - band * fBand->fHeight), fPartWidth,
                      fPartHeight, fScale);
  }
  return fBandPart->FillRow(y, row);
}

// Cell by cell: a cell that no mark meets shows its tile (or the background), whose highest index
// is known without drawing.
uint8_t TLevelPictureRows::HighestIndex() {
  uint8_t highest = 0;
  if (fPartWidth == 0 || fPartHeight == 0) return highest;
  fTileHighest.assign(static_cast<size_t>(WholeTiles()), -1);
  const int32_t partEnd = fBorder + fPartHeight;
  for (int64_t band = fBorder / fBand->fHeight; band * fBand->fHeight < partEnd; ++band) {
    const auto top = static_cast<int32_t>(band * fBand->fHeight);
    if (FindMarkedCells(top) && band != fDrawnBand) DrawBand(band);
    highest = std::max(highest, BandHighest(top));
  }
  return highest;
}

bool TLevelPictureRows::FindMarkedCells(int32_t top) {
  const int32_t T = fTileSize, end = std::min(top + fBand->fHeight, fLevelHeight);
  fMarkedCells.assign(static_cast<size_t>(fBandCells) * fMap.Width, 0);
  bool any = false;
  ForEachMarkMeeting(top, end, [&](Mark, uint16_t, const TArea& area) {
    const int64_t left = std::max<int64_t>(area.left, 0), right = std::min<int64_t>(area.right, fLevelWidth);
    const int64_t first = std::max<int64_t>(area.top, top), last = std::min<int64_t>(area.bottom, end);
    if (left >= right || first >= last) return;
    for (int64_t y = (first - top) / T; y <= (last - 1 - top) / T; ++y) {
      for (int64_t x = left / T; x <= (right - 1) / T; ++x)
        fMarkedCells[static_cast<size_t>(y * fMap.Width + x)] = 1;
    }
    any = true;
  });
  return any;
}

uint8_t TLevelPictureRows::BandHighest(int32_t top) {
  const int32_t T = fTileSize;
  const int32_t left = fBorder, right = fBorder + fPartWidth;
  const int32_t first = std::max(top, fBorder), last = std::min(top + fBand->fHeight, fBorder + fPartHeight);
  uint8_t highest = 0;
  for (int32_t y = first / T; y * T < last; ++y) {
    const int32_t cellTop = std::max(y * T, first), cellBottom = std::min(y * T + T, last);
    const std::span<const uint16_t> tiles = CellRow(0, y);
    for (int32_t x = left / T; x * T < right; ++x) {
      const int32_t cellLeft = std::max(x * T, left), cellRight = std::min(x * T + T, right);
      const TArea seen{cellLeft, cellTop, cellRight, cellBottom};
      uint8_t cell = Background();
      if (fMarkedCells[static_cast<size_t>(y - top / T) * fMap.Width + x]) {
        cell = AreaHighest(*fBand, seen, 0, top);
      } else if (fTiles) {
        cell = TileHighest(tiles[x], seen, x * T, y * T);
      }
      highest = std::max(highest, cell);
    }
  }
  return highest;
}

uint8_t TLevelPictureRows::TileHighest(uint16_t tile, const TArea& seen, int32_t cellLeft, int32_t cellTop) {
  // A tile the cell shows whole is looked at once.
  const bool whole = seen.right - seen.left == fTileSize && seen.bottom - seen.top == fTileSize;
  if (!whole || tile >= fTileHighest.size()) {
    return AreaHighest(*fLevel.TileBitmap, seen, cellLeft, cellTop - tile * fTileSize);
  }
  int16_t& highest = fTileHighest[tile];
  if (highest < 0) highest = AreaHighest(*fLevel.TileBitmap, seen, cellLeft, cellTop - tile * fTileSize);
  return static_cast<uint8_t>(highest);
}

uint8_t TLevelPictureRows::AreaHighest(const TBitmap& bitmap, const TArea& area, int32_t left, int32_t top) {
  return TBitmapRows(bitmap, static_cast<int32_t>(area.left - left), static_cast<int32_t>(area.top - top),
                     static_cast<int32_t>(area.right - area.left),
                     static_cast<int32_t>(area.bottom - area.top))
      .HighestIndex();
}

}  // namespace zentrova
