/*
 * Draws a small game entirely in code and writes its graphics, tile attributes, levels and
 * configuration into one folder. Pixel letters and drawing functions go through TCanvas into
 * bitmaps, while TLevelPainter puts tile numbers and info values into the two planes of a map.
 * WriteDemoGame runs it all, asking the Demo functions for their data and handing the results to
 * the file writers. The parts are tied together by number: a tile's number selects its drawing,
 * its attributes and its place in the tile bitmap, and an object's number leads through the
 * configuration to a position in the sprite list.
 */
#include "tools/demo_game.hpp"

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>

#include "graphics/palettes.hpp"
#include "image/png.hpp"
#include "level/vorticon_map_writer.hpp"
#include "resources/resources.hpp"
#include "streams/safe_file.hpp"

namespace zentrova {

namespace {

// EGA colour numbers.
enum : uint8_t {
  // The order matters beyond the names: ArtColour returns a letter's position in its KEY as the
  // colour, so both sequences must agree. 'Y' is at position 14, which is YELLOW.
  BLACK,
  BLUE,
  GREEN,
  CYAN,
  RED,
  MAGENTA,
  BROWN,
  LIGHT_GREY,
  DARK_GREY,
  LIGHT_BLUE,
  LIGHT_GREEN,
  LIGHT_CYAN,
  LIGHT_RED,
  LIGHT_MAGENTA,
  YELLOW,
  WHITE,
  TRANSPARENT  // sprites: the mask bit on colour 0
};

constexpr int TILE = 16;

// Letters of the pixel drawings below; '.' leaves the pixel as it is.
uint8_t ArtColour(char c) {
  // Case counts: a capital is the light shade of its small letter, except that K is black and k
  // dark grey. TRANSPARENT has no letter, as a drawing reaches it by leaving a pixel out.
  constexpr std::string_view KEY = "KbgcrmowkBGCRMYW";
  const size_t found = KEY.find(c);
  if (found == std::string_view::npos) throw GameFileError(std::string("unknown colour letter ") + c);
  return static_cast<uint8_t>(found);
}

// Draws into the rectangle of a bitmap that starts at row top; coordinates outside are dropped.
class TCanvas {
 public:
  // The canvas keeps a reference, so the bitmap must outlive it. The caller must also see that top
  // + height stays within the bitmap, since Set checks rows only against height.
  TCanvas(TBitmap& bitmap, int32_t top, int32_t height) : fBitmap(bitmap), fTop(top), fHeight(height) {}

  void Set(int x, int y, uint8_t colour) {
    // Testing y against the canvas height, not the bitmap's, keeps a drawing inside its own tile.
    // On the canvas that starts at row 32, y = 16 would otherwise land in row 48, the first row of
    // the next tile.
    if (x < 0 || y < 0 || x >= fBitmap.fWidth || y >= fHeight) return;
    fBitmap.fPixels[static_cast<size_t>(fTop + y) * fBitmap.fWidth + x] = colour;
  }
  void Fill(int x, int y, int w, int h, uint8_t colour) {
    for (int j = y; j < y + h; ++j) {
      for (int i = x; i < x + w; ++i) Set(i, j, colour);
    }
  }
  void Fill(uint8_t colour) { Fill(0, 0, fBitmap.fWidth, fHeight, colour); }
  // Ordered dither: level 0 is all a, 16 all b.
  void Dither(int x, int y, int w, int h, uint8_t a, uint8_t b, int level) {
    for (int j = y; j < y + h; ++j) {
      // The table holds each threshold from 0 to 15 once, so level 6 turns 6 pixels of every 4 x 4
      // block into b. The pattern follows canvas coordinates, not the rectangle's corner, so calls
      // for single rows or columns join into one texture. As 16 is a multiple of 4, it also runs
      // on across neighbouring tiles.
      for (int i = x; i < x + w; ++i) Set(i, j, BAYER[j & 3][i & 3] < level ? b : a);
    }
  }
  void Art(int x, int y, std::initializer_list<std::string_view> rows) {
    Art(x, y, std::span<const std::string_view>(rows.begin(), rows.size()));
  }
  void Art(int x, int y, std::span<const std::string_view> rows) {
    int j = y;
    for (std::string_view row : rows) {
      for (size_t i = 0; i < row.size(); ++i) {
        // The dot has to be caught here, because ArtColour knows no such letter and would throw.
        if (row[i] != '.') Set(x + static_cast<int>(i), j, ArtColour(row[i]));
      }
      ++j;
    }
  }
  int Width() const { return fBitmap.fWidth; }

 private:
  static constexpr std::array<std::array<int, 4>, 4> BAYER{
      {{{0, 8, 2, 10}}, {{12, 4, 14, 6}}, {{3, 11, 1, 9}}, {{15, 7, 13, 5}}}};
  TBitmap& fBitmap;
  int32_t fTop;
  int32_t fHeight;
};

// A fixed sequence of numbers, so that specks and stars land in the same places on every run.
class TSpeckles {
 public:
  explicit TSpeckles(uint32_t seed) : fState(seed) {}
  int Next(int below) {
    // Unsigned arithmetic wraps at 32 bits by definition, which the sequence relies on. The result
    // is taken from the upper half because the low bits of such a generator repeat after short
    // cycles. below must be greater than zero, as it is the divisor.
    fState = fState * 1103515245u + 12345u;
    return static_cast<int>((fState >> 16) % static_cast<uint32_t>(below));
  }

