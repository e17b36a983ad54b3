/*
 * Reads and expands the chunks of a graphics archive: head gives each chunk's offset and stored
 * size, in holds the stored bytes and dict turns them into data. ExpandNormalChunk takes the
 * length from a 4-byte prefix, ExpandTileChunk from its caller; both ask the kept expansions first
 * and otherwise run ExpandAt, which fetches blocks through ReadRawBytes. CheckChunk tests whether
 * a chunk's stored bytes fit a given expanded length, through LeftOver and
 * TrailingBytesAreRegular, and uses fProbe when one is set. The CGA and VGA readers differ here in
 * their format and palettes alone.
 */
#include "graphics/chunk_archive.hpp"

#include <algorithm>
#include <string_view>

#include "base/log.hpp"
#include "graphics/chunk_probe.hpp"
#include "graphics/palettes.hpp"
#include "streams/memory_stream.hpp"
#include "streams/safe_file.hpp"
#include "streams/stream_util.hpp"

namespace zentrova {

namespace {

constexpr int64_t READ_BLOCK = 16384;
constexpr int64_t LEAVES_PER_BYTE = 8;
constexpr uint32_t ID_SIGNATURE = 0x21444921;  // "!ID!"
constexpr int64_t FONT_HEADER_END = 770;       // height, 256 offsets, 256 widths
// The first glyph's data follows the header directly: 2 bytes of height, 256 two-byte offsets and
// 256 widths make 770.
constexpr int32_t FONT_FIRST_GLYPH = 770;
constexpr int FONT_GLYPHS = 256;

std::string Plural(int64_t n, const std::string& word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// Little-endian word at a byte position, or 0 when it does not lie wholly inside the data.
uint16_t Word(const std::vector<uint8_t>& bytes, size_t at) {
  return at + 1 < bytes.size() ? static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8) : 0;
}

// The unread fields of a table record read as 0.
uint16_t ReadWordOrZero(TStream& in) {
  // Bytes that a short read does not fill keep these zeros.
  uint8_t b[2] = {0, 0};
  in.Read(b, 2);
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}

}  // namespace

TEGAGraphReader::TEGAGraphReader(const TChunkFormat& format)
    : T8S(format.T8S),
      T8MS(format.T8MS),
      T16S(format.T16S),
      T16MS(format.T16MS),
      T32S(format.T32S),
      T32MS(format.T32MS),
      PPB(format.PPB),
      fFormat(format) {
  palette = EGAPalette();
}

TEGAGraphReader::~TEGAGraphReader() = default;

TCGAGraphReader::TCGAGraphReader(const TChunkFormat& format) : TEGAGraphReader(format) {
  palette = CGAPalette();
}

TVGAGraphReader::TVGAGraphReader() : TCGAGraphReader(VGA_CHUNK_FORMAT) {
  // Each constructor of the chain sets palette after its base has run, so the most derived one
  // decides.
  palette = GreyPalette();
}

ColorTable TEGAGraphReader::GetMaskedPalette(const std::vector<uint32_t>& colours) {
  return EGAMaskedPalette(colours);
}

ColorTable TCGAGraphReader::GetMaskedPalette(const std::vector<uint32_t>& colours) {
  return CGAMaskedPalette(colours);
}

ColorTable TVGAGraphReader::GetMaskedPalette(const std::vector<uint32_t>& colours) {
  return VGAMaskedPalette(colours);
}

// Bytes of one tile; 0 for a kind that is not a tile.
int32_t TEGAGraphReader::TileBytes(uint8_t kind) const {
  switch (kind) {
    case TILE8:
      return T8S;
    case TILE8M:
      return T8MS;
    case TILE16:
      return T16S;
    case TILE16M:
      return T16MS;
    case TILE32:
      return T32S;
    case TILE32M:
      return T32MS;
    default:
      return 0;
  }
}

// Without a stream the size is 0, so the range checks built on it turn down every position before
// in is used.
int64_t TEGAGraphReader::GraphicsSize() {
  return in ? std::max<int64_t>(in->Size(), 0) : 0;
}

// Needs in to be set. Afterwards in is another object, and it is in that KeptExpansions hands over
// for comparison.
void TEGAGraphReader::KeepGraphicsInMemory() {
  const int64_t size = GraphicsSize();
  auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(size));
  // A file that does not give all its bytes now is left to be read as it comes.
  if (in->Seek(0) != 0 || in->Read(bytes->data(), size) != size) return;
  in = std::make_shared<TMemoryStream>(bytes);
}

