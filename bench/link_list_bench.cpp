// Building the link list of a 256 x 256 level with marker-pair and bit-pattern links, against a
// plain pass over its plane 1 array in the same run, vectorised by hand so that it is the same in
// every build type: the list should cost a small multiple of one pass, not one pass per source cell.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <random>

#include "app/level_links.hpp"
#include "app/viewer_state.hpp"
#include "bench_support.hpp"
#include "level/links.hpp"

namespace {

constexpr int32_t SIDE = 256;

// How the keys of a level's sources are laid out.
enum class TKeys {
  Shared,          // each key's sources share their value, as in real levels
  Mixed,           // every block of cells mixes keys, and some find their target only at the end
  WithoutTargets,  // shared, but the targets at the end are missing: most sources point nowhere
};

// Mostly sources; the targets lie near the end, so a per-source scan would cross most of the plane.
zentrova::MapPtr LinkedLevel(TKeys keys) {
  auto map = std::make_shared<zentrova::TVorticonMap>();
  map->Width = SIDE;
  map->Height = SIDE;
  map->PlaneCount = 2;
  map->Planes.assign(2, std::vector<uint16_t>(SIDE * SIDE, 0));
  std::mt19937 random(42);
  for (uint16_t& v : map->Planes[1]) {
    if (keys == TKeys::Mixed) {
      v = static_cast<uint16_t>(random() % 3 == 0 ? 0xF00 | (random() % 0xF0) : 0x20 | (random() & 0x10B));
    } else {
      v = static_cast<uint16_t>(random() % 3 == 0 ? 0xF00 | (random() & 0xF) : 0x21);
    }
  }
  if (keys == TKeys::WithoutTargets) return map;
  for (int key = 0; key < 16; ++key)
    map->Planes[1][SIDE * SIDE - 1 - key] = static_cast<uint16_t>(0xF00 | (key << 4));
  for (int key = 0; key < 4; ++key)
    map->Planes[1][SIDE * SIDE - 17 - key] = static_cast<uint16_t>(0x20 | (key << 2));
  return map;
}

void BuildList(benchmark::State& state, int32_t linkType, TKeys keys) {
  zentrova::TViewerState viewer;
  viewer.LinkType = linkType;
  // The target index is kept per map: taking turns with two equal maps rebuilds it on every run.
  const zentrova::MapPtr maps[2] = {LinkedLevel(keys), LinkedLevel(keys)};
  size_t turn = 0;
  for (auto _ : state) {
    // As a level is loaded and then shown with its links.
    viewer.CurrentMap = maps[turn++ & 1];
    viewer.LinkList.reset();
    zentrova::BuildLinkList(viewer);
    benchmark::DoNotOptimize(viewer.LinkList->size());
  }
}

// The lists measured, each against the pass over plane 1.
struct TCase {
  const char* Name;
  int32_t LinkType;
  TKeys Keys;
};
constexpr TCase CASES[] = {
    {"BM_LinkListMarkerPairs", 3, TKeys::Shared},
    {"BM_LinkListBitPatterns", 4, TKeys::Shared},
    {"BM_LinkListMarkerPairsMixedKeys", 3, TKeys::Mixed},
    {"BM_LinkListBitPatternsMixedKeys", 4, TKeys::Mixed},
    {"BM_LinkListMarkerPairsWithoutTargets", 3, TKeys::WithoutTargets},
    {"BM_LinkListBitPatternsWithoutTargets", 4, TKeys::WithoutTargets},
};

// The sum of the values, sixteen at a time whatever the compiler's flags: a pass the processor cannot
// make much faster, so that the ratios do not change with the build type.
uint32_t SumOfCells(const std::vector<uint16_t>& plane) {
  size_t i = 0;
  uint32_t sum = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  __m128i low = zero, high = zero;
  for (; i + 16 <= plane.size(); i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(plane.data() + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(plane.data() + i + 8));
    low = _mm_add_epi32(low, _mm_add_epi32(_mm_unpacklo_epi16(a, zero), _mm_unpacklo_epi16(b, zero)));
    high = _mm_add_epi32(high, _mm_add_epi32(_mm_unpackhi_epi16(a, zero), _mm_unpackhi_epi16(b, zero)));
  }
  alignas(16) uint32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), _mm_add_epi32(low, high));
  sum = lanes[0] + lanes[1] + lanes[2] + lanes[3];
#endif
  for (; i < plane.size(); ++i) sum += plane[i];
  return sum;
}

void BM_OnePassOverPlane1(benchmark::State& state) {
  zentrova::MapPtr map = LinkedLevel(TKeys::Shared);
  const std::vector<uint16_t>& plane = map->Planes[1];
  for (auto _ : state) benchmark::DoNotOptimize(SumOfCells(plane));
}
BENCHMARK(BM_OnePassOverPlane1);

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::pair<std::string, std::string>> ratios;
  for (const TCase& list : CASES) {
    benchmark::RegisterBenchmark(
        list.Name, [list](benchmark::State& state) { BuildList(state, list.LinkType, list.Keys); });
    ratios.emplace_back(list.Name, "BM_OnePassOverPlane1");
  }
  return zentrova::bench::RunWithRatios(argc, argv, ratios);
}