 private:
  uint32_t fState;
};

// Sets at most count pixels, since two may fall on the same spot. Rows above top are left alone:
// the stone tile passes 2 to keep its white top row whole. top must stay below TILE.
void Specks(TCanvas& c, uint32_t seed, int count, int top, uint8_t colour) {
  TSpeckles s(seed);
  for (int i = 0; i < count; ++i) c.Set(s.Next(TILE), top + s.Next(TILE - top), colour);
}

void Dirt(TCanvas& c) {
  c.Fill(BROWN);
  Specks(c, 7, 14, 0, DARK_GREY);
  Specks(c, 11, 4, 0, YELLOW);
}

void Grass(TCanvas& c) {
  Dirt(c);
  c.Fill(0, 0, TILE, 4, GREEN);
  c.Fill(0, 0, TILE, 1, LIGHT_GREEN);
  // Tufts hang from the turf every three columns. The last one starts at x = 15, and its pixels at
  // x + 1 = 16 are dropped by Set.
  for (int x = 0; x < TILE; x += 3) {
    c.Set(x, 4, GREEN);
    c.Set(x + 1, 4, GREEN);
    c.Set(x + 1, 5, GREEN);
  }
  Specks(c, 3, 5, 1, LIGHT_GREEN);
}

// Courses of eight rows; the joints of every other course are shifted by half a brick.
void Brick(TCanvas& c) {
  c.Fill(RED);
  for (int course = 0; course < 2; ++course) {
    const int y = course * 8;
    c.Fill(0, y, TILE, 1, DARK_GREY);
    c.Fill(0, y + 1, TILE, 1, LIGHT_RED);
    // Joints fall at x = 0 and 8 in the first course and at 4 and 12 in the second. The spacing of
    // 8 divides the tile width, so walls of several tiles show no break.
    for (int x = course * 4; x < TILE; x += 8) c.Fill(x, y, 1, 8, DARK_GREY);
  }
}

void Sky(TCanvas& c) {
  c.Fill(BLUE);
}

void Plank(TCanvas& c, bool leftEnd, bool rightEnd) {
  Sky(c);
  c.Fill(0, 0, TILE, 1, YELLOW);
  c.Fill(0, 1, TILE, 4, BROWN);
  c.Fill(0, 5, TILE, 1, BLACK);
  c.Set(3, 2, DARK_GREY);
  c.Set(12, 2, DARK_GREY);
  // Each piece that is not a left end draws the seam on its left side only, so two neighbours
  // share one seam. At the ends, the corners are set back to the sky's blue to round the plank
  // off.
  if (leftEnd) {
    c.Set(0, 0, BLUE);
    c.Set(0, 5, BLUE);
    c.Fill(0, 1, 1, 4, BLACK);
  } else {
    c.Fill(0, 1, 1, 4, DARK_GREY);  // the seam between two planks
  }
  if (rightEnd) {
    c.Set(15, 0, BLUE);
    c.Set(15, 5, BLUE);
    c.Fill(15, 1, 1, 4, BLACK);
  }
}

// Crest heights of the water surface and the lava, eight columns long, moved sideways per frame.
constexpr std::array<int, 8> WAVE{1, 1, 2, 3, 3, 2, 1, 0};

void Water(TCanvas& c, int frame) {
  Sky(c);
  for (int x = 0; x < TILE; ++x) {
    // Halving flattens the wave to heights 0 and 1, so the crest lies in row 2 or 3. Each frame
    // moves it 4 columns, and two frames make up the 8 columns of the wave, so the animation
    // closes without a jump.
    const int crest = 2 + WAVE[(x + 4 * frame) % 8] / 2;
    c.Set(x, crest, WHITE);
    c.Dither(x, crest + 1, 1, TILE - crest - 1, BLUE, CYAN, 6);
    // Set after the dither, which has already covered this row.
    c.Set(x, crest + 1, LIGHT_CYAN);
  }
}

void Lava(TCanvas& c, int frame) {
  Sky(c);
  for (int x = 0; x < TILE; ++x) {
    // Here the wave moves 2 columns a frame, so four frames bring it back to its start.
    const int crest = WAVE[(x + 2 * frame) % 8];
    c.Set(x, crest, YELLOW);
    c.Fill(x, crest + 1, 1, 2, LIGHT_RED);
    c.Fill(x, crest + 3, 1, TILE - crest - 3, RED);
  }
  // Bubbles rise one step per frame and come back at the bottom.
  for (int b = 0; b < 3; ++b) {
    const int x = 2 + 5 * b;
    // The bubble with b = 0 passes through rows 13, 11, 9 and 7 and is back at 13 in the next
    // round. The smallest possible y is 6, and the red body begins at row 6 at the latest, so no
    // bubble pokes through the surface.
    const int y = 13 - ((frame * 2 + b * 3) % 8);
    c.Fill(x, y, 2, 2, b == 1 ? YELLOW : LIGHT_RED);
  }
}

void Flag(TCanvas& c, int frame) {
  Sky(c);
  c.Fill(2, 0, 1, TILE, WHITE);
  c.Fill(3, 0, 1, TILE, LIGHT_GREY);
  c.Set(2, 0, YELLOW);
  c.Set(3, 0, YELLOW);
  for (int x = 4; x < 14; ++x) {
    // Columns move in pairs: in frame 0, columns 4 and 5 stay down while 6 and 7 are one row
    // higher, and frame 1 swaps them. The cloth and its dark hem use the same lift, so they stay
    // together.
    const int lift = ((x / 2 + frame) % 2);
    c.Fill(x, 2 - lift, 1, 6, x < 9 ? LIGHT_RED : RED);
    c.Set(x, 7 - lift, RED);
  }
}

void Lamp(TCanvas& c, bool lit) {
  Sky(c);
  c.Fill(7, 7, 2, 9, DARK_GREY);
  c.Fill(6, 15, 4, 1, BLACK);
  c.Fill(5, 1, 6, 6, BLACK);
  c.Fill(6, 2, 4, 4, lit ? YELLOW : DARK_GREY);
  if (lit) {
    c.Fill(7, 3, 2, 2, WHITE);
    for (int i : {3, 12}) {
      c.Set(i, 3, YELLOW);
      c.Set(i, 4, YELLOW);
    }
    c.Set(7, 0, YELLOW);
    c.Set(8, 0, YELLOW);
  } else {
    c.Fill(7, 3, 2, 2, LIGHT_GREY);
  }
}

// A diamond that seems to spin: it narrows to an edge and widens again with its dark side ahead.
void Gem(TCanvas& c, int frame) {
  Sky(c);
  constexpr std::array<int, 4> HALF{5, 3, 1, 3};
  // Frames 1 and 3 have the same width, and only the swapped light and dark sides tell them apart.
  const bool turned = frame == 3;
  for (int y = 3; y <= 12; ++y) {
    const int d = y < 8 ? y - 3 : 12 - y;  // 0 at the tips, 4 in the middle
    // Scales the frame's half width by the distance from the tip, rounding up. In frame 0 the tip
    // gives (5 + 4) / 5 = 1 and the middle (25 + 4) / 5 = 5, so the fill covers columns 3 to 12
    // with the black outline at 2 and 13.
    const int half = std::max(1, (HALF[frame] * (d + 1) + 4) / 5);
    for (int x = 8 - half; x < 8 + half; ++x) c.Set(x, y, (x < 8) != turned ? LIGHT_RED : RED);
    c.Set(8 - half - 1, y, BLACK);
    c.Set(8 + half, y, BLACK);
  }
  c.Set(8 - HALF[frame] / 2 - 1, 6, WHITE);
}

void Torch(TCanvas& c, int frame) {
  Brick(c);
  c.Fill(7, 10, 2, 5, DARK_GREY);
  c.Fill(6, 10, 4, 1, BLACK);
  constexpr std::array<int, 4> SWAY{0, 1, 0, -1};
  constexpr std::array<int, 7> HALF{0, 1, 1, 2, 2, 2, 1};
  for (int y = 3; y <= 9; ++y) {
    const int half = HALF[y - 3] + (frame == 2 && y > 5 ? 1 : 0);
    // The flame leans most at its tip and not at all at its foot: in frame 1, row 3 shifts by 6 /
    // 3 = 2 columns and row 9 by none. Integer division drops the fraction towards zero, so frame
    // 3 mirrors frame 1 exactly.
    const int centre = 8 + (SWAY[frame] * (9 - y)) / 3;
    for (int x = centre - half - 1; x <= centre + half; ++x) {
      // Counts the distance to the nearer side of the flame, which colours it from the outside in.
      // A row with half = 2 is six pixels wide: light red, yellow, white, white, yellow, light
      // red. Narrow rows at the tip have no white core.
      const int edge = std::min(x - (centre - half - 1), centre + half - x);
      c.Set(x, y, edge == 0 ? LIGHT_RED : edge == 1 ? YELLOW : WHITE);
    }
  }
}

void Belt(TCanvas& c, int frame) {
  c.Fill(DARK_GREY);
  c.Fill(0, 0, TILE, 1, BLACK);
  c.Fill(0, 15, TILE, 1, BLACK);
  for (int x = 0; x < TILE; ++x) {
    // Stripes repeat every 8 columns and move 2 per frame, so the four frames form a closed loop
    // and adjoining belt tiles in the same frame line up. The lower edge has the two colours
    // swapped.
    const bool stripe = (x + 2 * frame) % 8 < 4;
    c.Fill(x, 1, 1, 3, stripe ? YELLOW : BLACK);
    c.Fill(x, 12, 1, 3, stripe ? BLACK : YELLOW);
  }
  // A mark on each roller goes round once in four frames.
  constexpr std::array<std::array<int, 2>, 4> MARK{{{{0, 0}}, {{1, 0}}, {{1, 1}}, {{0, 1}}}};
  for (int cx : {4, 12}) {
    c.Fill(cx - 2, 6, 4, 4, LIGHT_GREY);
    // MARK holds offsets within the inner 2 x 2 pixels of the roller, listed clockwise.
    c.Set(cx - 1 + MARK[frame][0], 7 + MARK[frame][1], BLACK);
  }
}

// Drawings of the larger tile shapes, one letter a pixel ('.' keeps the sky).
// clang-format off
constexpr std::string_view BUSH_ART[] = {
    "....gggggg......",
    "..ggGGGGggggg...",
    ".gGGGGGGGgGGgg..",
    "gGGGgGGGGGGGGgg.",
    "gGGggGGGGGGGgGgg",
    "gggGGGGgGGGGGggg",
    "ggGGGGGGGgGGGggg",
    "gggggGGGGGGggggg",
    "gggggggggggggggg",
    ".gggggggggggggg.",
    "..gggggggggggg..",
};
constexpr std::string_view CLOUD_LEFT_ART[] = {
    "........WWWW....",
    "......WWWWWWWW..",
    "..WWWWWWWWWWWWWW",
    ".WWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWW",
    "WWWWWWWWWWWWWWWW",
    ".wwWWWWWWWWWWWWW",
    "..wwwwwwwwwwwwww",
};
constexpr std::string_view CLOUD_RIGHT_ART[] = {
    "..WWWW..........",
    "WWWWWWWWW.......",
    "WWWWWWWWWWW.....",
    "WWWWWWWWWWWWW...",
    "WWWWWWWWWWWWWW..",
    "WWWWWWWWWWWWWWW.",
    "WWWWWWWWWWWWWww.",
    "wwwwwwwwwwwww...",
};
// clang-format on

using TileDrawing = std::function<void(TCanvas&)>;

std::vector<TileDrawing> TileDrawings() {
  // Sized up front and filled by tile number. A number left without a drawing holds an empty
  // function, and calling that in DemoGraphics throws, so a new tile needs an entry here too.
  std::vector<TileDrawing> tiles(DEMO_TILE_COUNT);
  tiles[TILE_SKY] = Sky;
  tiles[TILE_STARS] = [](TCanvas& c) {
    Sky(c);
    c.Set(3, 4, WHITE);
    c.Set(13, 13, LIGHT_GREY);
    c.Set(1, 11, LIGHT_GREY);
    c.Art(9, 5, {".w.", "wWw", ".w."});
  };
  for (int band = 0; band < 4; ++band) {
    tiles[TILE_DUSK_0 + band] = [band](TCanvas& c) {
      // The four bands form one gradient of 64 rows. The level runs from 0 in the first row
      // through 32 * 17 / 64 = 8 at the top of the third band to 63 * 17 / 64 = 16 in the last, so
      // the bands must be stacked in order. The lambda copies band because it runs long after the
      // loop has ended.
      for (int y = 0; y < TILE; ++y) c.Dither(0, y, TILE, 1, BLACK, BLUE, ((band * TILE + y) * 17) / 64);
    };
  }
  tiles[TILE_GRASS] = Grass;
  tiles[TILE_DIRT] = Dirt;
  tiles[TILE_DEEP_DIRT] = [](TCanvas& c) {
    c.Dither(0, 0, TILE, TILE, BROWN, DARK_GREY, 8);
    Specks(c, 5, 10, 0, BLACK);
  };
  tiles[TILE_BRICK] = Brick;
  tiles[TILE_STONE] = [](TCanvas& c) {
    c.Fill(LIGHT_GREY);
    c.Fill(0, 0, TILE, 1, WHITE);
    c.Fill(0, 0, 1, TILE, WHITE);
    c.Fill(0, 15, TILE, 1, DARK_GREY);
    c.Fill(15, 0, 1, TILE, DARK_GREY);
    Specks(c, 9, 8, 2, DARK_GREY);
  };
  // The three platform numbers must stay consecutive, as DemoTileAttributes loops from the left
  // piece to the right one.
  tiles[TILE_PLATFORM_LEFT] = [](TCanvas& c) { Plank(c, true, false); };
  tiles[TILE_PLATFORM] = [](TCanvas& c) { Plank(c, false, false); };
  tiles[TILE_PLATFORM_RIGHT] = [](TCanvas& c) { Plank(c, false, true); };
  tiles[TILE_CRATE] = [](TCanvas& c) {
    c.Fill(BROWN);
    c.Fill(0, 0, TILE, 2, BLACK);
    c.Fill(0, 14, TILE, 2, BLACK);
    c.Fill(0, 0, 2, TILE, BLACK);
    c.Fill(14, 0, 2, TILE, BLACK);
    for (int i = 2; i < 14; ++i) {
      c.Set(i, i, YELLOW);
      c.Set(15 - i, i, YELLOW);
    }
  };
  tiles[TILE_POLE] = [](TCanvas& c) {
    Sky(c);
    c.Fill(2, 0, 1, TILE, WHITE);
    c.Fill(3, 0, 1, TILE, LIGHT_GREY);
  };
  tiles[TILE_LADDER] = [](TCanvas& c) {
    Sky(c);
    c.Fill(2, 0, 2, TILE, BROWN);
    c.Fill(12, 0, 2, TILE, BROWN);
    for (int y = 2; y < TILE; y += 4) c.Fill(4, y, 8, 1, YELLOW);
  };
  tiles[TILE_DOOR_TOP] = [](TCanvas& c) {
    c.Fill(DARK_GREY);
    c.Fill(2, 2, 12, 14, BLACK);
    c.Fill(3, 3, 10, 13, BROWN);
    c.Fill(5, 5, 6, 4, LIGHT_CYAN);
    c.Fill(7, 5, 2, 4, BROWN);
  };
  tiles[TILE_DOOR_BOTTOM] = [](TCanvas& c) {
    c.Fill(DARK_GREY);
    c.Fill(2, 0, 12, TILE, BLACK);
    c.Fill(3, 0, 10, TILE, BROWN);
    c.Fill(10, 5, 2, 2, YELLOW);
    c.Fill(3, 15, 10, 1, BLACK);
  };
  tiles[TILE_SIGN] = [](TCanvas& c) {
    Sky(c);
    c.Fill(7, 8, 2, 8, BROWN);
    c.Fill(1, 1, 14, 7, BROWN);
    c.Fill(2, 2, 12, 5, YELLOW);
    c.Art(5, 2, {"..K...", "...K..", "KKKKK.", "...K..", "..K..."});
  };
  tiles[TILE_TELEPORTER] = [](TCanvas& c) {
    // The pad is drawn over a complete grass tile, so it fits into a row of ground.
    Grass(c);
    c.Fill(2, 0, 12, 4, MAGENTA);
    c.Fill(3, 0, 10, 3, LIGHT_MAGENTA);
    c.Fill(6, 0, 4, 2, WHITE);
  };
  tiles[TILE_LANDING] = [](TCanvas& c) {
    Sky(c);
    c.Art(3, 9, {"...MMMMMMMM...", ".MM........MM.", "M....WWWW....M", ".MM........MM.", "...MMMMMMMM..."});
  };
  tiles[TILE_BUSH] = [](TCanvas& c) {
    Sky(c);
    // The drawing is 11 rows high, so starting at row 5 puts its foot on the tile's bottom edge.
    c.Art(0, 5, BUSH_ART);
  };
  tiles[TILE_CLOUD_LEFT] = [](TCanvas& c) {
    Sky(c);
    c.Art(0, 3, CLOUD_LEFT_ART);
  };
  tiles[TILE_CLOUD_RIGHT] = [](TCanvas& c) {
    Sky(c);
    c.Art(0, 3, CLOUD_RIGHT_ART);
  };
  // Same colours and level as the body of Water, so the dither continues unbroken from a surface
  // tile into the deep one below.
  tiles[TILE_DEEP_WATER] = [](TCanvas& c) { c.Dither(0, 0, TILE, TILE, BLUE, CYAN, 6); };
  tiles[TILE_ICE] = [](TCanvas& c) {
    c.Fill(LIGHT_CYAN);
    c.Fill(0, 15, TILE, 1, CYAN);
    c.Fill(15, 0, 1, TILE, CYAN);
    c.Fill(0, 0, TILE, 1, WHITE);
    for (int i = 0; i < 5; ++i) c.Set(3 + i, 7 - i, WHITE);
  };
  // Animation frames take consecutive tile numbers after the first. The counts here, two and four,
  // must match those given to group in DemoTileAttributes.
  for (int f = 0; f < 2; ++f) {
    tiles[TILE_WATER + f] = [f](TCanvas& c) { Water(c, f); };
    tiles[TILE_FLAG + f] = [f](TCanvas& c) { Flag(c, f); };
    // The first frame is the lit one, so TILE_LAMP itself shows a burning lamp.
    tiles[TILE_LAMP + f] = [f](TCanvas& c) { Lamp(c, f == 0); };
  }
  for (int f = 0; f < 4; ++f) {
    tiles[TILE_LAVA + f] = [f](TCanvas& c) { Lava(c, f); };
    tiles[TILE_GEM + f] = [f](TCanvas& c) { Gem(c, f); };
    tiles[TILE_TORCH + f] = [f](TCanvas& c) { Torch(c, f); };
    tiles[TILE_BELT + f] = [f](TCanvas& c) { Belt(c, f); };
  }
  return tiles;
}

// The sprites, one letter a pixel ('.' transparent).
// clang-format off
constexpr std::string_view HERO_ART[] = {
    "......KKKK......",
    "....KKWWWWKK....",
    "...KWWWWWWWWK...",
    "..KWWKKKKKKWWK..",
    "..KWKCCCCCCKWK..",
    "..KWKCWWCCCKWK..",
    "..KWKCCCCCCKWK..",
    "..KWWKKKKKKWWK..",
    "...KWWWWWWWWK...",
    "....KKWWWWKK....",
    "...KKBBBBBBKK...",
    "..KBBBBYYBBBBK..",
    "..KBKBBYYBBKBK..",
    ".KBBKBBBBBBKBBK.",
    ".KWWKBBBBBBKWWK.",
    "..KKKYYYYYYKKK..",
    "....KBBBBBBK....",
    "....KBBKKBBK....",
    "....KBBKKBBK....",
    "....KBBKKBBK....",
    "...KRRRKKRRRK...",
    "..KRRRRK.KRRRRK.",
    "..KKKKKK.KKKKKK.",
    "................",
};
constexpr std::string_view BLOB_ART[] = {
    "................",
    "................",
    "................",
    "......KKKK......",
    "....KKGGGGKK....",
    "...KGGGGGGGGK...",
    "..KGGWWGGWWGGK..",
    "..KGGWKGGWKGGK..",
    ".KGGGGGGGGGGGGK.",
    ".KGGGGKKKKGGGGK.",
    ".KGGGGGGGGGGGGK.",
    "KGgGGGGGGGGGGgGK",
    "KGggGGGGGGGGggGK",
    "KggggGggggGggggK",
    ".KKKKKKKKKKKKKK.",
    "................",
};
constexpr std::string_view BIRD_ART[] = {
    "........................",
    "..mm................mm..",
    "..mMm..............mMm..",
    "...mMm............mMm...",
    "...mMMm..........mMMm...",
    "....mMMm..KKKK..mMMm....",
    ".....mMMmKMMMMKmMMm.....",
    "......mMMMMMMMMMMm......",
    ".......KMMMWKMMMK.......",
    "........KMMMMMMKYY......",
    ".........KMMMMKYYYY.....",
    "..........KKKK..........",
    "...........Y..Y.........",
    "..........YY.YY.........",
    "........................",
    "........................",
};
constexpr std::string_view GEM_ART[] = {
    "..KKKK..",
    ".KWRRRK.",
    "KWRRRRrK",
    "KRRRRrrK",
    ".KRRrrK.",
    "..KRrK..",
    "...KK...",
    "........",
};
constexpr std::string_view KEY_ART[] = {
    "................",
    "..KKKK..........",
    ".KYYYYK.........",
    "KYK..KYKKKKKKKK.",
    "KYK..KYYYYYYYYYK",
    ".KYYYYKKKYKYKYK.",
    "..KKKK...K.K.K..",
    "................",
};
constexpr std::string_view SPIKEBALL_ART[] = {
    ".......K........",
    ".......wK.......",
    "..K....wK....K..",
    "...wK.KKKK.Kw...",
    "....KKwwwwKK....",
    "....KwWwwwwK....",
    "...KwWwwwwwkK...",
    "KwwKwwwwwwwkKwwK",
    ".KKKwwwwwwkkKKK.",
    "...KwwwwwkkkK...",
    "....KwwwkkkK....",
    "....KKkkkkKK....",
    "...wK.KKKK.Kw...",
    "..K....wK....K..",
    ".......wK.......",
    ".......K........",
};
// clang-format on

BitmapPtr Sprite(std::span<const std::string_view> rows) {
  // The first row sets the width that the others are checked against, so a drawing must have at
  // least one row.
  const auto width = static_cast<int32_t>(rows.front().size());
  for (std::string_view row : rows) {
    if (static_cast<int32_t>(row.size()) != width) throw GameFileError("sprite drawing rows differ in width");
  }
  const auto height = static_cast<int32_t>(rows.size());
  // The bitmap is created with TRANSPARENT, and the dots of the drawing leave that in place. Black
  // outlines use colour 0 and stay distinct from it.
  BitmapPtr image = CreateBitmap(width, height, EGAMaskedPalette(*EGAPalette()), TRANSPARENT);
  TCanvas(*image, 0, height).Art(0, 0, rows);
  return image;
}

std::vector<TNamedImage> Sprites() {
  // The position in this list is the sprite number that DemoConfig writes for each object, so
  // reordering the list means changing the numbers there as well.
  return {{"HERO", Sprite(HERO_ART)}, {"BLOB", Sprite(BLOB_ART)}, {"BIRD", Sprite(BIRD_ART)},
          {"GEM", Sprite(GEM_ART)},   {"KEY", Sprite(KEY_ART)},   {"SPIKEBALL", Sprite(SPIKEBALL_ART)}};
}

// A banner of colour bands that blend into each other, in a white frame.
BitmapPtr Banner() {
  constexpr std::array<uint8_t, 8> BANDS{RED,   LIGHT_RED,  YELLOW,     LIGHT_GREEN,
                                         GREEN, LIGHT_CYAN, LIGHT_BLUE, LIGHT_MAGENTA};
  BitmapPtr image = CreateBitmap(64, 16, EGAPalette(), BLACK);
  TCanvas c(*image, 0, 16);
  for (int x = 0; x < 64; ++x) {
    const int band = x / 8;
    // Each band is 8 columns wide and blends towards the next: x = 11 lies in band 1 at level 6,
    // between light red and yellow. The modulo lets the last band blend back into the first.
    c.Dither(x, 0, 1, 16, BANDS[band], BANDS[(band + 1) % 8], (x % 8) * 2);
  }
  c.Fill(0, 0, 64, 1, WHITE);
  c.Fill(0, 15, 64, 1, WHITE);
  c.Fill(0, 0, 1, 16, WHITE);
  c.Fill(63, 0, 1, 16, WHITE);
  return image;
}

// The digit glyphs built into the program serve as the demo's font.
BitmapPtr Font() {
  // Must come before the load, whose incbin:: path depends on this protocol.
  RegisterIncbinProtocol();
  BitmapPtr glyphs = LoadPNG("incbin::hexdigits.png");
  if (!glyphs) throw GameFileError("the built-in digit picture cannot be read");
  glyphs->ApplyPalette(EGAPalette());
  return glyphs;
}

// Every file of the demo goes through the safe writer; write gets its stream as the level and INI
// writers take one.
void WriteGameFile(const std::string& path, const std::function<void(const StreamPtr&)>& write) {
  WriteFileSafely(path, [&](TStream& out) {
    // Owns nothing: the safe writer's stream outlives this call.
    const StreamPtr stream(StreamPtr(), &out);
    // The stream is only valid during this call, so write must not keep a copy of the pointer.
    write(stream);
  });
}

// Level painting: every call stays inside the map.
class TLevelPainter {
 public:
  explicit TLevelPainter(TVorticonMap& map) : fMap(map) {}
  // Plane 0 holds the tiles, plane 1 the info values that Info and Link write.
  void Tile(int x, int y, uint16_t tile) { Put(0, x, y, tile); }
  // Both corners are included, and an end that lies before its start draws nothing. Platform and
  // Pool rely on that: a platform of length 2 has no middle piece, and a pool one row deep has no
  // deep water.
  void Tiles(int x0, int y0, int x1, int y1, uint16_t tile) {
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) Tile(x, y, tile);
    }
  }
  void Platform(int x, int y, int length) {
    Tile(x, y, TILE_PLATFORM_LEFT);
    Tiles(x + 1, y, x + length - 2, y, TILE_PLATFORM);
    Tile(x + length - 1, y, TILE_PLATFORM_RIGHT);
  }
  // Water from x0 to x1 with its surface in row y and deep water down to row bottom.
  void Pool(int x0, int x1, int y, int bottom) {
    // Odd columns start with the second frame, so neighbouring cells are half a wave apart.
    for (int x = x0; x <= x1; ++x) Tile(x, y, x % 2 ? TILE_WATER_2 : TILE_WATER);
    Tiles(x0, y + 1, x1, bottom, TILE_DEEP_WATER);
  }
  // A door whose lower half is in row y.
  void Door(int x, int y) {
    Tile(x, y - 1, TILE_DOOR_TOP);
    Tile(x, y, TILE_DOOR_BOTTOM);
  }
  // The value is an object number or a link. A link to column 0 would consist of the row alone and
  // could pass for an object number, so link targets belong in column 1 or beyond.
  void Info(int x, int y, uint16_t value) { Put(1, x, y, value); }
  // An info value that links to the cell (tx, ty) by absolute position: tx in the high byte.
  void Link(int x, int y, int tx, int ty) { Info(x, y, static_cast<uint16_t>((tx << 8) | ty)); }
  // Dusk at the top, then sky with a few stars.
  void NightSky(int starSeed) {
    // Covers the whole map, so it has to run before anything else is painted.
    Tiles(0, 0, fMap.Width - 1, fMap.Height - 1, TILE_SKY);
    for (int band = 0; band < 4; ++band) Tiles(0, band, fMap.Width - 1, band, TILE_DUSK_0 + band);
    TSpeckles s(static_cast<uint32_t>(starSeed));
    // Stars go into rows 4 to 9, just below the dusk, so the map needs at least ten rows. A map 40
    // wide gets up to 10 of them, fewer where two coincide.
    for (int i = 0; i < fMap.Width / 4; ++i) Tile(s.Next(fMap.Width), 4 + s.Next(6), TILE_STARS);
  }

