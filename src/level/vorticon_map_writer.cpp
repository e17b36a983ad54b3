#include "level/vorticon_map_writer.hpp"

#include <algorithm>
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

// Bytes as the little-endian words they make, after the words before them; an odd count leaves the high
// byte of the last word 0.
void AppendWordsOfBytes(std::vector<uint16_t>& words, std::span<const uint8_t> bytes) {
  for (size_t i = 0; i < bytes.size(); i += 2) {
    words.push_back(static_cast<uint16_t>(bytes[i] | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0)));
  }
}

// The plain form of the level file as words, for both forms: the header, PlaneCount planes of
// PlaneSize / 2 words (a shorter plane goes on with 0), the bytes kept after the planes. size is its
// length in bytes, which for an odd length leaves the high byte of the last word out of the file.
std::vector<uint16_t> PlainFormWords(const TVorticonMap& map, int64_t& size) {
  const size_t planeWords = map.PlaneSize / 2;
  const std::vector<uint8_t>& trailing = map.Stored.Trailing;
  std::shared_ptr<TMemoryStream> header = CreateMemoryStream(TVorticonMapHeader::HEADERSIZE);
  map.WriteHeaderData(*header);
  std::vector<uint16_t> words;
  words.reserve(TVorticonMapHeader::HEADERSIZE / 2 + map.PlaneCount * planeWords + (trailing.size() + 1) / 2);
  AppendWordsOfBytes(words, *header->Buffer());
  for (size_t p = 0; p < map.PlaneCount; ++p) {
    const std::span<const uint16_t> plane =
        p < map.Planes.size() ? std::span(map.Planes[p]).first(std::min(map.Planes[p].size(), planeWords))
                              : std::span<const uint16_t>();
    words.insert(words.end(), plane.begin(), plane.end());
    words.resize(words.size() + planeWords - plane.size(), 0);
  }
  AppendWordsOfBytes(words, trailing);
  size = TVorticonMapHeader::HEADERSIZE + int64_t{map.PlaneCount} * static_cast<int64_t>(planeWords) * 2 +
         static_cast<int64_t>(trailing.size());
  return words;
}

// In one write, as the RLEW form is: a word at a time cost the writing of a large level half a
// millisecond.
void WritePlainForm(TStream& out, const TVorticonMap& map) {
  int64_t size = 0;
  const std::vector<uint16_t> words = PlainFormWords(map, size);
  const bool oddLength = size % 2 != 0;
  WriteLittleEndianWords(out, std::span(words).first(words.size() - (oddLength ? 1 : 0)));
  if (oddLength) out.WriteByte(static_cast<uint8_t>(words.back()));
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