// Cuts the request at the end of the file: with 100 bytes stored, 20 bytes from position 90 give
// 10. The cut comes before the buffer is made, so a huge count costs no memory. A failed seek or
// read gives an empty result.
std::vector<uint8_t> TEGAGraphReader::ReadRawBytes(int64_t pos, int64_t count) {
  const int64_t size = GraphicsSize();
  if (pos < 0 || pos >= size || count <= 0) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(std::min(count, size - pos)));
  if (in->Seek(pos) != pos) return {};
  bytes.resize(
      static_cast<size_t>(std::max<int64_t>(in->Read(bytes.data(), static_cast<int64_t>(bytes.size())), 0)));
  return bytes;
}

// Bounded by the end of the file, not by the chunk's stored size, so a long count runs on into the
// chunks behind it.
std::vector<uint8_t> TEGAGraphReader::ReadRawBytesOf(int64_t index, int64_t skip, int64_t count) {
  const int32_t offset = head ? head->Offset(index) : -1;
  return offset < 0 ? std::vector<uint8_t>() : ReadRawBytes(int64_t{offset} + skip, count);
}

// Expands up to leaves bytes from pos. The result is shorter when the file ends or the walker
// stops first, so callers must look at its size.
std::vector<uint8_t> TEGAGraphReader::ExpandAt(int64_t pos, int64_t leaves) {
  std::vector<uint8_t> out;
  const int64_t there = GraphicsSize() - pos;
  if (!dict || pos < 0 || there <= 0 || leaves <= 0) return out;
  // Nothing expands to more than a byte per stored bit.
  leaves = std::min(leaves, there * (dict->isdummy ? 1 : LEAVES_PER_BYTE));
  // A dummy dictionary means the bytes are stored as they are.
  if (dict->isdummy) return ReadRawBytes(pos, leaves);
  // The length may come straight from a damaged file, so at most 1 MiB is reserved ahead; the
  // vector grows if more really comes.
  out.reserve(static_cast<size_t>(std::min<int64_t>(leaves, 1 << 20)));
  // One walker serves all blocks, so a code may begin in one byte or block and end in the next.
  THuffWalker walker(*dict);
  if (!walker.HasRoot()) return out;
  int64_t wanted = leaves;
  // Codes are rarely longer than a byte: as many stored bytes as leaves are usually enough.
  int64_t block = std::clamp<int64_t>(leaves + 8, 64, READ_BLOCK);
  // The position advances by the block just read before block is raised. For 100 leaves the first
  // read is 108 bytes at pos and the next 16384 bytes at pos + 108.
  for (int64_t at = pos; wanted > 0; at += block, block = READ_BLOCK) {
    std::vector<uint8_t> bytes = ReadRawBytes(at, block);
    if (bytes.empty()) break;
    for (uint8_t byte : bytes) {
      if (wanted <= 0) break;
      if (!walker.Take(byte, wanted, [&](uint8_t leaf) { out.push_back(leaf); })) return out;
    }
  }
  return out;
}

// The expanded length stored in front of a normal chunk, or -1 when the chunk is empty or its
// prefix is cut off. The prefix is signed, so a damaged one can be negative too.
int64_t TEGAGraphReader::ChunkLength(int64_t index) {
  if (IsSparse(index)) return -1;
  std::vector<uint8_t> prefix = ReadRawBytesOf(index, 0, 4);
  if (prefix.size() < 4) return -1;
  return static_cast<int32_t>(prefix[0] | prefix[1] << 8 | prefix[2] << 16 |
                              static_cast<uint32_t>(prefix[3]) << 24);
}