 private:
  void Put(int plane, int x, int y, uint16_t value) {
    // Unlike TCanvas, which clips, a level that reaches outside its map is treated as an error.
    if (!fMap.Inside(x, y)) throw GameFileError("demo level drawing leaves the map");
    fMap.Planes[plane][static_cast<size_t>(y) * fMap.Width + x] = value;
  }
  TVorticonMap& fMap;
};

TVorticonMap NewMap(uint16_t width, uint16_t height) {
  TVorticonMap map = NewVorticonMap(width, height, 2);
  // The viewport the game's editor saved: the whole 320 x 200 screen.
  map.PortW = 40;
  // The port is measured in units of 8 pixels: 40 * 8 = 320 and 25 * 8 = 200.
  map.PortH = 25;
  return map;
}

// Green hills: water and lava, platforms, a house of bricks, and three links.
TVorticonMap HillsLevel() {
  TVorticonMap map = NewMap(40, 20);
  TLevelPainter p(map);
  p.NightSky(1);
  p.Tile(8, 5, TILE_CLOUD_LEFT);
  p.Tile(9, 5, TILE_CLOUD_RIGHT);
  p.Tile(27, 6, TILE_CLOUD_LEFT);
  p.Tile(28, 6, TILE_CLOUD_RIGHT);
  p.Tiles(0, 16, 39, 16, TILE_GRASS);
  p.Tiles(0, 17, 39, 17, TILE_DIRT);
  p.Tiles(0, 18, 39, 19, TILE_DEEP_DIRT);
  // Replaces part of the ground laid above, so the ground has to come first. The same goes for the
  // lava and the teleporter.
  p.Pool(12, 15, 16, 19);
  for (int x = 26; x <= 28; ++x) p.Tile(x, 16, static_cast<uint16_t>(TILE_LAVA + (x - 26)));
  p.Tile(4, 16, TILE_TELEPORTER);
  p.Platform(5, 12, 4);
  p.Platform(17, 9, 4);
  p.Platform(30, 11, 4);
  p.Tiles(22, 15, 24, 15, TILE_STONE);
  p.Tiles(23, 14, 24, 14, TILE_STONE);
  p.Tile(24, 13, TILE_STONE);
  p.Tiles(10, 14, 10, 15, TILE_CRATE);
  p.Tile(11, 15, TILE_CRATE);
  p.Tiles(1, 13, 1, 15, TILE_POLE);
  p.Tile(1, 12, TILE_FLAG);
  p.Tile(19, 15, TILE_LAMP);
  p.Tile(3, 15, TILE_BUSH);
  p.Tile(21, 15, TILE_BUSH);
  // The wall is filled in one piece, then the door and torches replace single bricks.
  p.Tiles(36, 9, 39, 15, TILE_BRICK);
  p.Door(38, 15);
  p.Tile(36, 12, TILE_TORCH);
  p.Tile(39, 12, TILE_TORCH_3);
  p.Tile(34, 15, TILE_SIGN);
  p.Tile(18, 8, TILE_GEM);
  p.Tile(19, 8, TILE_GEM_3);
  p.Tile(31, 10, TILE_LANDING);

  p.Info(2, 15, OBJECT_HERO);
  p.Info(9, 15, OBJECT_BLOB);
  p.Info(33, 10, OBJECT_BLOB);
  p.Info(15, 7, OBJECT_BIRD);
  p.Info(25, 5, OBJECT_BIRD);
  p.Info(6, 11, OBJECT_GEM);
  p.Info(7, 11, OBJECT_GEM);
  p.Info(20, 8, OBJECT_KEY);
  p.Info(27, 14, OBJECT_SPIKES);
  // Stored as 31 * 256 + 10 = 7946. The source is the teleporter tile's own cell, and the target
  // is the cell of the landing tile.
  p.Link(4, 16, 31, 10);   // the teleporter to the landing pad on the high platform
  p.Link(34, 15, 38, 15);  // the sign to the door
  p.Link(24, 13, 13, 18);  // the top of the stairs to a secret under the water
  return map;
}

