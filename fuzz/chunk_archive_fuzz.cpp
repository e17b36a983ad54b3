// A chunked archive cut from one input: the first byte picks the EGA, CGA or VGA reader and whether a
// GFXINFO record follows (46 bytes); then the offset table (2-byte length, then its bytes), the
// dictionary (1020 bytes) and the graphics file (the rest). Init runs with every question answered
// yes, the probe's answers are compared with trial decoding, and every image is requested; then the
// archive is written back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include "base/log.hpp"
#include "graphics/chunk_archive.hpp"
#include "graphics/chunk_archive_writer.hpp"
#include "graphics/chunk_probe.hpp"
#include "streams/memory_stream.hpp"

namespace {

class TYesChannel : public zentrova::TNobodyThere {
 public:
  bool AskYesNo(const std::string&, bool) override { return true; }
};

std::vector<uint8_t> Take(const uint8_t*& data, size_t& size, size_t length) {
  length = std::min(length, size);
  std::vector<uint8_t> bytes(data, data + length);
  data += length;
  size -= length;
  return bytes;
}

zentrova::StreamPtr StreamOf(std::vector<uint8_t> bytes) {
  return std::make_shared<zentrova::TMemoryStream>(std::make_shared<std::vector<uint8_t>>(std::move(bytes)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zentrova;
  static TLogFile log("/dev/null");
  TScopedLogRedirect quiet(log);
  if (size < 3) return 0;
  const uint8_t flags = data[0];
  const size_t headSize = data[1] | data[2] << 8;
  data += 3;
  size -= 3;
  std::shared_ptr<TEGAGraphReader> reader;
  if (flags % 3 == 0) reader = std::make_shared<TEGAGraphReader>();
  if (flags % 3 == 1) reader = std::make_shared<TCGAGraphReader>();
  if (flags % 3 == 2) reader = std::make_shared<TVGAGraphReader>();
  TYesChannel yes;
  reader->SetUserChannel(&yes);
  std::vector<uint8_t> info =
      (flags & 4) ? Take(data, size, TGraphicsInfo::RECORD_BYTES) : std::vector<uint8_t>();
  std::vector<uint8_t> head = Take(data, size, headSize);
  std::vector<uint8_t> dict = Take(data, size, 1020);
  if (dict.size() < 1020) return 0;
  reader->dict = ReadHuffDictionary(StreamOf(dict));
  const std::vector<uint8_t> graphics = Take(data, size, size);
  reader->in = StreamOf(graphics);
  uint8_t width = 0;
  reader->head = ReadEGAHEAD(StreamOf(head), (flags >> 3) & 3, reader->in->Size(), &width, yes);
  if (!reader->head) return 0;
  if (!info.empty()) reader->info = ReadGraphicsInfo(StreamOf(info));

  {
    TChunkProbe probe(*reader);
    const int64_t fileSize = reader->in->Size();
    for (int64_t i = 0; i < std::min<int64_t>(reader->head->EntryCount, 64); ++i) {
      const int64_t offset = reader->head->Offset(i);
      if (offset < 0 || offset + 4 >= fileSize) continue;
      for (int32_t length : {-1, 0, 1, 32, 40, 128, 160}) {
        const int32_t probed = probe.LeftOver(i, length);  // moves the graphics file's position
        reader->in->Seek(offset);
        if (probed != CheckHuffChunk(reader->in, reader->head->Size(i), reader->dict, length)) std::abort();
      }
    }
  }

  reader->Init(0, 1, 2);
  for (int64_t i = 0; i < 4; ++i) {
    reader->GetUnMaskedBitmap(i);
    reader->GetMaskedBitmap(i);
    reader->GetSpriteBitmap(i);
    reader->GetFontBitmap(i);
  }
  for (uint8_t kind = 0; kind < 6; ++kind) reader->GetTilesetBitmap(kind);

  // Written back as read, the archive is its own files; with the first chunks coded again, it is
  // written or refused, nothing else.
  const TChunkArchiveFiles files{head, dict, graphics};
  try {
    if (WriteChunkArchive(files, width, {}) != files) std::abort();
    std::map<int64_t, TChunkContents> replaced;
    for (int64_t i = 0; i + 1 < std::min<int64_t>(reader->head->EntryCount, 16); ++i) {
      if (reader->IsSparse(i)) continue;
      const int64_t tile = reader->TileChunkBytes(i);
      replaced[i] = {tile > 0 ? reader->ExpandTileChunk(i, std::min<int64_t>(tile, 1 << 16))
                              : reader->ExpandNormalChunk(i, 1 << 16),
                     tile == 0};
    }
    WriteChunkArchive(files, width, replaced);
  } catch (const ChunkArchiveError&) {
  }
  return 0;
}
