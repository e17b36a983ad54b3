#include "codecs/rle_encoder.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "codecs/rle_stream.hpp"

namespace zentrova {

namespace {

// Equal units from `at` on, as many as one triple can count.
template <typename TUnit>
size_t RunLength(std::span<const TUnit> units, size_t at) {
  constexpr size_t LONGEST = std::numeric_limits<TUnit>::max();
  size_t run = 1;
  while (at + run < units.size() && run < LONGEST && units[at + run] == units[at]) ++run;
  return run;
}

template <typename TUnit>
void Compress(std::span<const TUnit> units, TStream& out, TUnit flag, uint32_t runThreshold,
              std::optional<int32_t> decodedSize) {
  WriteRLECount(out, decodedSize.value_or(static_cast<int32_t>(units.size() * sizeof(TUnit))));
  for (size_t at = 0; at < units.size();) {
    const size_t run = RunLength(units, at);
    // A unit equal to the flag cannot stand for itself, so it is a triple however short its run.
    if (run >= runThreshold || units[at] == flag) {
      WriteFlagRLEItem(out, {units[at], static_cast<TUnit>(run), true}, flag);
    } else {
      for (size_t i = 0; i < run; ++i) WriteFlagRLEItem(out, {units[at], 1, false}, flag);
    }
    at += run;
  }
}

// What an encoding shows of its writer's threshold.
struct TRunEvidence {
  uint64_t longestLiteralRepeat = 0;
  uint64_t shortestRun = std::numeric_limits<uint64_t>::max();
};

template <typename TUnit>
TRunEvidence GatherRunEvidence(TStream& items, TUnit flag) {
  TRunEvidence evidence;
  TUnit lastLiteral = 0;
  uint64_t repeat = 0;  // literal units equal to lastLiteral in a row; 0 after a triple
  try {
    while (!items.Eof()) {
      const TFlagRLEItem<TUnit> item = ReadFlagRLEItem(items, flag);
      if (item.Run) {
        repeat = 0;
        if (item.Value != flag && item.Count > 0) {
          evidence.shortestRun = std::min<uint64_t>(evidence.shortestRun, item.Count);
        }
        continue;
      }
      repeat = repeat > 0 && item.Value == lastLiteral ? repeat + 1 : 1;
      lastLiteral = item.Value;
      evidence.longestLiteralRepeat = std::max(evidence.longestLiteralRepeat, repeat);
    }
  } catch (const StreamReadError&) {
    // the last item was cut short: the items before it are the evidence
  }
  return evidence;
}

}  // namespace

void CompressRLEW(std::span<const uint16_t> words, TStream& out, uint16_t flag, uint32_t runThreshold,
                  std::optional<int32_t> decodedSize) {
  Compress(words, out, flag, runThreshold, decodedSize);
}

void CompressRLEB(std::span<const uint8_t> bytes, TStream& out, uint8_t flag, uint32_t runThreshold,
                  std::optional<int32_t> decodedSize) {
  Compress(bytes, out, flag, runThreshold, decodedSize);
}

uint32_t DetectRLEWRunThreshold(TStream& items, uint16_t flag) {
  const TRunEvidence evidence = GatherRunEvidence(items, flag);
  const uint64_t lowest = evidence.longestLiteralRepeat + 1;
  return static_cast<uint32_t>(
      std::min(std::max<uint64_t>(RLE_GAME_RUN_THRESHOLD, lowest), evidence.shortestRun));
}

}  // namespace zentrova