// An ice cave inside stone walls, with a pool, a conveyor belt and a ladder up to the key.
TVorticonMap CaveLevel() {
  TVorticonMap map = NewMap(40, 20);
  TLevelPainter p(map);
  p.Tiles(0, 0, 39, 19, TILE_STONE);
  // Hollows out the solid block, leaving one column of stone at each side and two rows on top. The
  // ice then takes row 18, and row 19 remains as stone.
  p.Tiles(1, 2, 38, 17, TILE_SKY);
  p.Tiles(1, 18, 38, 18, TILE_ICE);
  p.Pool(15, 22, 17, 18);
  p.Tiles(3, 14, 7, 14, TILE_ICE);
  p.Tiles(10, 11, 13, 11, TILE_ICE);
  p.Tiles(18, 8, 23, 8, TILE_ICE);
  p.Tiles(27, 10, 27, 17, TILE_STONE);
  p.Tiles(29, 15, 34, 15, TILE_BELT);
  // The ladder ends at row 6, right under the key at (37, 5).
  p.Tiles(37, 6, 37, 17, TILE_LADDER);
  p.Tiles(35, 2, 36, 5, TILE_BRICK);
  p.Tile(35, 4, TILE_TORCH_2);
  p.Tile(5, 17, TILE_LAMP);
  p.Tile(25, 17, TILE_LAMP_2);
  p.Door(38, 17);
  p.Tile(11, 10, TILE_GEM);
  p.Tile(12, 10, TILE_GEM_2);

  p.Info(2, 17, OBJECT_HERO);
  p.Info(13, 10, OBJECT_SPIKES);
  p.Info(20, 4, OBJECT_BIRD);
  p.Info(30, 5, OBJECT_BIRD);
  p.Info(19, 7, OBJECT_GEM);
  p.Info(21, 7, OBJECT_GEM);
  p.Info(4, 13, OBJECT_GEM);
  p.Info(31, 14, OBJECT_BLOB);
  p.Info(37, 5, OBJECT_KEY);
  return map;
}

