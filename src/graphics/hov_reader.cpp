/*
 * Prepares a reader from a container file, which holds the chunk offsets and the Huffman
 * dictionary, and a separate graphics file, and makes sprites by scaling pictures. The path
 * overload of SetUpHovReader opens both files and passes them to the stream overload, which checks
 * the header before it follows any position in it. The reader's fields are assigned only after
 * those checks, so a failed setup leaves them as they were.
 */
#include "graphics/hov_reader.hpp"

#include "base/file_system.hpp"
#include "base/log.hpp"
#include "image/scale_bitmap.hpp"
#include "streams/endian_stream.hpp"
#include "streams/file_stream.hpp"
#include "streams/memory_stream.hpp"
#include "streams/stream_util.hpp"

namespace zentrova {

namespace {

// A 2-byte table end, a 4-byte dictionary position and a 4-byte table start.
constexpr int64_t CONTAINER_HEADER = 10;
constexpr int64_t DICTIONARY_BYTES = 1020;
constexpr uint16_t TILE8_START = 85;
constexpr uint16_t TILE8_COUNT = 33;
constexpr uint16_t EXTERN_START = 86;

}  // namespace

BitmapPtr THovGraphicsReader::GetSpriteBM(uint16_t index) {
  BitmapPtr picture = GetUnMaskedBitmap(index);
  if (!picture || picture->fHeight <= 0) return nullptr;
  // Keeps the proportions, rounding down: a picture twice as wide as high becomes 2 *
  // SPRITE_HEIGHT wide. The height check above also prevents a division by zero.
  const int64_t width = int64_t{picture->fWidth} * SPRITE_HEIGHT / picture->fHeight;
  BitmapPtr sprite = ScaleBitmap(picture, static_cast<int32_t>(width), SPRITE_HEIGHT);
  if (!sprite) return nullptr;
  const std::vector<uint32_t>& table = *sprite->fColorTable;
  // Indices 0 to 15 keep their colours and 16 is added for transparent pixels. Building a new
  // table leaves the old one unchanged for anyone else holding it.
  auto colours = std::make_shared<std::vector<uint32_t>>(17, 0);
  std::copy_n(table.begin(), std::min<size_t>(16, table.size()), colours->begin());  // entry 16 stays clear
  sprite->fColorTable = colours;
  sprite->ReplaceColor(TRANSPARENT_COLOUR, 16);
  return sprite;
}

bool SetUpHovReader(THovGraphicsReader& reader, const std::string& headPath, const std::string& graphPath) {
  StreamPtr container = TFileStream::Open(headPath, OpenMode::Read);
  if (!container) return false;
  // Only the container is closed on return; the graphics stream has to stay open because reader.in
  // goes on reading from it.
  TScopedClose close(container);
  StreamPtr graph = TFileStream::Open(graphPath, OpenMode::Read);
  if (!graph) {
    LogLine("ERROR: Couldn't open " + FilePart(graphPath) + "; the graphics are not read.");
    return false;
  }
  return SetUpHovReader(reader, container, graph, FilePart(headPath));
}

bool SetUpHovReader(THovGraphicsReader& reader, const StreamPtr& file, const StreamPtr& graph,
                    const std::string& name) {
  StreamPtr container = LittleEndianStream(file);
  const int64_t size = container->Size();
  if (size < CONTAINER_HEADER) {
    LogLine("ERROR: " + name + " is too short for its header; the graphics are not read.");
    return false;
  }
  container->Seek(0);
  const int64_t tableEnd = container->ReadShort();
  const int64_t dictionary = container->ReadInt();
  const int64_t tableStart = container->ReadInt();
  // The positions are held in 64 bits, so the sum cannot overflow. In a container of 5000 bytes a
  // dictionary at 4000 is refused, as it would end at 5020.
  if (dictionary < 0 || dictionary + DICTIONARY_BYTES > size || tableStart < 0 || tableEnd < tableStart ||
      tableEnd > size) {
    LogLine("ERROR: " + name + " points past its end (table " + std::to_string(tableStart) + " to " +
            std::to_string(tableEnd) + ", dictionary at " + std::to_string(dictionary) + " of " +
            std::to_string(size) + " bytes); the graphics are not read.");
    return false;
  }
  container->Seek(dictionary);
  HuffTreePtr dict = ReadHuffDictionary(container);
  std::shared_ptr<TDynamicMemoryStream> table = CopyStreamRange(container, tableStart, tableEnd - tableStart);
  // Width code 1 fixes 4-byte entries, so nothing is detected. The graphics size lets a table that
  // stops short gain an end entry.
  EGAHEADPtr head = table ? ReadEGAHEAD(table, 1, graph->Size(), nullptr, reader.Channel()) : nullptr;
  if (!head) {
    LogLine("ERROR: " + name + " holds no chunk offsets; the graphics are not read.");
    return false;
  }
  reader.dict = dict;
  reader.head = head;
  reader.in = LittleEndianStream(graph);
  reader.info = std::make_shared<TGraphicsInfo>();
  reader.info->Tile8Start = TILE8_START;
  reader.info->Tile8Count = TILE8_COUNT;
  // Runs once the dictionary, offsets, stream and tile numbers are in place. The extern fields are
  // set afterwards, so their values stand whatever Init does with them.
  reader.Init(0, 1, 2);
  reader.info->ExternStart = EXTERN_START;
  reader.info->ExternCount = 0;
  return true;
}

}  // namespace zentrova
