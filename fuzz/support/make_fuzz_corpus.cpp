// make-fuzz-corpus FOLDER: writes the seed corpus of every fuzz target into FOLDER/<target>/, made
// from the demo game and the test fixture builders (never from any real game's files). The seeds in
// fuzz/corpus/ are its output; run it again when a target's input layout changes.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "codecs/rle_stream.hpp"
#include "graphics/palettes.hpp"
#include "level/vorticon_map_writer.hpp"
#include "streams/memory_stream.hpp"
#include "support/byte_fixtures.hpp"
#include "support/chunk_archive_builder.hpp"
#include "support/huffman_encoder.hpp"
#include "support/image_fixtures.hpp"
#include "support/lzw_encoder.hpp"
#include "support/packed_exe.hpp"
#include "support/pics_builder.hpp"
#include "support/rle_encoder.hpp"
#include "support/tileset_builder.hpp"
#include "tiled/level_tiled_export.hpp"
#include "tiled/tmx_file.hpp"
#include "tools/demo_game.hpp"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Seeds = std::map<std::string, Bytes>;

// The length comes from the string object, so no closing zero byte gets into the seed.
Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// Each inner brace list at a call becomes one part, so {0} adds a single zero byte and {} adds
// nothing. Parts follow one another without separators; a reader can split them only by a fixed
// size or by a length written with Sized.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The layout several targets cut their input into: a 16-bit little-endian length, then the bytes.
Bytes Sized(const Bytes& part) {
  // The low byte goes first: a part of 300 bytes starts with 0x2C, 0x01. Two bytes hold lengths up
  // to 65535, so a part must not be longer than that, or the length no longer matches the bytes
  // behind it.
  return Concat({{uint8_t(part.size()), uint8_t(part.size() >> 8)}, part});
}

// The length is an upper limit: input shorter than it is returned whole, so the end iterator
// cannot pass the end of the data.
Bytes Slice(const Bytes& bytes, size_t length) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(length, bytes.size())));
}