// Brick towers over a lava floor, larger than the window so that it scrolls both ways.
TVorticonMap TowerLevel() {
  TVorticonMap map = NewMap(48, 34);
  TLevelPainter p(map);
  p.NightSky(3);
  // Successive columns start in successive frames of the lava.
  for (int x = 0; x < 48; ++x) p.Tile(x, 31, static_cast<uint16_t>(TILE_LAVA + x % 4));
  p.Tiles(0, 32, 47, 33, TILE_BRICK);
  const int towers[] = {2, 16, 30, 42};
  for (int i = 0; i < 4; ++i) {
    const int x = towers[i];
    // Tower tops alternate between rows 10 and 16. The row above a top is where its gem or blob
    // goes, and the hero starts at row 9 on the first tower.
    const int top = 10 + (i % 2) * 6;
    p.Tiles(x, top, x + 3, 30, TILE_BRICK);
    // i stays below 4, so each tower gets a different one of the four torch frames.
    p.Tile(x + 1, top + 3, TILE_TORCH + i);
    p.Info(x + 2, top - 1, i % 2 ? OBJECT_BLOB : OBJECT_GEM);
  }
  p.Door(45, 10);
  p.Platform(43, 11, 4);
  // Platforms in the gaps between the towers, each with a gem and a bird above it.
  const int platforms[][2] = {{7, 24}, {11, 19}, {21, 22}, {25, 17}, {35, 20}, {38, 14}};
  for (const auto& [x, y] : platforms) {
    p.Platform(x, y, 4);
    // For the platform at (11, 19) the gem goes to (12, 18) and the bird to (13, 15).
    p.Info(x + 1, y - 1, OBJECT_GEM);
    p.Info(x + 2, y - 4, OBJECT_BIRD);
  }
  p.Tiles(8, 12, 12, 12, TILE_BELT);
  p.Info(3, 9, OBJECT_HERO);
  p.Info(24, 29, OBJECT_SPIKES);
  p.Info(38, 29, OBJECT_SPIKES);
  return map;
}