int64_t TEGAGraphReader::StoredBytes(int64_t index) {
  const int32_t offset = head ? head->Offset(index) : -1;
  if (offset < 0) return 0;
  // A chunk at 900 with a size of 300 in a file of 1000 bytes has 100 stored bytes; a negative
  // size counts as 0.
  return std::clamp<int64_t>(head->Size(index), 0, std::max<int64_t>(GraphicsSize() - offset, 0));
}

// At most limit bytes are expanded, which lets IsFontChunk look at a header without expanding the
// whole chunk.
std::vector<uint8_t> TEGAGraphReader::ExpandNormalChunk(int64_t index, int64_t limit) {
  if (!head || index < 0 || index >= static_cast<int64_t>(head->Offsets.size()) || IsSparse(index)) return {};
  const int64_t length = ChunkLength(index);
  if (length <= 0) return {};
  if (TChunkExpansions* kept = KeptExpansions()) {
    if (std::optional<std::vector<uint8_t>> bytes = kept->TakePrefixed(index, length, limit))
      return std::move(*bytes);
  }
  // Skips the 4-byte length prefix.
  return ExpandAt(int64_t{head->Offset(index)} + 4, std::min(length, limit));
}

// Tile chunks carry no length prefix, so the caller supplies the size. There is no test for empty
// entries: -1 becomes position 16777215 below and is turned down once it lies past the file.
std::vector<uint8_t> TEGAGraphReader::ExpandTileChunk(int64_t index, int64_t size) {
  if (!head || index < 0 || index >= static_cast<int64_t>(head->Offsets.size())) return {};
  // Offsets are taken modulo 2^24 here, as the games do: a 3-byte empty entry lies past any file.
  const int64_t pos = static_cast<uint32_t>(head->Offset(index)) & 0xFFFFFF;
  if (pos >= GraphicsSize()) return {};
  // What Init kept was expanded from the offset itself.
  if (TChunkExpansions* kept = KeptExpansions(); kept && pos == head->Offset(index)) {
    if (std::optional<std::vector<uint8_t>> bytes = kept->TakeTiles(index, size)) return std::move(*bytes);
  }
  return ExpandAt(pos, size);
}

// Null when nothing is kept. Expansions made from another head, dict or in are dropped here, so
// both expanding methods must get them through this call and not from the field.
TChunkExpansions* TEGAGraphReader::KeptExpansions() {
  if (fExpansions && !fExpansions->CameFrom(head, dict, in)) fExpansions.reset();
  return fExpansions.get();
}

// An empty entry leaves out untouched, but a chunk that expands to nothing still writes an empty
// target. ReadTileChunk writes nothing in that case.
int TEGAGraphReader::ReadNormalChunk(const TStreamSource& out, int64_t index) {
  if (!head || index >= static_cast<int64_t>(head->Offsets.size()) || IsSparse(index)) return 0;
  std::vector<uint8_t> bytes = ExpandNormalChunk(index, INT64_MAX);
  WriteTarget(out,
              [&](TStream& target) { target.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size())); });
  return 0;
}

int TEGAGraphReader::ReadTileChunk(const TStreamSource& out, int64_t index, uint8_t kind) {
  int64_t size = 0;
  // All 8-pixel tiles of a kind share one chunk, so its size is the tile size times the count from
  // info; the larger tiles have a chunk each.
  if (kind == TILE8) size = int64_t{T8S} * (info ? info->Tile8Count : 0);
  if (kind == TILE8M) size = int64_t{T8MS} * (info ? info->Tile8MCount : 0);
  // Relies on the kinds from TILE16 to TILE32M being numbered without others in between.
  if (kind >= TILE16 && kind <= TILE32M) size = TileBytes(kind);
  std::vector<uint8_t> bytes = ExpandTileChunk(index, size);
  if (bytes.empty()) return 0;
  WriteTarget(out,
              [&](TStream& target) { target.WriteBytes(bytes.data(), static_cast<int64_t>(bytes.size())); });
  return 0;
}

// Indexes outside the table count as empty too, so callers need no range check of their own. Other
// negative offsets are not empty; CheckChunk reports them as out of range.
bool TEGAGraphReader::IsSparse(int64_t index) {
  return !head || index < 0 || index >= head->EntryCount || head->Offset(index) == -1;
}