// Gives the demo game's files by name. The files live on disk in the given folder and are read
// anew at each lookup, so the folder has to stay in place until the last lookup is done.
class DemoGameFiles {
 public:
  // Writes the whole game at once, so that lookups can follow directly after construction.
  explicit DemoGameFiles(const fs::path& dir) : fDir(dir) { zentrova::WriteDemoGame(dir.string()); }
  // A file that cannot be opened gives an empty result and no error, so a mistyped name shows up
  // only as an empty or too short seed.
  Bytes operator[](const std::string& name) const {
    std::ifstream in(fDir / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

 private:
  fs::path fDir;
};

// Builds a BMP from raw pixel data, which the caller must supply with its row padding or run codes
// already in it. Palette entry i is i * 0x102030, so the entries differ: entry 1 is 0x102030 and
// entry 15 is 0xF1E2D0. A count of zero leaves the palette empty for the depths that store colours
// directly.
Bytes Bmp(int32_t width, int32_t height, uint16_t depth, uint32_t compression, size_t colours, Bytes data) {
  zentrova::testing::BmpLayout layout;
  layout.width = width;
  layout.height = height;
  layout.depth = depth;
  layout.compression = compression;
  for (size_t i = 0; i < colours; ++i) layout.palette.push_back(uint32_t(i) * 0x102030u);
  layout.data = std::move(data);
  return zentrova::testing::BmpFile(layout);
}

Seeds BmpSeeds() {
  Seeds seeds;
  // BMP rows are padded to a multiple of four bytes, hence the zero after each three pixels. With
  // a positive height the first stored row is the bottom one, so 1 2 3 lies below 4 5 6; the next
  // seed has the same bytes with height -2, which puts 1 2 3 on top.
  seeds["8bit"] = Bmp(3, 2, 8, 0, 16, {1, 2, 3, 0, 4, 5, 6, 0});
  seeds["8bit_top_first"] = Bmp(3, -2, 8, 0, 16, {1, 2, 3, 0, 4, 5, 6, 0});
  // Five pixels of four bits take two and a half bytes, the high half first: 1 2 3 4 5. The low
  // half of 0x50 and the last byte are padding.
  seeds["4bit"] = Bmp(5, 1, 4, 0, 16, {0x12, 0x34, 0x50, 0});
  // Ten pixels take all of 0xA5 and the top two bits of 0xC0; two zero bytes fill the row up to
  // four.
  seeds["1bit"] = Bmp(10, 1, 1, 0, 2, {0xA5, 0xC0, 0, 0});
  seeds["rle8"] = Bmp(4, 2, 8, 1, 16, {3, 7, 0, 3, 1, 2, 3, 0, 0, 0, 0, 1});
  // The pair 5, 0x37 is a run of five pixels that alternate between the two halves: 3 7 3 7 3.
  // Then 0, 0 ends the line and 0, 1 ends the picture.
  seeds["rle4"] = Bmp(5, 1, 4, 2, 16, {5, 0x37, 0, 0, 0, 1});
  seeds["24bit"] = Bmp(2, 1, 24, 0, 0, {1, 2, 3, 4, 5, 6, 0, 0});
  // The two bytes make 0x7FFF, all fifteen colour bits set, which is white in the uncompressed
  // 5-5-5 form; the zeros are row padding.
  seeds["16bit"] = Bmp(1, 1, 16, 0, 0, {0xFF, 0x7F, 0, 0});
  seeds["32bit"] = Bmp(1, 1, 32, 0, 0, {1, 2, 3, 4});
  return seeds;
}

// All these pictures share one set of 4 by 3 pixels with values 0 to 3, so the seeds differ in how
// the picture is stored: depth, colour type, interlacing and chunk layout.
Seeds PngSeeds() {
  using namespace zentrova::testing;
  std::vector<uint32_t> palette{0xFF000000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  Bytes pixels{0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 2, 2};
  Seeds seeds;
  for (int depth : {1, 2, 4, 8}) {
    Bytes limited = pixels;
    // An index has to fit the bit depth. At depth 1 the row 0 1 2 3 becomes 0 1 0 1; from depth 2
    // on nothing changes, as the largest index is 3.
    for (uint8_t& p : limited) p = uint8_t(p % (1u << depth));
    seeds["indexed_" + std::to_string(depth)] =
        IndexedPng(limited, 4, 3, depth, palette, false, {0, 1, 2, 3, 4});
  }
  seeds["adam7"] = IndexedPng(pixels, 4, 3, 8, palette, true, {4, 3});
  seeds["grey"] = IndexedPng(pixels, 4, 3, 8, {});
  // As editors save pictures: RGBA of 16 bits, and RGB with a clear colour, interlaced.
  std::vector<uint16_t> samples;
  // The factors spread the four values over the 16-bit range: 3 * 0x5555 is 0xFFFF in red and 3 *
  // 0x1111 is 0x3333 in green. Alpha stays at 0xFFFF, fully opaque.
  for (uint8_t p : pixels)
    samples.insert(samples.end(), {uint16_t(p * 0x5555), uint16_t(p * 0x1111), 0, 0xFFFF});
  seeds["rgba_16"] = SamplePng(samples, 4, 3, 6, 16);
  std::vector<uint16_t> rgb;
  // Red becomes 0, 85, 170 or 255. The clear colour below is red 85, stored as 16-bit samples even
  // at depth 8, so it matches exactly the pixels whose value was 1.
  for (uint8_t p : pixels) rgb.insert(rgb.end(), {uint16_t(p * 85), 0, 0});
  seeds["rgb_trns_adam7"] = SamplePng(rgb, 4, 3, 2, 8, {PngChunk("tRNS", {0, 85, 0, 0, 0, 0})}, true);
  // One compressed stream is cut in the middle and stored in two IDAT chunks. Neither half can be
  // unpacked alone, so a reader has to join them first.
  Bytes data = Deflate(EncodeImageData(pixels, 4, 3, 8, false));
  Bytes half(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2));
  Bytes rest(data.begin() + static_cast<std::ptrdiff_t>(data.size() / 2), data.end());
  // PNG wants PLTE before tRNS, and both before the IDAT chunks, which must follow each other
  // directly. The tRNS chunk has alpha for the first two of four palette entries, 0 and 128; the
  // remaining two count as opaque.
  seeds["two_idat_trns"] = PngFile(
      {PngIhdr(4, 3, 8, 3), PngChunk("PLTE", {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}),
       PngChunk("tRNS", {0, 128}), PngChunk("IDAT", half), PngChunk("IDAT", rest), PngChunk("IEND", {})});
  return seeds;
}

// Turns each command line into one seed: its arguments joined by zero bytes, without the program's
// name.
Seeds CliSeeds() {
  const std::vector<std::vector<std::string>> lines{
      {"info", "LEVEL01.CK1", "--answer", "yes"},
      {"export-level", "LEVEL01.CK1", "--all", "--combined", "--no-borders", "--out", "out"},
      {"export-graphics", "LEVEL01.CK1", "--out", "graphics", "--config", "Zentrova.ini"},
      {"save-tileset", "LEVEL01.CK1", "tiles.png"},
      {"render", "LEVEL01.CK1", "view.png", "--size", "320x200", "--zoom", "2", "--scroll", "3,4", "--mouse",
       "10,20", "--keys", "A,Tab,L,F9,Right,PageDown,Enter"},
      {"export-archive", "EGAHEAD.KDR", "EGADICT.KDR", "EGAGRAPH.KDR", "--out", "out", "--kind", "ega",
       "--gfxinfo", "gfx.ini", "--save-gfxinfo", "saved.ini"},
      {"export-archive", "PICS.DD2", "--out", "out", "--kind", "vga"},
      {"--help"},
      {"--version"},
      {"import-graphics", "LEVEL01.CK1", "--from", "edits", "--in-place", "--nearest", "--force"},
      {"import-graphics", "LEVEL01.CK1", "--from", "edits", "--out", "out"},
      {"import-archive", "EGAHEAD.KDR", "EGADICT.KDR", "KDREAMS.EGA", "--from", "edits", "--out", "out",
       "--kind", "ega", "--gfxinfo", "gfx.ini", "--nearest", "--new-dictionary"},
  };
  Seeds seeds;
  for (const std::vector<std::string>& line : lines) {
    Bytes joined;
    for (const std::string& arg : line) {
      // A zero goes between arguments but not before the first or after the last, as in "info", 0,
      // "LEVEL01.CK1", 0, "--answer", 0, "yes".
      if (!joined.empty()) joined.push_back(0);
      joined.insert(joined.end(), arg.begin(), arg.end());
    }
    // The name is the first argument without its leading dashes plus the number of seeds so far,
    // so "--help" becomes help_7. The number keeps lines with the same command apart:
    // export-archive_5 and export-archive_6 would otherwise overwrite each other.
    seeds[line[0].substr(line[0].find_first_not_of('-')) + "_" + std::to_string(seeds.size())] = joined;
  }
  return seeds;
}

Seeds DosExeSeeds() {
  using namespace zentrova::testing;
  TPackedStreamWriter stream;
  for (uint8_t c : {'D', 'E', 'M', 'O'}) stream.Literal(c);
  stream.ShortMatch(5, 1);
  stream.ShortMatch(2, 9);
  stream.SegmentMark();
  stream.LongMatch(7, 11);
  stream.LongMatch(40, 2);
  stream.Literal(0xFF);
  stream.End();
  Seeds seeds;
  // Both versions wrap the same packed stream and the same extra bytes, so the two seeds differ
  // only through the version given to the builder.
  for (int version : {90, 91}) {
    TPackedExeContents contents =
        PackedExeSpec(stream.Bytes(), {0x01, 0x20, 0x00, 0x34, 0x12, 0x00, 0x01, 0x00});
    contents.version = version;
    seeds["packed_" + std::to_string(version)] = BuildPackedExe(contents);
  }
  seeds["plain"] = BuildPlainExe(Text("a plain image of a few bytes"));
  return seeds;
}

// One text and one code serve three layouts, told apart by a leading 0, 1 or 2. The dictionary
// always comes from the code that packed the text, since packed bits mean nothing under another
// one.
Seeds HuffmanSeeds() {
  using namespace zentrova::testing;
  const Bytes sample = Text("ABRACADABRA, a demo game's text for the Huffman code");
  HuffmanCode code = BuildHuffmanCode(sample);
  Bytes packed = EncodeHuffman(sample, code);
  // The unpacked length as 16 bits, low byte first: the sample has 52 characters, so 52, 0.
  const uint8_t count[2] = {uint8_t(sample.size()), uint8_t(sample.size() >> 8)};
  // Two 32-bit little-endian numbers: the packed size in bytes 0 to 3, the unpacked size in bytes
  // 4 to 7.
  Bytes sizes(8);
  for (int i = 0; i < 4; ++i) {
    sizes[i] = uint8_t(packed.size() >> (8 * i));
    sizes[4 + i] = uint8_t(sample.size() >> (8 * i));
  }
  Seeds seeds;
  seeds["huff_file"] = Concat({{0}, HuffFile(sample, code, int32_t(sample.size()))});
  seeds["dictionary_and_data"] = Concat({{1}, DictionaryBytes(code.nodes), {count[0], count[1]}, packed});
  seeds["chunk_check"] = Concat({{2}, sizes, DictionaryBytes(code.nodes), packed});
  return seeds;
}

Seeds LzwSeeds() {
  using zentrova::testing::CompressedLZW;
  const Bytes repetitive = Text("LEVEL01 LEVEL02 LEVEL03 LEVEL01 LEVEL02 LEVEL03 LEVEL01 LEVEL02 LEVEL03");
  Bytes counting;
  // As 251 is prime, the bytes run through all values from 0 to 250 before they repeat: 0, 7, 14
  // up to 245, then 1, 8 and so on. The 3000 bytes hold eleven full rounds and 239 bytes more.
  for (int i = 0; i < 3000; ++i) counting.push_back(uint8_t(i * 7 % 251));
  Seeds seeds;
  seeds["short"] = CompressedLZW(repetitive);
  seeds["table_full"] = CompressedLZW(counting, {12, true});
  seeds["no_clear"] = CompressedLZW(counting, {14, false});
  return seeds;
}

// The control-byte form as the program's own writer stores it, count first.
Bytes ControlByteRle(const Bytes& bytes) {
  // The writer is closed before the size is taken, so that the encoded form is finished. The
  // stream then stands at its end and has to go back to 0 before the bytes can be read.
  auto out = std::make_shared<zentrova::TDynamicMemoryStream>();
  auto writer = zentrova::WriteRLEStream(out);
  writer->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  writer->Close();
  Bytes packed(static_cast<size_t>(out->Size()));
  out->Seek(0);
  out->Read(packed.data(), out->Size());
  return packed;
}

Seeds RleSeeds() {
  // Runs and single values are mixed, and 0xFEFE is the marker rle_stream_fuzz opens the decoder
  // with. A marker that occurs as data cannot be stored plainly, so this value takes the decoder
  // through that case; 0xFE plays the same part in the byte list.
  std::vector<uint16_t> words{1, 1, 1, 1, 1, 2, 3, 0xFEFE, 4, 4, 4, 4};
  Bytes bytes{7, 7, 7, 7, 7, 0xFE, 1, 2, 3, 3, 3, 3};
  Seeds seeds;
  // The leading 0, 1 or 2 is what the target takes modulo 3 to pick the decoder, so these numbers
  // must stay in step with its switch.
  seeds["rlew"] = Concat({{0}, zentrova::testing::EncodeRLEW(words)});
  seeds["rleb"] = Concat({{1}, zentrova::testing::EncodeRLEB(bytes)});
  seeds["control_bytes"] = Concat({{2}, ControlByteRle(bytes)});
  return seeds;
}

// A small picture archive in each pixel format: four glyphs, two tiles, a picture and a sprite with
// its mask; the VGA one leaves its counts to be worked out from the positions.
Seeds PicsSeeds() {
  using namespace zentrova::testing;
  // Values rise by one to the right and by three per row, modulo 16: with seed 1 the first row
  // starts at 1 and the second at 4. Each part of the archive gets a seed of its own, so that its
  // pixels differ from the others'.
  auto pattern = [](int32_t w, int32_t h, int seed) {
    return PatternBitmap(w, h, [seed](int32_t x, int32_t y) { return uint8_t((x + 3 * y + seed) % 16); });
  };
  Seeds seeds;
  const char* names[] = {"ega", "cga", "vga_no_counts"};
  // Planes times bits gives the colour depth: 4 * 1 for 16 colours, 1 * 2 for 4 and 1 * 8 for 256.
  // The entries line up with the names above by kind.
  const uint8_t planes[] = {4, 1, 1}, bits[] = {1, 2, 8};
  for (uint8_t kind : {0, 1, 2}) {
    TPicsArchive archive;
    archive.planes = planes[kind];
    archive.bitsPerPixel = bits[kind];
    archive.counts = kind != 2;
    // Glyphs and tiles are stacked in one column: four glyphs of 8 by 8 make a bitmap 32 high, and
    // the two tiles of 16 by 16 below make one just as high.
    archive.font = pattern(8, 4 * 8, 1);
    archive.tiles = pattern(16, 2 * 16, 2);
    archive.pictures = {{"TITLE", pattern(8, 4, 3)}};
    archive.sprites = {{"DAVE", pattern(8, 4, 4), pattern(8, 4, 5)}};
    seeds[names[kind]] = Concat({{kind}, archive.Build()});
  }
  // Thousands of pictures of one name: their export names once cost a try per earlier twin.
  TPicsArchive twins;
  twins.pictures.assign(3000, {"TWIN", pattern(8, 1, 6)});
  seeds["thousands_of_twins"] = Concat({{0}, twins.Build()});
  return seeds;
}

Seeds TilesetSeeds() {
  using namespace zentrova::testing;
  THeadedTileset headed;
  headed.tiles = 3;
  // Copied after the tile count is set, so this tileset has three tiles too and differs from the
  // first in its animations alone.
  THeadedTileset eight = headed;
  eight.animations = 8;
  THeaderlessTileset headerless;
  Seeds seeds;
  seeds["headed"] = headed.Build();
  seeds["headed_8_frames"] = eight.Build();
  seeds["headerless"] = headerless.Build();
  // The list has an empty name in the middle and a name filled with spaces to eight characters
  // before its dot, as DOS directory entries pad them.
  seeds["list"] = TilesetList({"TILES1.CK1", "", "TILES2  .CK1"});
  return seeds;
}

// The small chunked game of the tests: as an archive (flags, table length, table, dictionary,
// graphics file), as a .HOV container with its graphics file, its offset table and its font.
Seeds ChunkedSeeds(Seeds& hov, Seeds& head, Seeds& font) {
  using namespace zentrova::testing;
  // The returned seeds are for the archive target; those of the three related targets go into the
  // maps passed in, so that one game supplies them all.
  const SmallChunkedGame game = BuildSmallChunkedGame();
  const ChunkArchive& a = game.archive;
  Seeds seeds;
  for (uint8_t flags : {0, 1, 2}) {
    seeds["small_game_" + std::to_string(flags)] = Concat({{flags}, Sized(a.head), a.dict, a.graph});
  }
  Bytes record(46, 0);
  // Fills the first twelve 16-bit words with 9 to 20, low byte first; the other 22 bytes stay
  // zero. Flag 4 goes with this layout, where the record stands between the table and the
  // dictionary.
  for (size_t i = 0; i < 12; ++i) record[2 * i] = uint8_t(i + 9);
  seeds["small_game_with_record"] = Concat({{4}, Sized(a.head), record, a.dict, a.graph});
  // Heads that once cost work far beyond the file: chunks that each reach to the end of the graphics
  // file (every one walked it), and one offset repeated (every entry exported the same chunk).
  auto table = [](size_t entries, const std::function<uint32_t(size_t)>& offset) {
    // Writing at the current end appends four bytes per entry. The tables below have 4000 entries,
    // 16000 bytes; more than 16383 entries would no longer fit the 16-bit length Sized puts in
    // front.
    Bytes head;
    for (size_t i = 0; i < entries; ++i) Put32(head, head.size(), offset(i));
    return head;
  };
  const auto end = static_cast<uint32_t>(a.graph.size());
  // Even entries climb in steps of seven and odd ones all point eight bytes before the end: 0, end
  // - 8, 7, end - 8, 14 and so on. The offsets therefore jump back and forth instead of rising.
  seeds["overlapping_chunks"] =
      Concat({{0},
              Sized(table(4000, [&](size_t i) { return i % 2 ? end - 8 : uint32_t(7 * (i / 2)) % end; })),
              a.dict,
              a.graph});
  // The first 3999 entries are 0 and only the last is the end of the graphics file.
  seeds["repeated_offsets"] =
      Concat({{0}, Sized(table(4000, [&](size_t i) { return i + 1 < 4000 ? 0u : end; })), a.dict, a.graph});
  hov["small_game"] = Concat({Sized(HovContainer(a)), a.graph});
  head["small_game"] = Concat({{0x10, 0x20, 0, 0}, a.head});
  // Behind the four leading bytes stand four entries of three bytes, low byte first: 0, 0x10, 0x20
  // and 0xFFFFFF.
  head["three_byte_entries"] =
      Concat({{0xE8, 0x03, 0, 0}, {0, 0, 0, 0x10, 0, 0, 0x20, 0, 0, 0xFF, 0xFF, 0xFF}});
  // Each byte is one row of a glyph with the leftmost pixel in the highest bit: in the A, 0x20 is
  // the tip, 0x50 and 0x88 the two legs and 0xF8 the bar, five pixels wide.
  font["glyphs"] = FontChunk(8, {{'A', 5, Bytes{0x20, 0x50, 0x88, 0xF8, 0x88, 0x88, 0x88, 0}},
                                 {'B', 5, Bytes{0xF0, 0x88, 0xF0, 0x88, 0x88, 0x88, 0xF0, 0}}});
  return seeds;
}

// A small level's map with its tilesets inside it, as export-tiled makes it and Tiled embeds them, in
// CSV and in base64-zlib; the tileset of its values on its own; and a JSON map as Tiled saves one.
Seeds TiledSeeds() {
  using namespace zentrova;
  auto level = std::make_shared<TVorticonMap>(NewVorticonMap(4, 3, 2));
  // The tile values repeat 0, 1, 2, which matches the three tiles stacked in the 16 by 48 tile
  // bitmap below.
  for (size_t i = 0; i < 12; ++i) level->Planes[0][i] = static_cast<uint16_t>(i % 3);
  // Of the three values in the second plane only 1 has a sprite below. 7 and 300 lie past the end
  // of the sprite lists, and 300 does not fit in one byte either.
  level->Planes[1][5] = 1;
  level->Planes[1][6] = 7;
  level->Planes[1][7] = 300;
  const ColorTable colours = EGAPalette();
  // The sprite lists run in parallel, indexed by the value in the map: value 0 has no bitmap and
  // number -1, value 1 has sprite 48, drawn 8 lower. An entry added to one list needs its partner
  // in the others.
  const std::vector<BitmapPtr> sprites = {nullptr, CreateBitmap(16, 24, EGAMaskedPalette(*colours), 14)};
  const std::vector<int32_t> numbers = {-1, 48}, xOffsets = {0, 0}, yOffsets = {0, 8};
  TTiledLevelSources sources;
  sources.Map = level;
  sources.MapName = "LEVEL01";
  sources.TilesetName = "CK1-tiles";
  sources.TileBitmap = CreateBitmap(16, 16 * 3, colours, 1);
  sources.DigitGlyphs = CreateBitmap(8, 8 * 16, colours, 15);
  sources.SpriteSetName = "SPRITES.CK1";
  sources.SpritePicturePrefix = "CK1-sprite";
  sources.SpriteBitmaps = sprites;
  sources.SpriteNumbers = numbers;
  sources.SpriteXOffs = xOffsets;
  sources.SpriteYOffs = yOffsets;
  TTiledFiles files;
  AddTiledLevel(files, sources, TLayerEncoding::Csv);
  // Finds an exported file by name; a name that is not among them gives an empty string.
  auto text = [&](const std::string& name) {
    for (const TTiledFile& file : files) {
      if (file.name == name) return std::string(file.bytes.begin(), file.bytes.end());
    }
    return std::string();
  };
  TTiledMap map = ReadTmxMap(text("LEVEL01.tmx"), {});
  for (TTiledTileset& tileset : map.tilesets) {
    // The assignment replaces the whole record, and the first id belongs to the map, not to the
    // tileset file. Without putting it back the cells would point at wrong tiles: with a first id
    // of 11, cell 12 means the tileset's tile 1.
    const uint32_t firstGid = tileset.firstGid;
    tileset = ReadTsxTileset(text(tileset.source));
    tileset.firstGid = firstGid;
  }
  Seeds seeds;
  seeds["embedded_csv.tmx"] = Text(WriteTmxMap(map, TLayerEncoding::Csv));
  seeds["embedded_zlib.tmx"] = Text(WriteTmxMap(map, TLayerEncoding::Base64Zlib));
  seeds["values.tsx"] = Text(text("LEVEL01-values.tsx"));
  // The id ranges must join up: 1 to 10 for tiles, 11 to 266 for values, sprites from 267, so
  // object 268 is sprite tile 1. The compressed layer stands for nine cells of four bytes each; a
  // change of width or height needs new data in both tile layers. With top-left alignment,
  // position 16, 16 is the second column and second row.
  seeds["map.tmj"] = Text(R"({ "height":3, "width":3, "infinite":false, "orientation":"orthogonal",
 "tilewidth":16, "tileheight":16, "type":"map",
 "properties":[ {"name":"compression", "type":"string", "value":"none"}, {"name":"plane_count", "type":"int", "value":2} ],
 "tilesets":[ { "firstgid":1, "name":"CK1-tiles", "tilecount":10, "tilewidth":16, "tileheight":16, "columns":1 },
              { "firstgid":11, "name":"LEVEL01-values", "tilecount":256, "tilewidth":16, "tileheight":16, "columns":16 },
              { "firstgid":267, "name":"S-sprites", "objectalignment":"topleft", "tilecount":1,
                "tiles":[ { "id":1, "properties":[ {"name":"value", "type":"int", "value":1} ] } ] } ],
 "layers":[
  { "type":"tilelayer", "name":"Tiles", "width":3, "height":3, "data":[1, 2, 3, 4, 5, 6, 7, 8, 10] },
  { "type":"tilelayer", "name":"Info", "width":3, "height":3, "encoding":"base64", "compression":"zlib",
    "data":"eJxjYMAPhIAYAABsABM=" },
  { "type":"objectgroup", "name":"Sprites", "objects":[ { "id":1, "gid":268, "x":16, "y":16, "width":16, "height":24 } ] } ] })");
  return seeds;
}

}  // namespace