// Through the safe writer, whose refusal is the demo's error as every other file's is.
void WriteLevelFile(const std::string& path, const TVorticonMap& map, LevelFileForm form) {
  try {
    WriteFileSafely(path, [&](TStream& out) { WriteVorticonMap(out, map, form); });
  } catch (const FileWriteError& error) {
    // Only the message is carried over. An exception of another type from the map writer passes
    // through unchanged.
    throw GameFileError(error.what());
  }
}

}  // namespace

TLatchArchiveSet DemoGraphics() {
  TLatchArchiveSet set;
  set.Font = Font();
  set.Tiles = CreateBitmap(TILE, TILE * DEMO_TILE_COUNT, EGAPalette(), BLACK);
  const std::vector<TileDrawing> drawings = TileDrawings();
  for (int t = 0; t < DEMO_TILE_COUNT; ++t) {
    // All tiles share one bitmap, stacked downwards: tile 3 covers rows 48 to 63. Each canvas is
    // limited to its own 16 rows.
    TCanvas canvas(*set.Tiles, t * TILE, TILE);
    drawings[t](canvas);
  }
  set.Pictures.push_back({"BANNER", Banner()});
  set.Sprites = Sprites();
  set.Compressed = true;
  return set;
}

std::shared_ptr<TVorticonTileAttributes> DemoTileAttributes() {
  auto attributes = std::make_shared<TVorticonTileAttributes>();
  attributes->numtiles = DEMO_TILE_COUNT;
  for (auto* table : {&attributes->numframes, &attributes->behavior, &attributes->block_down,
                      &attributes->block_left, &attributes->block_up, &attributes->block_right}) {
    table->assign(DEMO_TILE_COUNT, 0);
  }
  // Replaces the zeros just assigned, as a tile that does not move still counts as one frame.
  attributes->numframes.assign(DEMO_TILE_COUNT, 1);
  // Every tile of an animation gets the full frame count and the same behavior, not just the
  // first, so a level may place any of its frames.
  auto group = [&](uint16_t first, uint16_t frames, uint16_t behavior) {
    for (uint16_t t = first; t < first + frames; ++t) {
      attributes->numframes[t] = frames;
      attributes->behavior[t] = behavior;
    }
  };
  auto solid = [&](uint16_t first, uint16_t count) {
    for (uint16_t t = first; t < first + count; ++t) {
      attributes->block_down[t] = attributes->block_left[t] = attributes->block_up[t] =
          attributes->block_right[t] = 1;
    }
  };
  // The teleporter is solid because it replaces a piece of the ground; its behavior is set
  // separately below.
  for (uint16_t t : {TILE_GRASS, TILE_DIRT, TILE_DEEP_DIRT, TILE_BRICK, TILE_STONE, TILE_CRATE, TILE_ICE,
                     TILE_TELEPORTER}) {
    solid(t, 1);
  }
  // Platforms carry only from above.
  for (uint16_t t = TILE_PLATFORM_LEFT; t <= TILE_PLATFORM_RIGHT; ++t) attributes->block_down[t] = 1;
  group(TILE_WATER, 2, BEHAVIOR_NONE);
  group(TILE_FLAG, 2, BEHAVIOR_NONE);
  group(TILE_LAMP, 2, BEHAVIOR_NONE);
  group(TILE_LAVA, 4, BEHAVIOR_DEADLY);
  group(TILE_GEM, 4, BEHAVIOR_PICKUP);
  group(TILE_TORCH, 4, BEHAVIOR_NONE);
  group(TILE_BELT, 4, BEHAVIOR_NONE);
  // Torches are set into brick walls and block as the wall does. group leaves the blocking tables
  // alone, so this has to be stated separately.
  solid(TILE_TORCH, 4);
  solid(TILE_BELT, 4);
  attributes->behavior[TILE_DOOR_TOP] = attributes->behavior[TILE_DOOR_BOTTOM] = BEHAVIOR_EXIT;
  attributes->behavior[TILE_TELEPORTER] = BEHAVIOR_TELEPORT;
  return attributes;
}

