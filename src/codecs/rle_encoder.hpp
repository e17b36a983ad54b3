// Flag run-length encoders, the mirror of TRLEWStream and TRLEBStream: the decoded-size count, then
// the units, where a run of at least the threshold's equal units, and every unit equal to the flag,
// becomes the triple flag, count, value. Which runs a writer shortened to triples is its own choice:
// the game's makes runs of 4 or more, other tools' of 3 or more.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "streams/stream.hpp"

namespace zentrova {

inline constexpr uint32_t RLE_GAME_RUN_THRESHOLD = 4;

// `decodedSize`, when given, is the count written first instead of the bytes the units stand for
// (for a file that promised more or less than it held). A threshold of 0 or 1 makes every unit a
// triple.
void CompressRLEW(std::span<const uint16_t> words, TStream& out, uint16_t flag,
                  uint32_t runThreshold = RLE_GAME_RUN_THRESHOLD,
                  std::optional<int32_t> decodedSize = std::nullopt);
void CompressRLEB(std::span<const uint8_t> bytes, TStream& out, uint8_t flag,
                  uint32_t runThreshold = RLE_GAME_RUN_THRESHOLD,
                  std::optional<int32_t> decodedSize = std::nullopt);

// The run threshold of the writer that made the RLEW items (what follows the count): the game's where the
// items allow it, else the value nearest to it that reproduces them -- above the longest run of equal words
// left as words, at most the shortest run written as a triple (the flag's triples and empty runs say nothing
// of a threshold). Items that no single threshold makes get their shortest run. An item cut short at the end
// is not counted.
uint32_t DetectRLEWRunThreshold(std::span<const uint8_t> items, uint16_t flag);

}  // namespace zentrova
