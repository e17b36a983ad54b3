/*
 * Runs ParseLayerList over tables of comma-separated lists. One table holds the TLevelLayers that
 * an accepted list must give, the other the start of the message that a refused list must leave in
 * the string argument. The result is an optional, and an empty one means the list was refused.
 */
#include "app/layer_list.hpp"

#include <gtest/gtest.h>

namespace zentrova {
namespace {

TEST(LayerList, NamesBecomeTheLayersAndModesOfTheView) {
  constexpr uint32_t T = layer::TILES, I = layer::INFO, E = layer::EDGES, B = layer::BEHAVIOUR,
                     G = layer::GRID;
  struct Case {
    const char* list;
    TLevelLayers layers;
  };
  // In these rows "sprites" adds no layer bit but turns NumbersMode off, which is on in every row
  // without it. Empty parts and repeats change nothing, both spellings of behaviours are taken,
  // and $8F is hexadecimal for tile 143.
  const Case cases[] = {
      {"tiles,sprites", {.Layers = T, .NumbersMode = false}},
      {"tiles", {.Layers = T, .NumbersMode = true}},
      {"sprites", {.Layers = 0, .NumbersMode = false}},
      {"numbers", {.Layers = I, .NumbersMode = true}},
      {"tiles,sprites,numbers,edges,behaviours", {.Layers = T | I | E | B, .NumbersMode = false}},
      {"behaviors,grid", {.Layers = B | G, .NumbersMode = true}},
      {"tiles,links", {.Layers = T, .NumbersMode = true, .LinkMode = 1}},
      {"tiles,highlight=143", {.Layers = T, .NumbersMode = true, .HoveredTile = 143}},
      {"highlight=$8F,tiles", {.Layers = T, .NumbersMode = true, .HoveredTile = 0x8F}},
      {"tiles,,sprites,", {.Layers = T, .NumbersMode = false}},
      {"tiles,tiles", {.Layers = T, .NumbersMode = true}},
  };
  for (const Case& c : cases) {
    std::string problem;
    std::optional<TLevelLayers> layers = ParseLayerList(c.list, problem);
    ASSERT_TRUE(layers) << c.list << ": " << problem;
    EXPECT_EQ(*layers, c.layers) << c.list;
    EXPECT_EQ(layers->AnimationFrame, -1) << c.list;
  }
}

TEST(LayerList, WhatCannotBeReadIsNamed) {
  struct Case {
    const char* list;
    const char* problem;
  };
  const Case cases[] = {
      {"tiles,sprite", "no layer \"sprite\""},
      {"Tiles", "no layer \"Tiles\""},
      {"tiles sprites", "no layer \"tiles sprites\""},
      {"highlight=", "highlight= needs a tile number"},
      {"highlight=70000", "highlight= needs a tile number"},
      {"highlight=-1", "highlight= needs a tile number"},
      {"", "no layer named"},
      {",", "no layer named"},
  };
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_FALSE(ParseLayerList(c.list, problem)) << c.list;
    // rfind from position 0 can match only at the start, so the message may go on after the
    // expected text.
    EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.list << ": " << problem;
  }
}

}  // namespace
}  // namespace zentrova