std::vector<TDemoLevel> DemoLevels() {
  std::vector<TDemoLevel> levels;
  // The flag selects the file form in WriteDemoGame: the first and third levels are written as
  // Rlew, the second as Plain.
  levels.push_back({std::string("LEVEL01") + DEMO_EXTENSION, true, HillsLevel()});
  levels.push_back({std::string("LEVEL02") + DEMO_EXTENSION, false, CaveLevel()});
  levels.push_back({std::string("LEVEL03") + DEMO_EXTENSION, true, TowerLevel()});
  return levels;
}

TIniParser DemoConfig() {
  TIniParser config;
  config.SetInt("VIEWER", "width", 640);
  config.SetInt("VIEWER", "height", 480);
  config.SetInt("VIEWER", "hz", 60);
  config.SetInt("VIEWER", "bpp", 0);
  const std::string section = std::string("SPRITES") + DEMO_EXTENSION;
  config.SetInt(section, "linktype", 2);
  config.SetInt(section, "max_object", DEMO_MAX_OBJECT);
  struct TObjectSprite {
    DemoObject value;
    int sprite, xoff, yoff;
  };
  // The hero is 24 pixels tall and stands on the cell below; small things sit in the middle.
  constexpr TObjectSprite OBJECTS[] = {{OBJECT_HERO, 0, 0, -8}, {OBJECT_BLOB, 1, 0, 0},
                                       {OBJECT_BIRD, 2, -4, 0}, {OBJECT_GEM, 3, 4, 4},
                                       {OBJECT_KEY, 4, 0, 4},   {OBJECT_SPIKES, 5, 0, 0}};
  // The offsets fit each sprite to its 16 x 16 cell. The hero's -8 puts the bottom of 24 rows at
  // the cell's lower edge, the bird's -4 lets 24 columns overhang equally on both sides, and the
  // gem's 4 and 4 centre 8 x 8 pixels. Offsets of zero are not written.
  for (const TObjectSprite& o : OBJECTS) {
    const std::string key = "object" + std::to_string(o.value);
    config.SetInt(section, key + ".sprite", o.sprite);
    if (o.xoff != 0) config.SetInt(section, key + ".xoff", o.xoff);
    if (o.yoff != 0) config.SetInt(section, key + ".yoff", o.yoff);
  }
  return config;
}