// Recognises a font by its offset table: glyphs without data have offset 0, and the first other
// offset must be 770, where glyph data begins. A table of zeros alone is no font.
bool TEGAGraphReader::IsFontChunk(int64_t index) {
  std::vector<uint8_t> bytes =
      fProbe ? fProbe->Expansion(index, FONT_HEADER_END) : ExpandNormalChunk(index, FONT_HEADER_END);
  if (static_cast<int64_t>(bytes.size()) < FONT_HEADER_END) return false;
  for (int i = 0; i < FONT_GLYPHS; ++i) {
    const uint16_t offset = Word(bytes, 2 + 2 * static_cast<size_t>(i));
    if (offset == FONT_FIRST_GLYPH) return true;
    if (offset != 0) return false;
  }
  return false;
}

// Stored bytes not needed for expandedLength, or -1 when that length cannot be right. CheckChunk
// has made sure of head, dict and the offset before this runs.
int32_t TEGAGraphReader::LeftOver(int64_t index, int32_t expandedLength) {
  if (fProbe) return fProbe->LeftOver(index, expandedLength);
  if (in->Seek(head->Offset(index)) < 0) return -1;
  return CheckHuffChunk(in, head->Size(index), dict, expandedLength);
}

bool TEGAGraphReader::CheckChunk(int64_t index, int32_t expandedLength, bool verbose) {
  if (verbose) LogText("Checking chunk " + std::to_string(index) + " ... ");
  // Asked tens of thousands of times a chunk while detecting: no text is made unless it is logged.
  auto say = [verbose](std::string_view text) {
    if (verbose) LogLine(std::string(text));
  };
  if (!head || index < 0 || index >= head->EntryCount) return say("chunk number out of range"), false;
  const int64_t offset = head->Offset(index);
  const int64_t size = GraphicsSize();
  if (offset == -1) return say("empty"), false;
  if (offset < 0) return say("offset out of range"), false;
  if (offset >= size) return say("past EOF"), false;
  // At least one byte must follow the prefix: in a file of 1000 bytes offset 995 passes and 996
  // does not.
  if (offset + 4 >= size) return say("less than 4 bytes left"), false;
  if (!dict) return say("irregular chunk (no dictionary)"), false;
  const int32_t left = LeftOver(index, expandedLength);
  if (left == -1) return say("irregular chunk (illegal expanded size)"), false;
  if (left == 0) return say("regular chunk"), true;
  return TrailingBytesAreRegular(index, left, verbose);
}

// Leftover bytes are accepted if they are one zero byte, a row of "!ID!" signatures, or the zero
// byte followed by such a row. With left 9, a leading 0 brings n to 8 and two signatures bring it
// to 0, so the chunk is regular.
bool TEGAGraphReader::TrailingBytesAreRegular(int64_t index, int32_t left, bool verbose) {
  // Asked tens of thousands of times a chunk while detecting: no text is made unless it is logged.
  auto say = [verbose](std::string_view text) {
    if (verbose) LogLine(std::string(text));
  };
  say(Plural(left, "byte") + " left ... let me investigate this.");
  const int64_t end = int64_t{head->Offset(index)} + head->Size(index);
  int64_t n = left;
  // The last n stored bytes; those past the end of the file are missing.
  const std::vector<uint8_t> rest = fProbe ? fProbe->StoredTail(index, n) : ReadRawBytes(end - n, n);
  if (n % 2 == 1) {
    const int value = rest.empty() ? 0 : rest[0];
    say("   Data is followed by a " + std::to_string(value) + " byte");
    // A non-zero byte stays counted; n is then odd, the signature test is skipped and the chunk is
    // irregular.
    if (value == 0) --n;
  }
  if (n >= 4 && n % 4 == 0) {
    const int64_t wanted = end - n;
    if (wanted > GraphicsSize()) {
      say("   Seek error! New position should be " + std::to_string(wanted) + ", but seek moved to " +
          std::to_string(GraphicsSize()));
    } else {
      // Starts at 1 when a zero byte was taken off and at 0 otherwise.
      for (size_t at = static_cast<size_t>(left - n); n > 0 && at + 4 <= rest.size(); at += 4) {
        const uint32_t value =
            rest[at] | rest[at + 1] << 8 | rest[at + 2] << 16 | static_cast<uint32_t>(rest[at + 3]) << 24;
        if (value != ID_SIGNATURE) break;
        n -= 4;
        say("   Data is followed by !ID! signature");
      }
    }
  }
  if (n == 0) return say("   -> regular chunk"), true;
  say("   -> irregular chunk");
  if (verbose) LogParagraph();
  return false;
}