// Collects all seeds in memory first and writes them only after the scratch copy of the demo game
// is gone.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make-fuzz-corpus FOLDER\n";
    return 2;
  }
  const fs::path out = argv[1];
  // The process number in the name keeps two runs at the same time out of each other's folder.
  const fs::path scratch = fs::temp_directory_path() / ("zentrova-demo-" + std::to_string(::getpid()));
  DemoGameFiles demo(scratch);
  const Bytes head = demo["EGAHEAD.CK1"], latch = demo["EGALATCH.CK1"], sprites = demo["EGASPRIT.CK1"];
  const Bytes config = demo["Zentrova.ini"];

  std::map<std::string, Seeds> targets;
  targets["bmp_fuzz"] = BmpSeeds();
  // The call gets references to three other entries of the same map. This works because std::map
  // leaves references valid when more entries are added; a container that moves its elements would
  // break it.
  targets["chunk_archive_fuzz"] =
      ChunkedSeeds(targets["hov_reader_fuzz"], targets["chunk_head_fuzz"], targets["xga_font_fuzz"]);
  targets["cli_options_fuzz"] = CliSeeds();
  targets["dos_exe_fuzz"] = DosExeSeeds();
  targets["extended_tileset_fuzz"] = TilesetSeeds();
  targets["huffman_fuzz"] = HuffmanSeeds();
  targets["ini_parser_fuzz"] = {
      {"demo_config", config},
      {"sections", Text("; comment\n[A]\nkey = 1\nhex = $1F\nbin = %101\n\n[b]\nx=2.5\n")}};
  // In the second seed the empty part still gets its length, two zero bytes, so the layout stays
  // the same while there is no latch or sprite data.
  targets["latch_archive_fuzz"] = {{"demo_graphics", Concat({Sized(head), Sized(latch), sprites})},
                                   {"head_only", Concat({Sized(head), Sized({}), {}})}};
  for (const char* level : {"LEVEL01.CK1", "LEVEL02.CK1", "LEVEL03.CK1"}) {
    targets["level_loading_fuzz"][level] = demo[level];
    targets["level_reader_fuzz"][level] = demo[level];
  }
  targets["lzw_fuzz"] = LzwSeeds();
  // The plane-archive readers get the demo's head and latch data in the places of their own files.
  for (uint8_t kind : {0, 1, 2})
    targets["plane_archive_fuzz"]["kind_" + std::to_string(kind)] = Concat({{kind},
                                                                            Sized(Slice(head, 64)),
                                                                            Sized(Slice(latch, 512)),
                                                                            Sized(Slice(latch, 256)),
                                                                            Sized(Slice(latch, 128)),
                                                                            Sized(Slice(sprites, 256)),
                                                                            Slice(sprites, 128)});
  // The script gives offsets in three notations, 0x, $ and plain decimal; 104648 equals $198C8, so
  // that place is patched twice. Two commands also continue on an indented next line.
  targets["patch_script_fuzz"] = {
      {"mod",
       Text("A mod's tiles\r\n%ext ck3\r\n%version 1.0\r\n%patchfile 0x199F8 tiles.tli\r\n%version 1.31\r\n"
            "%patchfile $198C8 tiles.tli\r\n%patch $1234 $01 $02\r\n  $03\r\n%patchfile 104648\r\n"
            "  other.tli\r\n%end\r\n")}};
  targets["pics_archive_fuzz"] = PicsSeeds();
  targets["png_fuzz"] = PngSeeds();
  targets["rle_stream_fuzz"] = RleSeeds();
  targets["sprite_sections_fuzz"] = {{"demo_config", config}};
  const Bytes tileinfo = demo["TILEINFO.CK1"];
  const size_t tiles = tileinfo.size() / 12;  // five 16-bit tables and the animation table per tile
  targets["tiled_map_fuzz"] = TiledSeeds();
  // The target reads the tile count from the first two bytes, low byte first, so 400 tiles would
  // give 0x90, 0x01. It also derives the frame count from it: 8 for an odd count, 4 for an even
  // one.
  targets["tile_attributes_fuzz"] = {
      {"demo_tileinfo", Concat({{uint8_t(tiles), uint8_t(tiles >> 8)}, tileinfo})}};
  // Every lookup in the demo game has to come before this point; afterwards it would find no file
  // and give empty bytes.
  fs::remove_all(scratch);

  size_t written = 0;
  for (const auto& [target, seeds] : targets) {
    // Existing folders are kept and seeds of the same name overwritten. A seed that is no longer
    // made stays in its folder until it is deleted by hand.
    fs::create_directories(out / target);
    for (const auto& [name, bytes] : seeds) {
      std::ofstream file(out / target / name, std::ios::binary);
      file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      ++written;
    }
  }
  std::cout << written << " seeds written to " << out.string() << "\n";
  return 0;
}
