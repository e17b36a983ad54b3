#include "level/vorticon_map.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <iterator>
#include <string>
#include <vector>

#include "base/log.hpp"
#include "codecs/rle_encoder.hpp"
#include "codecs/rle_stream.hpp"

namespace zentrova {

namespace {

std::string ExceptionText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    std::string text = e.what();
    return text.empty() ? "unknown exception" : text;
  } catch (...) {
    return "unknown exception";
  }
}

void LogRejection(const TVorticonMap& map, const std::string& line) {
  LogLine(line);
  map.LogHeader();
}

int64_t MissingBytes(const TVorticonMap& map, int plane, int32_t index) {
  return map.PlaneSize - 2 * index + static_cast<int64_t>(map.PlaneCount - plane - 1) * map.PlaneSize;
}

void LogEarlyEnd(const TVorticonMap& map, int plane, int32_t index) {
  LogLine("Early END-OF-FILE (" + std::to_string(MissingBytes(map, plane, index)) + " bytes missing)");
}

void LogReadError(const TVorticonMap& map, int plane, int32_t index, std::exception_ptr error) {
  LogLine("Exception in ReadVorticonMap(): " + ExceptionText(error));
  map.LogHeader();
  LogLine("  The exception occured while reading plane " + std::to_string(plane) + " at index " +
          std::to_string(index) + " (X=" + std::to_string(index % map.Width) +
          ", Y=" + std::to_string(index / map.Width) + ").");
  LogLine("  Number of bytes missing: " + std::to_string(map.PlaneSize - 2 * index));
}

// Reads up to count bytes; a read error ends the read as the end of the data would and is handed out.
int64_t ReadAvailable(TStream& stream, uint8_t* buffer, int64_t count, std::exception_ptr& error) {
  const int64_t start = stream.Pos();
  int64_t got = 0;
  try {
    got = stream.Read(buffer, count);
  } catch (...) {
    error = std::current_exception();
    got = stream.Pos() - start;  // a decoding stream counts only the bytes it handed out
  }
  return std::clamp<int64_t>(got, 0, count);
}

// Fills the planes a whole plane per read (a word per read cost start-up half a millisecond). On an
// early end or a read error it logs what reading word by word would have met at the first word
// not read in full, keeps the words before it and returns false, leaving the partial planes in place.
bool ReadPlanes(TStream& stream, TVorticonMap& map) {
  const int32_t words = map.PlaneSize / 2;
  const int64_t wanted = int64_t{words} * 2;
  map.Planes.assign(map.PlaneCount, {});
  std::vector<uint8_t> bytes(static_cast<size_t>(wanted));
  for (int p = 0; p < map.PlaneCount; ++p) {
    std::vector<uint16_t>& plane = map.Planes[p];
    plane.assign(static_cast<size_t>(words), 0);
    std::exception_ptr error;
    const int64_t got = ReadAvailable(stream, bytes.data(), wanted, error);
    const auto complete = static_cast<int32_t>(got / 2);
    for (int32_t i = 0; i < complete; ++i) {
      plane[i] = static_cast<uint16_t>(bytes[2 * static_cast<size_t>(i)] |
                                       bytes[2 * static_cast<size_t>(i) + 1] << 8);
    }
    if (!error && got == wanted) continue;
    map.Missing = {p, complete, MissingBytes(map, p, complete)};
    // A word with no byte there at the end of the stream is the early end; any other short word
    // failed as a short read does.
    if (!error && got % 2 == 0 && stream.Eof()) {
      LogEarlyEnd(map, p, complete);
    } else {
      LogReadError(map, p, complete, error ? error : std::make_exception_ptr(StreamReadError()));
    }
    return false;
  }
  return true;
}

