/*
 * Reads a head file with its latch and sprite files, decodes images from their planes and exports
 * them under names from the tables. The header has to be read first, because its plane sizes and
 * compression flag tell ReadLatch and ReadSprites how much to read and how. Those two keep the raw
 * planes in LatchData and SpriteData, from which the bitmap getters decode at each call using the
 * header's offsets. What lies outside the planes goes into Stored for writing the archive back.
 * Table counts are cut to what the head file holds, and short plane data is logged and kept as far
 * as it goes.
 */
#include "graphics/latch_archive.hpp"

#include <algorithm>

#include "base/file_system.hpp"
#include "base/log.hpp"
#include "base/text_helpers.hpp"
#include "codecs/lzw.hpp"
#include "graphics/latch_layout.hpp"
#include "graphics/palettes.hpp"
#include "graphics/planar_ega.hpp"
#include "streams/memory_stream.hpp"
#include "streams/stream_util.hpp"

namespace zentrova {

namespace {

// Writes through to a growing stream until limit bytes are there, then writes short, so a
// decompressor stops where the destination planes end without the whole size being allocated first.
class TLimitedWriteStream : public TStreamWrapper {
 public:
  TLimitedWriteStream(StreamPtr inner, int64_t limit) : TStreamWrapper(std::move(inner)), fLimit(limit) {}
  int64_t Write(const void* buffer, int64_t count) override {
    // With a limit of 100 and 96 bytes written, a write of 10 passes on 4; at or past the limit it
    // passes on 0.
    return TStreamWrapper::Write(buffer, std::clamp<int64_t>(fLimit - Pos(), 0, count));
  }

