/*
 * Thin wrappers: the map, rule and link targets are taken from the viewer's state and handed to
 * overloads that receive them as arguments.
 */
#include "app/level_links.hpp"

#include "app/level_sprite_images.hpp"

namespace zentrova {

namespace {

TLinkRules LinkRulesOf(const TViewerState& state) {
  // The test keeps a reference to state, so the rules must not outlive it.
  return TLinkRules{state.LinkType, [&state](uint16_t v) { return HasSpriteImage(state, v); }};
}

}  // namespace

std::optional<std::pair<int32_t, int32_t>> FindLinkTarget(TViewerState& state, uint16_t v, int32_t x,
                                                          int32_t y) {
  return FindLinkTarget(state.CurrentMap, LinkRulesOf(state), state.LinkTargets, v, x, y);
}

int BuildLinkList(TViewerState& state) {
  if (!state.LinkList) state.LinkList.emplace();
  BuildLinkList(state.CurrentMap, LinkRulesOf(state), state.LinkTargets, state.LevelNumber, *state.LinkList);
  return 0;
}

}  // namespace zentrova