// The bytes left in the stream up to its end or a read error, at most MAX_TRAILING of them; cut
// tells whether there were more.
std::vector<uint8_t> ReadRest(TStream& stream, bool& cut) {
  constexpr size_t KEPT = TLevelStoredForm::MAX_TRAILING;
  std::vector<uint8_t> rest;
  std::array<uint8_t, 4096> block;
  std::exception_ptr error;
  while (!error && rest.size() <= KEPT) {
    const int64_t got = ReadAvailable(stream, block.data(), static_cast<int64_t>(block.size()), error);
    if (got == 0) break;
    rest.insert(rest.end(), block.begin(), block.begin() + got);
  }
  cut = cut || rest.size() > KEPT;
  rest.resize(std::min(rest.size(), KEPT));
  return rest;
}

// Bytes of the plain form the writer gives for what the reader kept.
int64_t WrittenSize(const TVorticonMap& map) {
  return TVorticonMapHeader::HEADERSIZE + int64_t{map.PlaneCount} * (map.PlaneSize / 2) * 2 +
         static_cast<int64_t>(map.Stored.Trailing.size());
}

void KeepPlainForm(TVorticonMap& map, TStream& file, bool planesWhole) {
  map.Stored.Form = LevelFileForm::Plain;
  if (planesWhole) map.Stored.Trailing = ReadRest(file, map.Stored.TrailingCut);
}

// The bytes from..to of the file, which is left where it was.
std::vector<uint8_t> ReadBack(TStream& file, int64_t from, int64_t to) {
  const int64_t here = file.Pos();
  std::vector<uint8_t> bytes(static_cast<size_t>(to - from));
  const bool read = file.Seek(from) == from && file.Read(bytes.data(), to - from) == to - from;
  file.Seek(here);
  if (!read) throw StreamReadError();
  return bytes;
}

// The run threshold of the items the decoder read from file, between the count at countAt and where
// the decoder stopped; a file that cannot go back to them keeps the game's.
uint32_t DetectRunThreshold(TStream& file, int64_t countAt, int64_t end) {
  const int64_t itemsAt = countAt + int64_t{sizeof(int32_t)};
  if (countAt < 0 || end <= itemsAt) return RLE_GAME_RUN_THRESHOLD;
  try {
    return DetectRLEWRunThreshold(ReadBack(file, itemsAt, end), TVorticonMapHeader::RLEW_FLAG);
  } catch (const StreamReadError&) {
    return RLE_GAME_RUN_THRESHOLD;
  }
}

// The decoder has read the planes from file, whose count was at countAt. The items are read a second
// time, in one block, for the threshold: recording each unit as it was decoded, or reading them one
// by one through a stream, cost LEVEL13's reading (170 microseconds) 130 or 80 more; this costs 5.
void KeepRlewForm(TVorticonMap& map, TStream& decoder, TStream& file, int64_t countAt, bool planesWhole) {
  map.Stored.Form = LevelFileForm::Rlew;
  if (planesWhole) map.Stored.Trailing = ReadRest(decoder, map.Stored.TrailingCut);
  map.Stored.RunThreshold = DetectRunThreshold(file, countAt, file.Pos());
  if (planesWhole) map.Stored.AfterEncoded = ReadRest(file, map.Stored.TrailingCut);
  if (decoder.Size() != WrittenSize(map)) map.Stored.DecodedSize = static_cast<int32_t>(decoder.Size());
}

// The eight header words in file order, walked by ReadHeaderData and WriteHeaderData alike.
constexpr uint16_t TVorticonMapHeader::*HEADER_WORDS[] = {
    &TVorticonMapHeader::Width, &TVorticonMapHeader::Height,   &TVorticonMapHeader::PlaneCount,
    &TVorticonMapHeader::PortX, &TVorticonMapHeader::PortY,    &TVorticonMapHeader::PortW,
    &TVorticonMapHeader::PortH, &TVorticonMapHeader::PlaneSize};
static_assert(std::size(HEADER_WORDS) * 2 + sizeof(TVorticonMapHeader::Unused) ==
              TVorticonMapHeader::HEADERSIZE);

}  // namespace

