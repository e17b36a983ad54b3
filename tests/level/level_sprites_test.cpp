/*
 * Checks the way from a sprite section in the INI configuration to the images shown for a level's
 * info values. The first tests parse INI text into definition chains and into tables indexed by
 * info value. The LevelSprites fixture then runs LoadLevelSprites on a viewer state with a fake
 * graphics reader and compares the log lines, the sprite numbers asked for and the resulting
 * bitmap and image lists. The state remembers the section loaded last, so the order of the Load
 * calls within a test matters.
 */
#include "level/level_sprites.hpp"

#include <gtest/gtest.h>

#include <map>

#include "app/level_sprite_images.hpp"
#include "support/headless_view.hpp"
#include "support/image_fixtures.hpp"
#include "support/log_capture.hpp"

namespace zentrova {
namespace {

TIniParser Ini(const std::string& text) {
  TIniParser ini;
  ini.LoadIniFile(testing::BytesStream(testing::Bytes(text.begin(), text.end())), true);
  return ini;
}

// The sprite numbers along a definition chain.
std::vector<int32_t> Chain(const TObjectSpriteInfoEntry* entry) {
  std::vector<int32_t> sprites;
  // The walk only borrows the entries, which stay owned by the caller's pointer and by each
  // NextEntry. A null start gives an empty list.
  for (; entry; entry = entry->NextEntry.get()) sprites.push_back(entry->Sprite);
  return sprites;
}

// Hands out the sprites it was given and remembers what it was asked for.
class TFakeSpriteReader : public TGraphicsReader {
 public:
  BitmapPtr GetSpriteBM(uint16_t index) override {
    // The request is noted before the lookup, so numbers without a sprite appear in asked too.
    asked.push_back(index);
    auto it = sprites.find(index);
    // Null for an unknown number is what drives the "cannot load sprite" path in the tests below.
    return it == sprites.end() ? nullptr : it->second;
  }
  std::map<uint16_t, BitmapPtr> sprites;
  std::vector<uint16_t> asked;
};

TEST(ObjectSpriteEntries, ChainsStartAtTheFirstDefinitionAndEndAtTheFirstGap) {
  TIniParser ini = Ini(
      "[S]\n"
      "object1.sprite = 4\nobject1.xoff = -3\nobject1.yoff = 8\nobject1.priority = 2\nobject1.yflip = 1\n"
      "object1_2.sprite = 5\nobject1_2.xoff = 7\n"
      "object1_3.sprite = 6\n"
      "object3_2.sprite = 9\n"                                            // no first definition
      "object4.sprite = 1\nobject4_2.sprite = 2\nobject4_4.sprite = 3\n"  // 4_3 missing: 4_4 is never read
      "object5.sprite = -1\nobject5_2.sprite = 7\n"
      "object6.sprite = 8\nobject6_2.sprite = -1\nobject6_3.sprite = 9\n"
      "object7.sprite = $1F\nobject8.sprite = %101\n");
  // The first definition uses the bare name, the following ones add _2, _3 and so on until one has
  // no sprite.
  std::unique_ptr<TObjectSpriteInfoEntry> one = TObjectSpriteInfoEntry::ReadEntries(ini, "S", "object1");
  ASSERT_EQ(Chain(one.get()), (std::vector<int32_t>{4, 5, 6}));
  // The section sets no mask for this object, so xmask shows its default of -1.
  EXPECT_EQ(std::tie(one->XOff, one->YOff, one->Priority, one->YFlip, one->xmask),
            std::make_tuple(-3, 8, 2, 1, -1));
  EXPECT_EQ(one->bm, nullptr);
  const TObjectSpriteInfoEntry& second = *one->NextEntry;
  // Later definitions inherit nothing from the first: only xoff is given for object1_2, so the
  // others fall back to 0 and -1 instead of repeating 8, 2 and 1.
  EXPECT_EQ(std::tie(second.XOff, second.YOff, second.Priority, second.YFlip, second.xmask),
            std::make_tuple(7, 0, 0, 0, -1));

  struct Case {
    const char* base;
    std::vector<int32_t> chain;
  };
  // A sprite number of -1 ends a chain just as a missing one does: object5 yields nothing despite
  // its second definition, and object6 stops after 8 without reaching 9. The last two rows cover
  // number formats, where $1F is hexadecimal 31 and %101 is binary 5.
  for (const Case& c : std::vector<Case>{{"object2", {}},
                                         {"object3", {}},
                                         {"object4", {1, 2}},
                                         {"object5", {}},
                                         {"object6", {8}},
                                         {"object7", {31}},
                                         {"object8", {5}}}) {
    EXPECT_EQ(Chain(TObjectSpriteInfoEntry::ReadEntries(ini, "S", c.base).get()), c.chain) << c.base;
  }
  // Reading one entry does not depend on its place in a chain, so object3_2 is found although the
  // chain of object3 is empty.
  EXPECT_EQ(TObjectSpriteInfoEntry::ReadEntry(ini, "S", "object3_2")->Sprite, 9);
  EXPECT_EQ(TObjectSpriteInfoEntry::ReadEntry(ini, "s", "OBJECT7")->Sprite, 31)
      << "names are case-insensitive";
}

TEST(ObjectSpriteInfo, ReadsTheSectionUpToMaxObject) {
  TIniParser ini =
      Ini("[S]\nmax_object = 3\nfull_shifts = 2\nforeground_priority = 1\n"
          "object1.sprite = 4\nobject1.xoff = -3\nobject1.yoff = 8\nobject1_2.sprite = 5\n"
          "object3.sprite = $1F\nobject3.yoff = -16\n"
          "object4.sprite = 9\n"  // beyond max_object
          "[NONE]\nfull_shifts = 2\n");
  TObjectSpriteInfo info = ReadObjectSpriteInfo(&ini, "S");
  EXPECT_EQ(info.MaxObject, 3);
  EXPECT_EQ(info.FullShifts, 2);
  EXPECT_EQ(info.ForegroundPriority, 1);
  // The tables run from value 0 to max_object, so a maximum of 3 gives four slots. A value without
  // a definition keeps its slot with sprite -1 and offsets 0, and object4 is left out.
  EXPECT_EQ(info.SpriteNumbers, (std::vector<int32_t>{-1, 4, -1, 31}));
  EXPECT_EQ(info.SpriteXOffs, (std::vector<int32_t>{0, -3, 0, 0}));
  EXPECT_EQ(info.SpriteYOffs, (std::vector<int32_t>{0, 8, 0, -16}));
  ASSERT_EQ(info.Entries.size(), 4u);
  EXPECT_EQ(info.Entries[0], nullptr);
  EXPECT_EQ(Chain(info.Entries[1].get()), (std::vector<int32_t>{4, 5}));
  EXPECT_EQ(info.Entries[2], nullptr);
  EXPECT_EQ(Chain(info.Entries[3].get()), std::vector<int32_t>{31});

  for (const char* section : {"NONE", "MISSING"}) {
    TObjectSpriteInfo none = ReadObjectSpriteInfo(&ini, section);
    // Without max_object the maximum is -1, which leaves zero slots in the tables.
    EXPECT_EQ(none.MaxObject, -1) << section;
    EXPECT_EQ(none.ForegroundPriority, 3) << section;
    EXPECT_TRUE(none.Entries.empty() && none.SpriteNumbers.empty() && none.SpriteXOffs.empty() &&
                none.SpriteYOffs.empty())
        << section;
  }
  // The other settings of a section are still read when max_object is missing.
  EXPECT_EQ(ReadObjectSpriteInfo(&ini, "NONE").FullShifts, 2);

  TObjectSpriteInfo unread = ReadObjectSpriteInfo(nullptr, "S");
  // With no INI at all the foreground priority is 0, not the 3 used for a section that lacks the
  // setting.
  EXPECT_EQ(std::tie(unread.MaxObject, unread.FullShifts, unread.ForegroundPriority),
            std::make_tuple(-1, 0, 0));
  EXPECT_TRUE(unread.SpriteNumbers.empty());
}

TEST(ObjectSpriteInfo, MaxObjectBeyondSixteenBitsDescribesNoMoreValues) {
  TIniParser ini = Ini("[S]\nmax_object = 2147483647\nobject65535.sprite = 3\n");
  TObjectSpriteInfo info = ReadObjectSpriteInfo(&ini, "S");
  // The maximum is cut to the largest 16-bit value, giving 65536 slots. Taken as written,
  // 2147483647 would ask for over two billion slots, and adding 1 for the slot count would
  // overflow a signed 32-bit integer.
  EXPECT_EQ(info.MaxObject, 65535);
  ASSERT_EQ(info.SpriteNumbers.size(), 65536u);
  EXPECT_EQ(info.SpriteNumbers.back(), 3);
}

class LevelSprites : public ::testing::Test {
 protected:
  void SetUp() override {
    reader = std::make_shared<TFakeSpriteReader>();
    // Sprites 5 and 6 are the only ones that exist; other numbers come back as null.
    reader->sprites[5] = CreateBitmap(16, 24, nullptr, 3);
    reader->sprites[6] = CreateBitmap(8, 8, nullptr, 4);
    state.GameReader = reader;
    state.GameExt = ".CK1";
    state.LevelNumber = 3;
  }
  // Loads the sprites of level n and gives the log lines it wrote.
  std::vector<std::string> Load(int32_t n) {
    // The capture lives for this call only, so the returned lines never include those of an
    // earlier load.
    testing::LogCapture log;
    state.LevelNumber = n;
    EXPECT_EQ(LoadLevelSprites(state), 0);
    return log.Lines();
  }

