// An EGAHEAD, EGALATCH and EGASPRIT from one input (two length bytes each for the first two parts),
// read by the Vorticon reader, then every image requested and the export walked without writing;
// then the archive written back as read, and again with every picture and sprite put back in.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/latch_archive.hpp"
#include "graphics/latch_archive_writer.hpp"
#include "streams/memory_stream.hpp"

namespace {

std::shared_ptr<zentrova::TMemoryStream> Part(const uint8_t*& data, size_t& size, bool rest) {
  size_t length = size;
  if (!rest) {
    if (size < 2) return nullptr;
    length = std::min<size_t>(size - 2, data[0] | (data[1] << 8));
    data += 2;
    size -= 2;
  }
  auto bytes = std::make_shared<std::vector<uint8_t>>(data, data + length);
  data += length;
  size -= length;
  return std::make_shared<zentrova::TMemoryStream>(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto header = Part(data, size, false);
  auto latch = Part(data, size, false);
  if (!header || !latch) return 0;
  auto sprites = Part(data, size, true);
  zentrova::TVorticonGraphicsReader reader;
  reader.ReadHeader(header);
  reader.ReadLatch(latch);
  reader.ReadSprites(sprites);
  reader.ForEachExport("fuzz", [](const zentrova::BitmapPtr&, const std::string&, bool) {});
  auto writeAll = [&reader] {
    zentrova::TDynamicMemoryStream out;
    zentrova::WriteLatchHeader(reader, out);
    zentrova::WriteLatchPlanes(reader, out);
    zentrova::WriteSpritePlanes(reader, out);
  };
  try {
    writeAll();
    zentrova::TLatchArchiveEdits edits;
    for (uint16_t i = 0; i < reader.PicEntries.size(); ++i) edits.Pictures[i] = reader.GetPicBM(i);
    for (uint16_t i = 0; i < reader.SpriteEntries.size(); ++i) edits.Sprites[i] = reader.GetSpriteBM(i);
    zentrova::ApplyLatchEdits(reader, edits);
    writeAll();
  } catch (const zentrova::LatchArchiveError&) {
    // What the format cannot hold, refused: the one outcome besides success.
  }
  return 0;
}