void WriteDemoGame(const std::string& dir) {
  std::error_code error;
  // A folder that already exists is not an error here, so the demo can be written over an earlier
  // one.
  std::filesystem::create_directories(dir, error);
  if (error) throw GameFileError("Couldn't create " + dir + ": " + error.message());
  // Adds the slash only where it is missing, because the file names are simply appended to the
  // prefix.
  const std::string prefix = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  const std::string ext = DEMO_EXTENSION;

  // The files are written one after another with no rollback, so an exception later on leaves the
  // earlier ones in the folder.
  WriteLatchArchives(NewLatchArchive(DemoGraphics()), prefix, ext);

  const auto attributes = DemoTileAttributes();
  WriteFileSafely(prefix + "TILEINFO" + ext, [&](TStream& out) { WriteTileAttributes(*attributes, out); });

  for (const TDemoLevel& level : DemoLevels()) {
    WriteLevelFile(prefix + level.FileName, level.Map,
                   level.Compressed ? LevelFileForm::Rlew : LevelFileForm::Plain);
  }

  TIniParser config = DemoConfig();
  const std::string iniPath = prefix + "Zentrova.ini";
  WriteGameFile(iniPath, [&](const StreamPtr& out) {
    // Written before the settings so that the explanation stands at the top of the file, each line
    // behind a semicolon.
    out->WriteText(
        "; The demo game's configuration: run the viewer with this folder as the working directory.\r\n"
        "; The sprite section maps the info values 1 to 6 of the levels to sprites, drawn at the cell\r\n"
        "; plus (xoff, yoff); with linktype 2 larger values point at cell (high byte, low byte).\r\n\r\n");
    config.SaveIniFile(out);
  });
  // SetInt and SaveIniFile do not report a result here; a Modified flag still set after saving is
  // what counts as a failed write.
  if (config.Modified) throw GameFileError("Couldn't write " + iniPath);
}

}  // namespace zentrova