int TEGAGraphReader::SanityCheck() {
  const int64_t size = GraphicsSize();
  int64_t last = -1, outOfSequence = 0, outOfRange = 0, badSize = 0;
  for (int64_t i = 0; head && i < head->EntryCount; ++i) {
    const int64_t offset = head->Offset(i);
    if (offset == -1) continue;
    // Equal offsets are in order.
    if (offset < last) ++outOfSequence;
    // An offset equal to the file size is allowed, as an entry of no length at the end has one.
    if (offset > size || offset < 0) ++outOfRange;
    const int64_t stored = head->Size(i);
    if (stored < 0 || offset + stored > size) ++badSize;
    // Zero and negative offsets do not become the mark, so one bad entry is not followed by false
    // reports for its successors.
    if (offset > 0) last = offset;
  }
  if (outOfSequence == 0 && outOfRange == 0 && badSize == 0) {
    LogLine("?GAHEAD sanity check ok.");
    return 0;
  }
  LogLine("?GAHEAD sanity check failed!");
  LogLine("  " + std::to_string(outOfSequence) + " offset(s) out of sequence");
  LogLine("  " + std::to_string(outOfRange) + " offset(s) out of range");
  LogLine("  " + std::to_string(badSize) + " bad chunk size(s)");
  // Both a passed check and a user who goes on give 0; refusing leaves through TUserAbort.
  if (!Channel().AskYesNo("The ?GAHEAD offsets are problematic!\nTrying to continue will probably cause the "
                          "program to crash.\n\nDo you want to continue anyway?",
                          true)) {
    throw TUserAbort();
  }
  return 0;
}

PictureInfoPtr TEGAGraphReader::ReadPictureInfo(const TStreamSource& source, uint8_t masked) {
  StreamPtr stream = OpenStream(source, OpenMode::Read);
  if (!stream) return nullptr;
  TScopedClose close(stream);
  auto picture = std::make_shared<TPictureInfo>();
  picture->Width = ReadWordOrZero(*stream);
  picture->Height = ReadWordOrZero(*stream);
  const int64_t planes = masked ? fFormat.maskedPicturePlanes : fFormat.picturePlanes;
  // Multiplied in 64 bits and cut to the low 32, since two 16-bit sides times the planes can
  // exceed an int32. A width of 5, a height of 16 and 4 planes give 320.
  picture->size =
      static_cast<int32_t>(static_cast<uint32_t>(int64_t{picture->Width} * picture->Height * planes));
  return picture;
}

SpriteInfoPtr TEGAGraphReader::ReadSpriteInfo(const TStreamSource& source) {
  StreamPtr stream = OpenStream(source, OpenMode::Read);
  if (!stream) return nullptr;
  TScopedClose close(stream);
  auto sprite = std::make_shared<TSpriteInfo>();
  // The list follows the order of the nine words in the record; moving an entry would shift the
  // fields after it. A record that ends early leaves the rest 0.
  for (uint16_t* field : {&sprite->Width, &sprite->Height, &sprite->XOff, &sprite->YOff, &sprite->ClipLeft,
                          &sprite->ClipTop, &sprite->ClipRight, &sprite->ClipBottom, &sprite->Shifts}) {
    *field = ReadWordOrZero(*stream);
  }
  sprite->size = static_cast<int32_t>(
      static_cast<uint32_t>(int64_t{sprite->Width} * sprite->Height * fFormat.spritePlanes));
  return sprite;
}

}  // namespace zentrova