  testing::HeadlessView view;  // the window the sprite images are made for
  // This refers into view, so view has to be declared first.
  TViewerState& state = view.state;
  // The same object serves as state.GameReader; this typed pointer lets the tests reach sprites
  // and asked.
  std::shared_ptr<TFakeSpriteReader> reader;
};

TEST_F(LevelSprites, MakesAnImageForEverySpriteTheReaderHas) {
  state.Config =
      Ini("[SPRITES.CK1]\nlinktype = 2\nmax_object = 4\n"
          "object1.sprite = 5\nobject1.xoff = -2\nobject1.yoff = 8\n"
          "object2.sprite = 99\n"
          "object3.sprite = $6\n"
          "object4.xoff = 3\n");
  // Value 4 has an offset but no sprite, so it is neither requested nor logged. Value 2 is
  // requested, fails and is reported, and loading goes on with value 3 and still returns 0.
  EXPECT_EQ(Load(3), (std::vector<std::string>{
                         "Sprite section for level 3 is SPRITES.CK1", "Info value 1 uses sprite number 5",
                         "ERROR: cannot load sprite for info value 2 (sprite number: 99)",
                         "Info value 3 uses sprite number 6"}));
  EXPECT_EQ(reader->asked, (std::vector<uint16_t>{5, 99, 6}));
  EXPECT_EQ(state.LinkType, 2);
  EXPECT_EQ(state.MaxSpriteValue, 4);
  EXPECT_EQ(state.ObjectSprites.SpriteXOffs[1], -2);
  EXPECT_EQ(state.ObjectSprites.SpriteYOffs[1], 8);
  ASSERT_EQ(state.LevelSpriteBitmaps.size(), 5u);
  ASSERT_EQ(state.LevelSpriteImages.size(), 5u);
  // The list shares the reader's own bitmap; no copy is made.
  EXPECT_EQ(state.LevelSpriteBitmaps[1], reader->sprites[5]);
  EXPECT_EQ(state.LevelSpriteBitmaps[3], reader->sprites[6]);
  ASSERT_NE(state.LevelSpriteImages[1], nullptr);
  EXPECT_EQ(state.LevelSpriteImages[1]->FrameCount(), 1);
  EXPECT_EQ(state.LevelSpriteImages[1]->FrameWidth(), 16);
  EXPECT_EQ(state.LevelSpriteImages[1]->FrameHeight(), 24);
  // Undefined values and the one that failed to load keep null slots, so that the index stays
  // equal to the info value.
  for (size_t i : {0, 2, 4}) {
    EXPECT_EQ(state.LevelSpriteBitmaps[i], nullptr) << i;
    EXPECT_EQ(state.LevelSpriteImages[i], nullptr) << i;
  }
  // Values 5 and 0xFFFF lie beyond the five slots and must be answered without reading past the
  // lists.
  for (auto [v, has] : std::vector<std::pair<uint16_t, bool>>{
           {0, false}, {1, true}, {2, false}, {3, true}, {4, false}, {5, false}, {0xFFFF, false}}) {
    EXPECT_EQ(HasSpriteImage(state, v), has) << v;
  }
}

TEST_F(LevelSprites, ValueZeroNeverHasASprite) {
  state.Config = Ini("[SPRITES.CK1]\nmax_object = 1\nobject0.sprite = 5\nobject1.sprite = 6\n");
  Load(1);
  EXPECT_NE(state.LevelSpriteImages[0], nullptr) << "loaded like the others";
  // The refusal concerns the value itself, because slot 0 does hold an image here.
  EXPECT_FALSE(HasSpriteImage(state, 0));
  EXPECT_TRUE(HasSpriteImage(state, 1));
}

TEST_F(LevelSprites, LevelsSharingASectionKeepItsImages) {
  // SPRITESETS.CK1 assigns sections to level numbers. Level 1 is not listed there and so falls
  // back to SPRITES.CK1.
  state.Config =
      Ini("[SPRITESETS.CK1]\n2 = SHARED\n3 = SHARED\n4 = empty\n"
          "[SHARED]\nlinktype = 3\nmax_object = 1\nobject1.sprite = 5\n"
          "[SPRITES.CK1]\nmax_object = 1\nobject1.sprite = 6\n");
  EXPECT_EQ(Load(2), (std::vector<std::string>{"Sprite section for level 2 is SHARED",
                                               "Info value 1 uses sprite number 5"}));
  ImagePtr image = state.LevelSpriteImages[1];
  // Level 3 uses the section that is already in place, so the image stays the same object and the
  // reader is not asked for sprite 5 again.
  EXPECT_EQ(Load(3), std::vector<std::string>{"Sprite section for level 3 is SHARED (already loaded)"});
  EXPECT_EQ(state.LevelSpriteImages[1], image);
  EXPECT_EQ(state.LinkType, 3);
  EXPECT_EQ(reader->asked, std::vector<uint16_t>{5});

  EXPECT_EQ(Load(1), (std::vector<std::string>{"Sprite section for level 1 is SPRITES.CK1",
                                               "Info value 1 uses sprite number 6"}));
  // SPRITES.CK1 sets no link type, so the 3 left by SHARED must be replaced by 0.
  EXPECT_EQ(state.LinkType, 0);
  EXPECT_EQ(Load(2)[0], "Sprite section for level 2 is SHARED") << "only the section loaded last counts";

  // A section without max_object describes no values at all.
  EXPECT_EQ(Load(4), std::vector<std::string>{"Sprite section for level 4 is empty"});
  EXPECT_EQ(state.MaxSpriteValue, -1);
  EXPECT_TRUE(state.LevelSpriteBitmaps.empty());
  EXPECT_TRUE(state.LevelSpriteImages.empty());
  EXPECT_EQ(state.LinkType, 0);
  EXPECT_FALSE(HasSpriteImage(state, 1));
  EXPECT_FALSE(HasSpriteImage(state, 0));
}

TEST_F(LevelSprites, NegativeMaxObjectDescribesNoValues) {
  for (const char* value : {"-2", "-2147483648", "$FFFFFFF0"}) {
    // Each round uses the same section name with new contents. Without clearing the remembered
    // name, the second round would count as already loaded and its max_object would not be read.
    state.LoadedSpriteSection.clear();
    state.Config = Ini(std::string("[SPRITES.CK1]\nmax_object = ") + value + "\nobject1.sprite = 5\n");
    EXPECT_EQ(Load(1), std::vector<std::string>{"Sprite section for level 1 is SPRITES.CK1"}) << value;
    // The negative number is kept as it is rather than raised to -1; $FFFFFFF0, for one, is -16 as
    // a signed 32-bit value. Code using MaxSpriteValue must therefore treat everything below 0 as
    // no values.
    EXPECT_LT(state.MaxSpriteValue, -1) << value;
    EXPECT_TRUE(state.LevelSpriteBitmaps.empty()) << value;
    EXPECT_TRUE(state.LevelSpriteImages.empty()) << value;
    EXPECT_FALSE(HasSpriteImage(state, 1)) << value;
  }
  EXPECT_TRUE(reader->asked.empty());
}

TEST_F(LevelSprites, AnAliasedExtensionUsesTheSectionsOfItsAlias) {
  state.GameExt = ".XYZ";
  state.Config =
      Ini("[ALIAS]\n.XYZ = .ck1\n"
          "[SPRITESETS.CK1]\n7 = SEVEN\n"
          "[SPRITES.CK1]\nmax_object = 1\nobject1.sprite = 5\n"
          "[SEVEN]\nmax_object = 2\nobject2.sprite = 6\n"
          "[SPRITES.XYZ]\nmax_object = 3\n");
  // The section name takes the alias as written, in lower case, and still finds SPRITES.CK1
  // because names ignore case.
  EXPECT_EQ(Load(1), (std::vector<std::string>{"Sprite section for level 1 is SPRITES.ck1",
                                               "Info value 1 uses sprite number 5"}));
  // A maximum of 3 here would mean that the section of the unaliased extension, SPRITES.XYZ, had
  // been used.
  EXPECT_EQ(state.MaxSpriteValue, 1);
  EXPECT_EQ(Load(7), (std::vector<std::string>{"Sprite section for level 7 is SEVEN",
                                               "Info value 2 uses sprite number 6"}));
  EXPECT_EQ(state.MaxSpriteValue, 2);
}

}  // namespace
}  // namespace zentrova
