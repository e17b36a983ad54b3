#include "codecs/rle_encoder.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>
#include <vector>

#include "codecs/rle_stream.hpp"

namespace zentrova {

namespace {

// Equal units from `at` on, as many as one triple can count. Eight bytes of units are held against the
// same bytes one unit on, and the first pair that differs is found from the bits: the short runs that
// tiles mostly make need no branch of their own, nor wait for one unit to be read before the next.
template <typename TUnit>
size_t RunLength(std::span<const TUnit> units, size_t at) {
  constexpr size_t LONGEST = std::numeric_limits<TUnit>::max();
  constexpr size_t IN_WORD = sizeof(uint64_t) / sizeof(TUnit);
  constexpr int UNIT_BITS = 8 * sizeof(TUnit);
  const size_t most = std::min(units.size() - at, LONGEST);
  size_t run = 1;
  for (; run + IN_WORD <= most; run += IN_WORD) {
    uint64_t before, word;
    std::memcpy(&before, &units[at + run - 1], sizeof(before));
    std::memcpy(&word, &units[at + run], sizeof(word));
    if (const uint64_t differing = before ^ word; differing != 0) {
      const int equalBits = std::endian::native == std::endian::little ? std::countr_zero(differing)
                                                                       : std::countl_zero(differing);
      return run + static_cast<size_t>(equalBits / UNIT_BITS);
    }
  }
  while (run < most && units[at + run] == units[at]) ++run;
  return run;
}

template <typename TUnit>
void WriteUnits(TStream& out, const std::vector<TUnit>& units) {
  if constexpr (sizeof(TUnit) == 2) {
    WriteLittleEndianWords(out, units);
  } else {
    out.WriteBytes(units.data(), static_cast<int64_t>(units.size()));
  }
}

// The items in one piece: a unit at a time through the stream cost more than finding them.
template <typename TUnit>
void Compress(std::span<const TUnit> units, TStream& out, TUnit flag, uint32_t runThreshold,
              std::optional<int32_t> decodedSize) {
  WriteRLECount(out, decodedSize.value_or(static_cast<int32_t>(units.size() * sizeof(TUnit))));
  std::vector<TUnit> items;
  items.reserve(units.size());
  for (size_t at = 0; at < units.size();) {
    const size_t run = RunLength(units, at);
    // A unit equal to the flag cannot stand for itself, so it is a triple however short its run.
    if (run >= runThreshold || units[at] == flag) {
      AppendFlagRLEItem(items, {units[at], static_cast<TUnit>(run), true}, flag);
    } else {
      for (size_t i = 0; i < run; ++i) AppendFlagRLEItem(items, {units[at], 1, false}, flag);
    }
    at += run;
  }
  WriteUnits(out, items);
}

// What an encoding shows of its writer's threshold.
struct TRunEvidence {
  uint64_t longestLiteralRepeat = 0;
  uint64_t shortestRun = std::numeric_limits<uint64_t>::max();
};

// The units of an encoding held in memory, little-endian as the decoder reads them.
template <typename TUnit>
class TUnitCursor {
 public:
  explicit TUnitCursor(std::span<const uint8_t> bytes) : fBytes(bytes) {}

  bool AtEnd() const { return fAt == fBytes.size(); }
  TUnit Next() {
    if (fBytes.size() - fAt < sizeof(TUnit)) throw StreamReadError();
    uint32_t unit = 0;
    for (size_t i = 0; i < sizeof(TUnit); ++i) unit |= uint32_t{fBytes[fAt++]} << (8 * i);
    return static_cast<TUnit>(unit);
  }

 private:
  std::span<const uint8_t> fBytes;
  size_t fAt = 0;
};

template <typename TUnit>
TRunEvidence GatherRunEvidence(std::span<const uint8_t> items, TUnit flag) {
  TRunEvidence evidence;
  TUnitCursor<TUnit> units(items);
  TUnit lastLiteral = 0;
  uint64_t repeat = 0;  // literal units equal to lastLiteral in a row; 0 after a triple
  try {
    while (!units.AtEnd()) {
      const TFlagRLEItem<TUnit> item = ParseFlagRLEItem(flag, [&units] { return units.Next(); });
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

uint32_t DetectRLEWRunThreshold(std::span<const uint8_t> items, uint16_t flag) {
  const TRunEvidence evidence = GatherRunEvidence(items, flag);
  const uint64_t lowest = evidence.longestLiteralRepeat + 1;
  return static_cast<uint32_t>(
      std::min(std::max<uint64_t>(RLE_GAME_RUN_THRESHOLD, lowest), evidence.shortestRun));
}

}  // namespace zentrova