 private:
  int64_t fLimit;
};

// How many records of recordSize fit between start and the end of the stream, when the last one
// needs only its first used bytes.
int64_t RecordsThere(int64_t streamSize, int64_t start, int64_t recordSize, int64_t used) {
  if (start < 0 || streamSize - start < used) return 0;
  // With 100 bytes, start 0, records of 32 and 8 bytes used, this gives 92 / 32 + 1 = 3: the third
  // record starts at 64 and fits, a fourth at 96 would need 104.
  return (streamSize - start - used) / recordSize + 1;
}

// Keeps the entry count within what the header file holds, logging when it had to cut.
uint16_t CountThere(uint16_t announced, int64_t there, const std::string& what) {
  if (announced <= there) return announced;
  LogLine("WARNING: Graphics header holds only " + std::to_string(there) + " of " +
          std::to_string(announced) + " " + what + " entries.");
  return static_cast<uint16_t>(there);
}

constexpr int64_t MAX_STORED = TSlordaxGraphicsReader::MAX_STORED_BYTES;

// Up to MAX_STORED bytes from the stream's position on; more are left out with a warning that names
// what holds them and which bytes they are.
std::vector<uint8_t> KeptBytes(TStream& in, const std::string& holder, const std::string& which) {
  const int64_t there = RemainingBytes(in);
  if (there > MAX_STORED) {
    LogLine("WARNING: " + holder + " holds " + std::to_string(there) + " bytes" + which +
            "; only the first " + std::to_string(MAX_STORED) + " are kept.");
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(std::min(there, MAX_STORED)));
  // Trims the buffer to what Read really delivered, with a negative result counting as nothing.
  bytes.resize(
      static_cast<size_t>(std::max<int64_t>(in.Read(bytes.data(), static_cast<int64_t>(bytes.size())), 0)));
  return bytes;
}

// The bytes from position from to the end, which no plane holds; none when the stream cannot seek there.
std::vector<uint8_t> TrailingBytes(TStream& in, int64_t from, const std::string& what) {
  if (from < 0 || in.Seek(from) != from) return {};
  return KeptBytes(in, "The " + what + " file", " after its data");
}

}  // namespace

TSlordaxGraphicsReader::TSlordaxGraphicsReader() {
  palette = EGAPalette();
}

ColorTable TSlordaxGraphicsReader::GetMaskedPalette(const std::vector<uint32_t>& colours) {
  return EGAMaskedPalette(colours);
}

int TSlordaxGraphicsReader::ReadHeader(const TStreamSource& source) {
  return ReadHeaderLayout(source, false);
}

int TSlordaxGraphicsReader::ReadHeaderLayout(const TStreamSource& source, bool vorticon) {
  return ReadHeaderWith(source, [vorticon](TStream& in, TSlordaxGraphicsReader& h) {
    TFieldReader fields(in);
    h.Stored.HeadLayout = TLatchHeadLayout::Plain;
    WalkHeadFields(fields, h);
    // The variant shows itself only by the tile count just read, so the header is walked again
    // from its start under the other layout. A plain reader accepts a count of 0 as it is.
    if (vorticon && h.NumTiles == 0) {
      h.Stored.HeadLayout = TLatchHeadLayout::SecondTilePair;
      in.Seek(0);
      WalkHeadFields(fields, h);
    }
  });
}

void TSlordaxGraphicsReader::ReadLeadingFields(TStream& in, TSlordaxGraphicsReader& h) {
  TFieldReader fields(in);
  WalkLeadingFields(fields, h);
}

void TSlordaxGraphicsReader::ReadImageCounts(TStream& in, TSlordaxGraphicsReader& h) {
  TFieldReader fields(in);
  WalkImageCounts(fields, h);
}

int TSlordaxGraphicsReader::ReadHeaderWith(const TStreamSource& source, const HeaderFieldReader& readFields) {
  StreamPtr opened = OpenSeekableStream(source);
  if (!opened) return 0;
  // The bytes are held in memory because they serve twice: the tables are parsed from them by
  // position, and they become Stored.Head when parsing succeeds.
  auto stored = std::make_shared<std::vector<uint8_t>>(KeptBytes(*opened, "Graphics header", ""));
  opened->Close();
  TMemoryStream in(stored);
  try {
    // The fixed fields go in only as a whole, so a cut-off header leaves the reader as it was.
    TSlordaxGraphicsReader h;
    // Set before readFields runs, so a layout that the callback does not name counts as one that
    // must not be written back.
    h.Stored.HeadLayout = TLatchHeadLayout::Foreign;
    readFields(in, h);

    const int64_t size = in.Size();
    h.NumPics = CountThere(h.NumPics, RecordsThere(size, h.PicEntryStart, LATCH_PIC_RECORD, LATCH_PIC_RECORD),
                           "picture");
    // A picture needs its whole record, but a sprite is accepted once its first shift entry is
    // complete, so a head file that ends inside the last sprite record still yields that sprite.
    h.NumSprites =
        CountThere(h.NumSprites,
                   RecordsThere(size, h.SpriteEntryStart, LATCH_SPRITE_RECORD, LATCH_SPRITE_SHIFT), "sprite");
    TFieldReader fields(in);
    in.Seek(h.PicEntryStart);
    for (uint16_t i = 0; i < h.NumPics; ++i) WalkPicRecord(fields, h.PicEntries.emplace_back());
    for (uint16_t i = 0; i < h.NumSprites; ++i) {
      const int64_t record = h.SpriteEntryStart + LATCH_SPRITE_RECORD * i;
      in.Seek(record);
      TSpriteEntry& sprite = h.SpriteEntries.emplace_back();
      WalkSpriteShift(fields, sprite);
      // The first shift entry has gone into the sprite itself, the others go into Shifts. Entry
      // number shift ends at shift + 1 entry lengths into the record, and the loop stops before
      // one that would run past the file.
      for (int shift = 1; shift < LATCH_SPRITE_SHIFTS && record + LATCH_SPRITE_SHIFT * (shift + 1) <= size;
           ++shift) {
        WalkSpriteShift(fields, sprite.Shifts.emplace_back());
      }
    }

    // The reader is changed only from here on, after every read that could raise StreamReadError.
    // Stored.Latch and Stored.Sprites are left alone, as they belong to the plane files.
    LatchPlaneSize = h.LatchPlaneSize;
    SpritePlaneSize = h.SpritePlaneSize;
    PicEntryStart = h.PicEntryStart;
    SpriteEntryStart = h.SpriteEntryStart;
    NumFont = h.NumFont;
    FontOff = h.FontOff;
    NumTiles = h.NumTiles;
    TilesOff = h.TilesOff;
    NumPics = h.NumPics;
    PicsOff = h.PicsOff;
    NumSprites = h.NumSprites;
    SpritesOff = h.SpritesOff;
    Compression = h.Compression;
    PicEntries = std::move(h.PicEntries);
    SpriteEntries = std::move(h.SpriteEntries);
    // The buffer is given away only now, when nothing more is read through in.
    Stored.Head = std::move(*stored);
    Stored.HeadLayout = h.Stored.HeadLayout;
  } catch (const StreamReadError&) {
    // The result is 0 here too, so the return value does not tell a caller that the header was
    // refused.
    LogLine("ERROR: Graphics header ends before its fields are complete.");
  }
  return 0;
}

std::vector<uint8_t> TSlordaxGraphicsReader::ReadPlanes(const StreamPtr& in, int32_t planeSize, int planes,
                                                        const std::string& what, TPlaneFileForm& form) {
  // A negative plane size counts as 0, and the 64-bit product cannot overflow for 4 or 5 planes.
  const int64_t wanted = int64_t{std::max(planeSize, 0)} * planes;
  std::vector<uint8_t> data;
  // Cleared first, so that when decompression fails the form does not describe a file read
  // earlier.
  form = {};
  if (Compression == 0) {
    // A short file fills what it has; nothing beyond the file is allocated.
    int64_t there = std::max<int64_t>(in->Size() - std::max<int64_t>(in->Pos(), 0), 0);
    data.resize(static_cast<size_t>(std::min(wanted, there)));
    data.resize(
        static_cast<size_t>(std::max<int64_t>(in->Read(data.data(), static_cast<int64_t>(data.size())), 0)));
    // Reading stopped at the end of the planes, so the rest is the trailer: with 4 planes of 8000
    // bytes, a file of 32010 leaves 10.
    form.Trailer = TrailingBytes(*in, in->Pos(), what);
  } else if (wanted > 0) {
    auto expanded = std::make_shared<TDynamicMemoryStream>();
    const int64_t start = in->Pos();
    TKeenVorticonsLZW lzw;
    try {
      lzw.Decompress(in, std::make_shared<TLimitedWriteStream>(expanded, wanted));
      form.Coding = lzw.Found();
      // The trailer's start is worked out from the coded length, not taken from wherever the
      // decompressor left the stream.
      form.Trailer = TrailingBytes(*in, start + lzw.CodedLength(), what);
    } catch (const StreamWriteError&) {
      // More output than the planes hold: the rest is dropped.
    } catch (const std::runtime_error& e) {
      LogLine("ERROR: Couldn't decompress the " + what + " data: " + e.what());
      // What was expanded before the error is still used. Returning here also avoids a second
      // message about short data for the same failure.
      return Contents(*expanded);
    }
    data = Contents(*expanded);
  }
  // The header's plane size is not backed by the file: keep what is there, the rest reads as 0.
  if (static_cast<int64_t>(data.size()) < wanted) {
    LogLine("WARNING: The " + what + " data holds only " + std::to_string(data.size()) + " of the " +
            std::to_string(wanted) + " bytes of its planes.");
  }
  return data;
}

int TSlordaxGraphicsReader::ReadLatch(const TStreamSource& source) {
  StreamPtr in = OpenStream(source, OpenMode::Read);
  if (!in) return 0;
  // Uses LatchPlaneSize and Compression as the last header set them. When the file does not open,
  // the earlier LatchData stays.
  LatchData = ReadPlanes(in, LatchPlaneSize, 4, "latch", Stored.Latch);
  in->Close();
  return 0;
}

int TSlordaxGraphicsReader::ReadSprites(const TStreamSource& source) {
  StreamPtr in = OpenStream(source, OpenMode::Read);
  if (!in) return 0;
  // Five planes instead of four, because sprites carry their mask as the last one.
  SpriteData = ReadPlanes(in, SpritePlaneSize, 5, "sprite", Stored.Sprites);
  in->Close();
  return 0;
}

BitmapPtr TSlordaxGraphicsReader::GetBitmap(uint16_t width, uint16_t height, int32_t offset,
                                            const std::vector<uint8_t>& data, int32_t planeSize,
                                            uint8_t planes) {
  // Widths count bytes of a plane row, so a width of 2 makes 16 pixels.
  BitmapPtr bitmap = CreateBitmap(8 * int32_t{width}, height, palette, 0);
  TPlanarLayout layout = SequentialPlanes(planeSize, planes > 4);
  // Leaves one layout entry for each plane asked for; the list is only ever shortened, never
  // lengthened past what the layout offers.
  layout.planeBits.resize(std::min<size_t>(planes, layout.planeBits.size()));
  DecodePlanar(data, offset, layout, *bitmap);
  return bitmap;
}

BitmapPtr TSlordaxGraphicsReader::GetFontBM() {
  // Characters are one byte wide and lie one below the other, so the bitmap is a single column
  // that ForEachExport rearranges into a sheet.
  return GetBitmap(1, static_cast<uint16_t>(NumFont * 8), FontOff, LatchData, LatchPlaneSize, 4);
}

BitmapPtr TSlordaxGraphicsReader::GetTileBM() {
  return GetBitmap(2, static_cast<uint16_t>(NumTiles * 16), TilesOff, LatchData, LatchPlaneSize, 4);
}

BitmapPtr TSlordaxGraphicsReader::GetPicBM(uint16_t index) {
  // NumPics and PicEntries are both public and can be set apart from each other, so the index is
  // checked against each.
  if (index >= NumPics || index >= PicEntries.size()) return nullptr;
  const TPicEntry& pic = PicEntries[index];
  // Width times height is the picture's size in one plane: 40 by 200 is 8000 bytes and passes, 512
  // by 200 is 102400 and is refused. The test comes before GetBitmap so that a damaged entry does
  // not cause a huge bitmap to be made.
  if (int64_t{pic.Width} * pic.Height > MAX_IMAGE_PLANE_BYTES) {
    LogLine("ERROR: Picture " + std::to_string(index) + " is larger than a latch plane; skipped.");
    return nullptr;
  }
  return GetBitmap(pic.Width, pic.Height, static_cast<int32_t>(int64_t{PicsOff} + pic.Offset), LatchData,
                   LatchPlaneSize, 4);
}

BitmapPtr TSlordaxGraphicsReader::GetSpriteBM(uint16_t index) {
  if (index >= NumSprites || index >= SpriteEntries.size()) return nullptr;
  const TSpriteEntry& sprite = SpriteEntries[index];
  if (int64_t{sprite.Width} * sprite.Height > MAX_IMAGE_PLANE_BYTES) {
    LogLine("ERROR: Sprite " + std::to_string(index) + " is larger than a sprite plane; skipped.");
    return nullptr;
  }
  // Built from the palette in force at the first sprite and then shared by later ones, so a
  // palette set afterwards does not reach sprites until SpritePal is emptied.
  if (!SpritePal || SpritePal->empty()) SpritePal = GetMaskedPalette(*palette);
  BitmapPtr bitmap =
      GetBitmap(sprite.Width, sprite.Height, static_cast<int32_t>(int64_t{SpritesOff} + sprite.Offset),
                SpriteData, SpritePlaneSize, 5);
  // GetBitmap attached the plain palette, but the mask plane yields indices beyond its colours,
  // which only the masked table covers.
  bitmap->fColorTable = SpritePal;
  return bitmap;
}

int TSlordaxGraphicsReader::ReadAll(const std::string& dir, const std::string& ext) {
  UnreadFiles.clear();
  // A missing file leaves its images blank: say which, or the blank pictures are all a person sees.
  auto file = [&](const std::string& name) {
    StreamPtr stream = GetFile(dir + name + ext);
    if (!stream) {
      LogLine("ERROR: " + name + ext + " is missing or cannot be read: its images stay blank.");
      UnreadFiles.push_back(name + ext);
    }
    return stream;
  };
  // The order matters: the header supplies the plane sizes and compression the next two calls work
  // with. A file that did not open is passed on as a null stream, for which these calls do
  // nothing.
  ReadHeader(file("EGAHEAD"));
  ReadLatch(file("EGALATCH"));
  ReadSprites(file("EGASPRIT"));
  return 0;
}

std::string TSlordaxGraphicsReader::StripInvalidCharacters(const std::string& text) {
  std::string kept;
  for (char c : text) {
    // Drops characters that Windows does not allow in file names, so "A/B?" becomes "AB".
    if (std::string_view("/\\:*?<>|\"").find(c) == std::string_view::npos) kept += c;
  }
  return Trim(kept);
}

void TSlordaxGraphicsReader::ForEachExport(const std::string& dir, const ExportSink& sink) {
  TExportNamer names(Names);
  if (NumFont != 0 && LatchPlaneSize != 0) {
    BitmapPtr font = GetFontBM();
    font->RearrangeTiles(8, 8, 16);
    sink(font, dir + "/" + names.Name({"FONT.PNG"}), false);
  }
  if (NumTiles != 0) {
    BitmapPtr tiles = GetTileBM();
    tiles->RearrangeTiles(16, 16, 13);
    sink(tiles, dir + "/" + names.Name({"TILES.PNG"}), false);
  }
  if (LatchPlaneSize != 0) {
    for (uint16_t i = 0; i < NumPics; ++i) {
      // Pictures that GetPicBM refuses are skipped, but the number in the name is the table index,
      // so the others keep theirs and a gap remains.
      if (BitmapPtr pic = GetPicBM(i)) {
        sink(pic,
             dir + "/" +
                 names.Name({"PIC", TNameNumber{i, NumPics - 1, 4},
                             "_" + StripInvalidCharacters(PicEntries[i].Name), ".PNG"}),
             false);
      }
    }
  }
  for (uint16_t i = 0; i < NumSprites; ++i) {
    if (BitmapPtr sprite = GetSpriteBM(i)) {
      // Sprites are handed over with the transparency flag set, since their mask plane marks
      // pixels that must stay see-through.
      sink(sprite,
           dir + "/" +
               names.Name({"SPR", TNameNumber{i, NumSprites - 1, 4},
                           "_" + StripInvalidCharacters(SpriteEntries[i].Name), ".PNG"}),
           true);
    }
  }
}

int TSlordaxGraphicsReader::ExportAll(const std::string& dir) {
  // An exception from the OnFileExported callback passes through here and ends the walk, so later
  // images are not written.
  ForEachExport(dir, [this](const BitmapPtr& image, const std::string& path, bool transparent) {
    SaveExport(image, path, transparent);
  });
  return 0;
}

}  // namespace zentrova
