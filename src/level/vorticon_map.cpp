#include "level/vorticon_map.hpp"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "base/log.hpp"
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

// Fills the planes a whole plane per read (a word per read cost start-up half a millisecond). On an
// early end or a read error it logs what reading word by word would have met at the first word
// not read in full, keeps the words before it and returns, leaving the partial planes in place.
void ReadPlanes(TStream& stream, TVorticonMap& map) {
  const int32_t words = map.PlaneSize / 2;
  const int64_t wanted = int64_t{words} * 2;
  map.Planes.assign(map.PlaneCount, {});
  std::vector<uint8_t> bytes(static_cast<size_t>(wanted));
  for (int p = 0; p < map.PlaneCount; ++p) {
    std::vector<uint16_t>& plane = map.Planes[p];
    plane.assign(static_cast<size_t>(words), 0);
    const int64_t start = stream.Pos();
    std::exception_ptr error;
    int64_t got = 0;
    try {
      got = stream.Read(bytes.data(), wanted);
    } catch (...) {
      error = std::current_exception();
      got = stream.Pos() - start;  // a decoding stream counts only the bytes it handed out
    }
    got = std::clamp<int64_t>(got, 0, wanted);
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
    return;
  }
}

}  // namespace

int TVorticonMapHeader::ReadHeaderData(TStream& stream) {
  Width = static_cast<uint16_t>(stream.ReadShort());
  Height = static_cast<uint16_t>(stream.ReadShort());
  PlaneCount = static_cast<uint16_t>(stream.ReadShort());
  PortX = static_cast<uint16_t>(stream.ReadShort());
  PortY = static_cast<uint16_t>(stream.ReadShort());
  PortW = static_cast<uint16_t>(stream.ReadShort());
  PortH = static_cast<uint16_t>(stream.ReadShort());
  PlaneSize = static_cast<uint16_t>(stream.ReadShort());
  uint8_t unused[16];
  stream.ReadBytes(unused, sizeof(unused));
  return 0;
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
  return Height != 0 && Width != 0 && PlaneCount != 0 && PlaneSize != 0 && PlaneCount <= 4 &&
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

uint16_t TVorticonMap::Cell(int plane, int32_t x, int32_t y) const {
  if (plane < 0 || plane >= static_cast<int>(Planes.size()) || !Inside(x, y)) return 0;
  size_t index = static_cast<size_t>(y) * Width + x;
  return index < Planes[plane].size() ? Planes[plane][index] : 0;
}

MapPtr ReadVorticonMap(const TStreamSource& source, bool compressed) {
  StreamPtr stream =
      compressed ? StreamPtr(OpenRLEWStream(source, TVorticonMapHeader::RLEW_FLAG)) : OpenStream(source);
  if (!stream) return nullptr;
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
    return nullptr;
  }
  ReadPlanes(*stream, *map);
  stream->Close();
  return map;
}

}  // namespace zentrova
