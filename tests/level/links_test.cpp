#include "level/links.hpp"

#include <gtest/gtest.h>

#include <random>

#include "app/level_links.hpp"
#include "app/viewer_state.hpp"
#include "support/log_capture.hpp"

namespace zentrova {

// Where GoogleTest looks for it, beside the type.
void PrintTo(const TLinkEntry& link, std::ostream* out) {
  *out << "(" << link.x1 << ", " << link.y1 << ") -> (" << link.x2 << ", " << link.y2 << ")";
}

namespace {

MapPtr Level(int32_t width, int32_t height, std::vector<uint16_t> info) {
  auto map = std::make_shared<TVorticonMap>();
  map->Width = static_cast<uint16_t>(width);
  map->Height = static_cast<uint16_t>(height);
  map->PlaneCount = 2;
  map->PlaneSize = static_cast<uint16_t>(width * height * 2);
  // Short info lists are filled up with zeros to width x height. A longer or deliberately shorter
  // plane does not survive this, so a test that wants a cut plane shortens it afterwards.
  info.resize(static_cast<size_t>(width) * height, 0);
  map->Planes = {std::vector<uint16_t>(info.size(), 0), info};
  return map;
}

using Target = std::optional<std::pair<int32_t, int32_t>>;

TEST(FindLinkTarget, RelativeAndAbsoluteRules) {
  TViewerState state;
  state.CurrentMap = Level(11, 8, {});
  struct Case {
    int32_t linkType;
    uint16_t v;
    int32_t x, y;
    Target expected;
  };
  // Under rule 1 the high byte is added to y and the low byte, taken as signed, to x: 0x02FE at
  // (10, 5) gives x = 10 - 2 = 8 and y = 5 + 2 = 7. Under rule 2 the high byte is x and the low
  // byte is y, so 0x0A03 means (10, 3) from anywhere.
  for (const Case& c : std::vector<Case>{
           {1, 0x02FE, 10, 5, std::make_pair(8, 7)},
           {1, 0x0010, 10, 5, std::nullopt},  // below 20
           {1, 0x0301, 10, 5, std::nullopt},  // (11, 8) is outside
           {2, 0x0A03, 0, 0, std::make_pair(10, 3)},
           {2, 0x0A00, 4, 4, std::nullopt},  // ty = 0
           {2, 0x0B03, 4, 4, std::nullopt},  // tx = width
           {0, 0x0A03, 4, 4, std::nullopt},
           {7, 0x0A03, 4, 4, std::nullopt},
       }) {
    state.LinkType = c.linkType;
    EXPECT_EQ(FindLinkTarget(state, c.v, c.x, c.y), c.expected) << c.linkType << " " << c.v;
  }
}

TEST(FindLinkTarget, ValuesWithSpritesAreNoRelativeOrAbsoluteLinks) {
  TViewerState state;
  state.CurrentMap = Level(11, 8, {});
  state.LinkType = 2;
  state.MaxSpriteValue = 0x0A03;
  // One slot more than the value, so that index 0x0A03 exists.
  state.LevelSpriteImages.resize(0x0A04);
  // Not a real image: the pointer only has to be non-null, must not be dereferenced, and has a
  // deleter that does nothing.
  state.LevelSpriteImages[0x0A03] = std::shared_ptr<IImage>(reinterpret_cast<IImage*>(1), [](IImage*) {});
  // Without the sprite this value would lead to (10, 3), as in the table above.
  EXPECT_EQ(FindLinkTarget(state, 0x0A03, 0, 0), std::nullopt);
}

TEST(FindLinkTarget, MarkerAndPatternLinksFindTheFirstMatchIncludingThemselves) {
  TViewerState state;
  // Markers with key 3 (0xF3x) stand at (1,0) and (2,1): the first one wins, also for itself.
  // Patterns: 0xF35 and 0x24 have key 1, 0xF30 key 0, 0x2C key 3.
  state.CurrentMap = Level(3, 3, {0xF13, 0xF35, 0, 0, 0, 0xF30, 0x2C, 0x24, 0});
  state.LinkType = 3;
  // The low digit of the source is the key: 0xF13 looks for 0xF3x and finds 0xF35 at (1, 0). 0xF04
  // has no 0xF4x to go to, and 0x013 is no marker at all.
  EXPECT_EQ(FindLinkTarget(state, 0xF13, 0, 0), std::make_pair(1, 0));
  EXPECT_EQ(FindLinkTarget(state, 0xF03, 0, 0), std::make_pair(1, 0));
  EXPECT_EQ(FindLinkTarget(state, 0xF04, 0, 0), std::nullopt);
  EXPECT_EQ(FindLinkTarget(state, 0x013, 0, 0), std::nullopt);
  state.LinkType = 4;
  // The two low bits of the source are the key, matched against bits 2 and 3 of a cell that has
  // bit 0x20. 0x21 therefore wants 0x24 under the mask 0x2C, which 0xF35 satisfies before the
  // plain 0x24 is reached.
  EXPECT_EQ(FindLinkTarget(state, 0x21, 0, 0), std::make_pair(1, 0));
  EXPECT_EQ(FindLinkTarget(state, 0x23, 0, 0), std::make_pair(0, 2));
  EXPECT_EQ(FindLinkTarget(state, 0x20, 0, 0), std::make_pair(2, 1));
  EXPECT_EQ(FindLinkTarget(state, 0x22, 0, 0), std::nullopt);
  EXPECT_EQ(FindLinkTarget(state, 0xFF, 0, 0), std::nullopt);
}

// The rule as plainly stated: scan plane 1 in row order for every source.
Target NaiveMarkerOrPattern(const TVorticonMap& map, int32_t linkType, uint16_t v) {
  if (linkType == 3 && (v & 0xF00) != 0xF00) return std::nullopt;
  if (linkType == 4 && ((v & 0x20) == 0 || v == 0xFF)) return std::nullopt;
  for (int32_t y = 0; y < map.Height; ++y) {
    for (int32_t x = 0; x < map.Width; ++x) {
      uint16_t w = map.Cell(1, x, y);
      // For rule 4, 0xFF has to be excluded by name, since under the mask 0x2C it would pass as a
      // target with key 3.
      bool match = linkType == 3 ? (w & 0xFF0) == (0xF00 | ((v & 0xF) << 4))
                                 : (w & 0x2C) == (0x20 | ((v & 3) << 2)) && w != 0xFF;
      if (match) return std::make_pair(x, y);
    }
  }
  return std::nullopt;
}

// The links of a level as plainly stated: every cell in row order, for the marker and pattern rules
// with a scan of plane 1 for every source.
std::vector<TLinkEntry> PlainLinks(TViewerState& state) {
  const TVorticonMap& map = *state.CurrentMap;
  std::vector<TLinkEntry> links;
  for (int32_t y = 0; y < map.Height; ++y) {
    for (int32_t x = 0; x < map.Width; ++x) {
      const uint16_t v = map.Cell(1, x, y);
      const Target t =
          state.LinkType >= 3 ? NaiveMarkerOrPattern(map, state.LinkType, v) : FindLinkTarget(state, v, x, y);
      if (t) links.push_back({x, t->first, y, t->second});
    }
  }
  return links;
}

// Widths around the 64-cell blocks the list is built in and the 16 cells tested at once, and a plane
// cut short of its width x height (the missing cells read as 0).
TEST(BuildLinkList, MatchesThePlainScanOnRandomLevels) {
  struct Shape {
    int32_t width, height;
    size_t planeCells;
  };
  const Shape shapes[] = {{30, 20, 600}, {100, 9, 900}, {129, 4, 516},
                          {256, 3, 768}, {64, 5, 250},  {7, 40, 280}};
  std::mt19937 random(7);
  for (const Shape& shape : shapes) {
    for (int round = 0; round < 4; ++round) {
      SCOPED_TRACE(::testing::Message() << shape.width << " x " << shape.height << ", round " << round);
      testing::LogCapture log;
      TViewerState state;
      std::vector<uint16_t> info(shape.planeCells);
      // Round 0 draws from a few values, round 1 gives every key sources and targets of both rules,
      // rounds 2 and 3 leave most keys without a target.
      const uint16_t pool[] = {0,    0,    0,    0xF00, 0xF15, 0xF2A, 0xF3F,
                               0x21, 0x2E, 0xFF, 0x22,  0x1F2, 0xF7,  0xFF0};
      for (uint16_t& v : info) {
        if (round == 1) {
          v = static_cast<uint16_t>(random() % 2 ? 0xF00 | (random() & 0xFF) : random() & 0xFF);
        } else {
          v = pool[random() % (round == 0 ? std::size(pool) : 9)];
        }
      }
      state.CurrentMap = Level(shape.width, shape.height, info);
      state.CurrentMap->Planes[1].resize(shape.planeCells);
      state.LevelNumber = 4;
      for (int32_t linkType : {3, 4, 3, 1, 2}) {
        SCOPED_TRACE(::testing::Message() << "rule " << linkType);
        state.LinkType = linkType;
        BuildLinkList(state);
        ASSERT_TRUE(state.LinkList);
        const std::vector<TLinkEntry> links(state.LinkList->begin(), state.LinkList->end());
        EXPECT_EQ(links.size(), state.LinkList->size());
        EXPECT_EQ(links, PlainLinks(state));
        // The targets the list found serve single lookups too.
        for (const TLinkEntry& link : links) {
          uint16_t v = state.CurrentMap->Cell(1, link.x1, link.y1);
          ASSERT_EQ(FindLinkTarget(state, v, link.x1, link.y1), std::make_pair(link.x2, link.y2));
        }
      }
      std::vector<std::string> lines = log.Lines();
      ASSERT_EQ(lines.size(), 10u);
      EXPECT_EQ(lines[0], "Generating link list for level 4...");
      EXPECT_EQ(lines[1].rfind("Done. Found ", 0), 0u);
    }
  }
}

TEST(BuildLinkList, NothingForNoRuleOrASinglePlane) {
  testing::LogCapture log;
  TViewerState state;
  state.CurrentMap = Level(5, 5, {0x0203});
  BuildLinkList(state);
  // The list must exist even when it is empty. The link type is still at its default here.
  EXPECT_TRUE(state.LinkList && state.LinkList->empty());
  state.LinkType = 2;
  // Info values sit in plane 1, so a map with only plane 0 has no links even under a valid rule.
  state.CurrentMap->Planes.resize(1);
  BuildLinkList(state);
  EXPECT_TRUE(state.LinkList->empty());
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace zentrova