int TVorticonMapHeader::ReadHeaderData(TStream& stream) {
  for (uint16_t TVorticonMapHeader::*word : HEADER_WORDS)
    this->*word = static_cast<uint16_t>(stream.ReadShort());
  stream.ReadBytes(Unused.data(), Unused.size());
  return 0;
}

void TVorticonMapHeader::WriteHeaderData(TStream& stream) const {
  for (uint16_t TVorticonMapHeader::*word : HEADER_WORDS) stream.WriteShort(this->*word);
  stream.WriteBytes(Unused.data(), Unused.size());
}

int TVorticonMapHeader::LogHeader() const {
  LogLine(" Width: " + std::to_string(Width));
  LogLine(" Height:" + std::to_string(Height));
  LogLine(" Planes:" + std::to_string(PlaneCount));
  LogLine(" PortX: " + std::to_string(PortX));
  LogLine(" PortY: " + std::to_string(PortY));
  LogLine(" PortW: " + std::to_string(PortW));
  LogLine(" PortH: " + std::to_string(PortH));
  LogLine(" PlaneSize:" + std::to_string(PlaneSize));
  return 0;
}

bool TVorticonMapHeader::IsValid() const {
  return Height != 0 && Width != 0 && PlaneCount != 0 && PlaneSize != 0 && PlaneCount <= MAXPLANES &&
         ExpectedPlaneSize() <= PlaneSize && Width < PlaneSize && Height < PlaneSize && Width >= 3 &&
         Height >= 3;
}

// Not wrapped to 32 bits: a wrapped product let a header claim two billion cells (32726 x 63400, a
// negative 32-bit size) that no 16-bit plane size holds, and every pass over the cells took minutes.
int64_t TVorticonMapHeader::ExpectedPlaneSize() const {
  return static_cast<int64_t>(Width) * Height * 2;
}

bool TVorticonMapHeader::PlaneSizeOkay() const {
  int64_t expected = ExpectedPlaneSize();
  int64_t difference = PlaneSize - expected;
  auto roundUp = [expected](int64_t multiple) { return ((-expected) % multiple + multiple) % multiple; };
  return difference == 0 || difference == roundUp(16) || difference == roundUp(32);
}

int32_t TVorticonMapHeader::MinSize() const {
  return static_cast<int32_t>(PlaneSize) * PlaneCount + HEADERSIZE;
}

MapPtr ReadVorticonMap(const TStreamSource& source, bool compressed) {
  StreamPtr file = OpenStream(source);
  if (!file) return nullptr;
  const int64_t start = file->Pos();
  StreamPtr stream = compressed ? StreamPtr(OpenRLEWStream(file, TVorticonMapHeader::RLEW_FLAG)) : file;
  auto map = std::make_shared<TVorticonMap>();
  map->ReadHeaderData(*stream);

  if (map->PlaneSize < static_cast<int64_t>(map->Height) * 2 * map->Width) {
    LogLine("WARNING: Plane Size is smaller than expected! (w=" + std::to_string(map->Width) +
            ", h=" + std::to_string(map->Height) + ", planesize=" + std::to_string(map->PlaneSize) + ")");
  }
  const char* rejection = nullptr;
  if (map->Width == 0) {
    rejection = "ERROR: level width is 0";
  } else if (map->Height == 0) {
    rejection = "ERROR: level height is 0";
  } else if (map->PlaneCount == 0) {
    rejection = "ERROR: level has no planes";
  } else if (!map->IsValid()) {
    rejection = "ERROR: definitely NOT a valid level file!";
  }
  if (rejection) {
    LogRejection(*map, rejection);
    stream->Close();
    file->Close();
    return nullptr;
  }
  const bool planesWhole = ReadPlanes(*stream, *map);
  map->Stored.PlanesWhole = planesWhole;
  if (compressed) {
    KeepRlewForm(*map, *stream, *file, start, planesWhole);
  } else {
    KeepPlainForm(*map, *file, planesWhole);
  }
  stream->Close();
  file->Close();
  return map;
}

}  // namespace zentrova
