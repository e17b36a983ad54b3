#include "level/vorticon_map_writer.hpp"

#include <span>
#include <string>
#include <vector>

#include "codecs/rle_encoder.hpp"
#include "streams/memory_stream.hpp"

namespace zentrova {

namespace {

void CheckWritable(const TVorticonMap& map) {
  if (map.PlaneCount > TVorticonMapHeader::MAXPLANES) {
    throw LevelWriteError("the header names " + std::to_string(map.PlaneCount) +
                          " planes, a level holds at most " + std::to_string(TVorticonMapHeader::MAXPLANES));
  }
  if (map.Planes.size() > map.PlaneCount) {
    throw LevelWriteError("the level has " + std::to_string(map.Planes.size()) +
                          " planes, its header names " + std::to_string(map.PlaneCount));
  }
  const size_t words = map.PlaneSize / 2;
  for (size_t p = 0; p < map.Planes.size(); ++p) {
    if (map.Planes[p].size() > words) {
      throw LevelWriteError("plane " + std::to_string(p) + " has " + std::to_string(map.Planes[p].size()) +
                            " words, a plane of " + std::to_string(map.PlaneSize) + " bytes holds " +
                            std::to_string(words));
    }
  }
  if (map.Stored.TrailingCut) {
    throw LevelWriteError("more than " + std::to_string(TLevelStoredForm::MAX_TRAILING) +
                          " bytes followed the planes of the file read, and not all of them were kept");
  }
}

// Words little-endian whatever byte order the view has, as the reader takes them, in one write: a word
// at a time cost the writing of a large level half a millisecond.
void WritePlane(TStream& out, std::span<const uint16_t> plane, size_t words) {
  std::vector<uint8_t> bytes(2 * words, 0);
  for (size_t i = 0; i < plane.size() && i < words; ++i) {
    bytes[2 * i] = static_cast<uint8_t>(plane[i]);
    bytes[2 * i + 1] = static_cast<uint8_t>(plane[i] >> 8);
  }
  out.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void WritePlainForm(TStream& out, const TVorticonMap& map) {
  map.WriteHeaderData(out);
  for (size_t p = 0; p < map.PlaneCount; ++p) {
    WritePlane(out, p < map.Planes.size() ? std::span(map.Planes[p]) : std::span<const uint16_t>(),
               map.PlaneSize / 2);
  }
  out.WriteBytes(map.Stored.Trailing.data(), static_cast<int64_t>(map.Stored.Trailing.size()));
}

// The plain form as the words the RLEW items stand for; size is its length in bytes, which for an odd
// length leaves the high byte of the last word undelivered.
std::vector<uint16_t> PlainFormWords(const TVorticonMap& map, int64_t& size) {
  const int64_t written = TVorticonMapHeader::HEADERSIZE + int64_t{map.PlaneCount} * (map.PlaneSize / 2) * 2 +
                          static_cast<int64_t>(map.Stored.Trailing.size());
  std::shared_ptr<TMemoryStream> plain = CreateMemoryStream(written + 1);
  WritePlainForm(*plain, map);
  size = plain->Size();
  const std::vector<uint8_t>& bytes = *plain->Buffer();  // one byte more than written: 0
  std::vector<uint16_t> words(static_cast<size_t>((size + 1) / 2));
  for (size_t i = 0; i < words.size(); ++i)
    words[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  return words;
}

void WriteRlewForm(TStream& out, const TVorticonMap& map) {
  int64_t size = 0;
  const std::vector<uint16_t> words = PlainFormWords(map, size);
  CompressRLEW(words, out, TVorticonMapHeader::RLEW_FLAG, map.Stored.RunThreshold,
               map.Stored.DecodedSize.value_or(static_cast<int32_t>(size)));
  out.WriteBytes(map.Stored.AfterEncoded.data(), static_cast<int64_t>(map.Stored.AfterEncoded.size()));
}

}  // namespace

TVorticonMap NewVorticonMap(uint16_t width, uint16_t height, uint16_t planeCount) {
  const int64_t cells = int64_t{width} * height * 2;
  const int64_t planeSize = (cells + LEVEL_PLANE_ROUNDING - 1) / LEVEL_PLANE_ROUNDING * LEVEL_PLANE_ROUNDING;
  if (planeSize > UINT16_MAX) {
    throw LevelWriteError("a level of " + std::to_string(width) + " x " + std::to_string(height) +
                          " cells does not fit a plane of 64 KiB");
  }
  TVorticonMap map;
  map.Width = width;
  map.Height = height;
  map.PlaneCount = planeCount;
  map.PlaneSize = static_cast<uint16_t>(planeSize);
  map.Planes.assign(planeCount, std::vector<uint16_t>(map.PlaneSize / 2, 0));
  return map;
}

void WriteVorticonMap(TStream& out, const TVorticonMap& map, std::optional<LevelFileForm> form) {
  CheckWritable(map);
  if (form.value_or(map.Stored.Form) == LevelFileForm::Rlew) {
    WriteRlewForm(out, map);
  } else {
    WritePlainForm(out, map);
  }
}

}  // namespace zentrova
