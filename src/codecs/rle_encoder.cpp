/*
 * Encodes words or bytes as flag run-length data through one shared template, which writes the
 * decoded size in bytes and then measures the run of equal units at each position.
 */
#include "codecs/rle_encoder.hpp"

#include <cstddef>
#include <limits>

namespace zentrova {

namespace {

template <typename TUnit>
void PutUnit(std::vector<uint8_t>& out, TUnit unit) {
  for (size_t i = 0; i < sizeof(TUnit); ++i) out.push_back(static_cast<uint8_t>(unit >> (8 * i)));
}

template <typename TUnit>
std::vector<uint8_t> Encode(const std::vector<TUnit>& units, int32_t count, TUnit flag) {
  std::vector<uint8_t> out;
  PutUnit(out, static_cast<uint32_t>(count));
  // The run length has to fit in one unit, so 300 equal bytes become two triples with the counts
  // 255 and 45.
  constexpr size_t MAXRUN = std::numeric_limits<TUnit>::max();
  for (size_t i = 0; i < units.size();) {
    size_t run = 1;
    while (i + run < units.size() && run < MAXRUN && units[i + run] == units[i]) ++run;
    // A lone flag unit cannot stand for itself, so it is always written as a run.
    if (run >= 3 || units[i] == flag) {
      PutUnit(out, flag);
      PutUnit(out, static_cast<TUnit>(run));
      PutUnit(out, units[i]);
      i += run;
    } else {
      // A pair goes out as two plain units, one per pass, because a triple would be longer.
      PutUnit(out, units[i]);
      ++i;
    }
  }
  return out;
}

}  // namespace

std::vector<uint8_t> EncodeRLEW(const std::vector<uint16_t>& words, uint16_t flag) {
  return Encode(words, static_cast<int32_t>(words.size() * 2), flag);
}

std::vector<uint8_t> EncodeRLEB(const std::vector<uint8_t>& bytes, uint8_t flag) {
  return Encode(bytes, static_cast<int32_t>(bytes.size()), flag);
}

}  // namespace zentrova
