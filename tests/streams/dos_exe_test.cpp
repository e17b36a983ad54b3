/*
 * Tests the reading and writing of DOS EXE headers and the unpacking of packed executables. Most
 * packed inputs are made in memory: a TPackedStreamWriter records codes together with the bytes
 * they stand for, BuildPackedExe adds relocations and header values, and Unpack() runs UnpackExe
 * on the result. The output's header, relocation table and image are then compared with what went
 * in. A file that is not packed gives 1 with an empty reason, a damaged one gives 1 with a reason,
 * and a failed read throws.
 */
#include "streams/dos_exe.hpp"

#include <gtest/gtest.h>

#include <random>

#include "base/file_system.hpp"
#include "streams/memory_stream.hpp"
#include "support/packed_exe.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

using testing::BuildPackedExe;
using testing::BuildPlainExe;
using testing::PackedExeSpec;
using testing::TPackedExeContents;
using testing::TPackedStreamWriter;

std::shared_ptr<TMemoryStream> BytesStream(std::vector<uint8_t> bytes) {
  return std::make_shared<TMemoryStream>(std::make_shared<std::vector<uint8_t>>(std::move(bytes)));
}

// Rewinds first, because a stream that has just been written to stands at its end.
std::vector<uint8_t> Contents(TStream& stream) {
  stream.Seek(0);
  std::vector<uint8_t> bytes(static_cast<size_t>(stream.Size()));
  stream.ReadBytes(bytes.data(), static_cast<int64_t>(bytes.size()));
  return bytes;
}

uint16_t WordAt(const std::vector<uint8_t>& bytes, size_t at) {
  // The low byte comes first. at() throws when the output is too short, so a truncated file fails
  // the test instead of being read past its end.
  return static_cast<uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

struct Relocation {
  uint16_t offset, segment;
  bool operator==(const Relocation&) const = default;
};

std::vector<Relocation> RelocationsOf(const std::vector<uint8_t>& exe) {
  std::vector<Relocation> entries;
  // The word at 6 is the number of entries. Each takes four bytes from 0x1C on, the offset before
  // the segment.
  for (size_t i = 0; i < WordAt(exe, 6); ++i) {
    entries.push_back({WordAt(exe, 0x1C + 4 * i), WordAt(exe, 0x1E + 4 * i)});
  }
  return entries;
}

struct Unpacked {
  int result;
  std::string failure;
  std::vector<uint8_t> file;
};

// The output stream is passed in and so stays readable after UnpackExe returns. After a failure,
// file holds whatever had been written by then.
Unpacked Unpack(const std::vector<uint8_t>& exe) {
  auto out = std::make_shared<TDynamicMemoryStream>();
  Unpacked u;
  u.result = UnpackExe(BytesStream(exe), out, &u.failure);
  u.file = Contents(*out);
  return u;
}

// A packed stream with every kind of code, an overlapping copy and a segment mark.
TPackedStreamWriter SmallStream() {
  // The two match calls take a length and a distance back. The codes yield 4 + 5 + 2 + 7 + 40 + 1
  // = 59 bytes, and w.Expected() holds them in plain form.
  TPackedStreamWriter w;
  for (uint8_t c : {'K', 'E', 'E', 'N'}) w.Literal(c);
  w.ShortMatch(5, 1);  // NNNNN: overlapping copy of the last byte
  w.ShortMatch(2, 9);  // KE
  w.SegmentMark();     // copies nothing
  w.LongMatch(7, 11);  // KEENNNN: 3-bit length form
  w.LongMatch(40, 2);  // 40 more from two back: length byte form
  w.Literal(0xFF);
  w.End();
  return w;
}

TEST(ExeHeader, ImageStartAndSize) {
  // The start is headerSize * 16. The size is the pages of 512 bytes, the last one cut to lastPage
  // unless that is 0, less the start: 3 pages with 100 in the last are 1124 bytes, and 1124 - 512
  // = 612.
  struct {
    uint16_t pages, lastPage, headerSize;
    int32_t start, size;
  } cases[] = {
      {3, 100, 32, 512, 612},
      {3, 0, 32, 512, 1024},
      {1, 0, 2, 32, 480},
      {0, 0, 2, 32, -32},  // contradicts itself: callers treat it as no image
  };
  for (const auto& c : cases) {
    TExeHeader header;
    header.NumPages = c.pages;
    header.LastPageSize = c.lastPage;
    header.HeaderSize = c.headerSize;
    EXPECT_EQ(header.GetImageStart(), c.start);
    EXPECT_EQ(header.GetFullImageSize(), c.size) << c.pages << " pages, last " << c.lastPage;
  }
}

TEST(ExeHeader, WritesAndReadsFileOrder) {
  TExeHeader header;
  // ID gets 0x5A4D, the second field 0x0101, and the later ones further values of their own, so
  // two fields exchanged in the file would be noticed.
  uint16_t value = 0x5A4D;
  for (uint16_t* field :
       {&header.ID, &header.LastPageSize, &header.NumPages, &header.NumRelocs, &header.HeaderSize,
        &header.MinParagraphs, &header.MaxParagraphs, &header.InitialSS, &header.InitialSP, &header.Checksum,
        &header.InitialCS, &header.InitialIP, &header.RelocOffset, &header.OverlayNum}) {
    *field = value;
    value = static_cast<uint16_t>(0x0101 * (field - &header.ID + 1));
  }
  auto out = CreateMemoryStream(64);
  EXPECT_EQ(header.WriteToStream(out), 0);
  std::vector<uint8_t> bytes = Contents(*out);
  // Fourteen fields of two bytes each, with no padding between them.
  ASSERT_EQ(bytes.size(), 28u);
  EXPECT_EQ(WordAt(bytes, 20), header.InitialIP) << "IP comes before CS in the file";
  EXPECT_EQ(WordAt(bytes, 22), header.InitialCS);

  // One byte beyond the header, to show that reading stops after 28 bytes.
  bytes.push_back(0x99);
  auto in = BytesStream(bytes);
  auto back = TExeHeader::ReadFromFile(in);
  ASSERT_NE(back, nullptr);
  auto out2 = CreateMemoryStream(64);
  back->WriteToStream(out2);
  EXPECT_EQ(Contents(*out2), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 28));
  EXPECT_EQ(in->Pos(), 28) << "a stream passed in stays open, right after the header";
  EXPECT_EQ(in->ReadByte(), 0x99);

  // A null stream is accepted and gives the same 0 as a successful write.
  EXPECT_EQ(header.WriteToStream(nullptr), 0);
}

TEST(ExeHeader, AcceptsOnlyTheTwoIds) {
  std::vector<uint8_t> bytes(28, 0);
  // The other 26 bytes stay zero, so the ID alone decides; either order of the letters M and Z is
  // taken.
  for (auto [b0, b1, accepted] :
       {std::tuple{'M', 'Z', true}, {'Z', 'M', true}, {'M', 'M', false}, {0, 0, false}}) {
    bytes[0] = static_cast<uint8_t>(b0);
    bytes[1] = static_cast<uint8_t>(b1);
    EXPECT_EQ(TExeHeader::ReadFromFile(BytesStream(bytes)) != nullptr, accepted) << b0 << b1;
  }
  // A stream too short for a header throws, while a file that cannot be opened by name gives null.
  EXPECT_THROW(TExeHeader::ReadFromFile(BytesStream({'M', 'Z', 1, 2})), StreamReadError);
  EXPECT_EQ(TExeHeader::ReadFromFile("/no/such/file.exe"), nullptr);
}

TEST(UnpackExe, RestoresImageRelocationsAndHeader) {
  TPackedStreamWriter w = SmallStream();
  TPackedExeContents contents;
  contents.packed = w.Bytes();
  // Each byte is the distance from the relocation before. The sum 0x21 splits into its low four
  // bits, 1, and the rest, 2. The escaped distance brings it to 0x1255, thus (5, 0x125). The step
  // mark then makes the segment 0x125 + 0x0FFF = 0x1124, and the last 2 moves the offset from 5 to
  // 7.
  contents.relocations = {
      0x01,              // +1: (1, 0)
      0x20,              // +0x20: offset 0x21 normalises to (1, 2)
      0x00, 0x34, 0x12,  // escaped +0x1234: (5, 0x125)
      0x00, 0x00, 0x00,  // next 64 KiB: segment + 0x0FFF
      0x02,              // (7, 0x1124)
      0x00, 0x01, 0x00,  // end
  };
  contents.ip = 0x1234;
  contents.cs = 0x0002;
  contents.sp = 0x0400;
  contents.ss = 0x0010;
  Unpacked u = Unpack(BuildPackedExe(contents));
  ASSERT_EQ(u.result, 0) << u.failure;
  EXPECT_EQ(RelocationsOf(u.file), (std::vector<Relocation>{{1, 0}, {1, 2}, {5, 0x125}, {7, 0x1124}}));

  auto header = TExeHeader::ReadFromFile(BytesStream(u.file));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->RelocOffset, 0x1C);
  EXPECT_EQ(header->NumRelocs, 4);
  // The table ends at 0x1C + 4 * 4 = 44 and is filled up to 512 bytes, which are 32 paragraphs of
  // 16.
  EXPECT_EQ(header->HeaderSize, 32) << "table padded to 512 bytes";
  EXPECT_EQ(header->InitialIP, 0x1234);
  EXPECT_EQ(header->InitialCS, 0x0002);
  EXPECT_EQ(header->InitialSP, 0x0400);
  EXPECT_EQ(header->InitialSS, 0x0010);
  EXPECT_EQ(header->GetFullImageSize(), static_cast<int32_t>(w.Expected().size()));
  EXPECT_EQ(std::vector<uint8_t>(u.file.begin() + 512, u.file.end()), w.Expected());
  EXPECT_EQ(std::vector<uint8_t>(u.file.begin() + 0x1C + 16, u.file.begin() + 512),
            std::vector<uint8_t>(512 - 0x1C - 16, 0));
  // 19 bytes: the 18 that come before the copy of 40, and the first N of that copy.
  std::string text(u.file.begin() + 512, u.file.begin() + 531);
  EXPECT_EQ(text, "KEENNNNNNKEKEENNNNN");
}

TEST(UnpackExe, MemoryFieldsGiveBackWhatTheStubNeeded) {
  // Loader word 6 is the decompressor segment's length: 0x158 + 3 relocation bytes = 0x15B,
  // 0x16 paragraphs; with word 5 = 0x20 the stub took 0x20 + 0x16 + 9 = 0x3F paragraphs.
  struct {
    // The stub's 0x3F paragraphs are taken off both fields: 0x0300 - 0x3F = 0x02C1 and 0x0400 -
    // 0x3F = 0x03C1. A maximum of 0xFFFF asks for all memory and stays as it is.
    uint16_t inMin, inMax, outMin, outMax;
  } cases[] = {
      {0x0300, 0xFFFF, 0x02C1, 0xFFFF},
      {0x0300, 0x0400, 0x02C1, 0x03C1},
      {0x0300, 0x0000, 0x0300, 0x0000},  // MaxParagraphs 0 (load high): left alone
  };
  for (const auto& c : cases) {
    TPackedExeContents contents;
    contents.packed = SmallStream().Bytes();
    contents.relocations = {0x00, 0x01, 0x00};
    contents.minParagraphs = c.inMin;
    contents.maxParagraphs = c.inMax;
    Unpacked u = Unpack(BuildPackedExe(contents));
    ASSERT_EQ(u.result, 0) << u.failure;
    EXPECT_EQ(WordAt(u.file, 10), c.outMin) << std::hex << c.inMin << " " << c.inMax;
    EXPECT_EQ(WordAt(u.file, 12), c.outMax) << std::hex << c.inMin << " " << c.inMax;
  }
}

TEST(UnpackExe, LongImageSlidesTheWindow) {
  // Far more than the decoder's window holds, with copies reaching back up to 0x2000 bytes across
  // each point where a block goes out.
  std::mt19937 random(7);
  TPackedStreamWriter w;
  while (w.Expected().size() < 0x13000) {
    size_t have = w.Expected().size();
    int kind = static_cast<int>(random() % 4);
    // The first 0x2000 bytes are all literals, so every later copy, at most 0x2000 back, finds
    // data behind it. The generator's fixed seed makes each run build the same stream.
    if (have < 0x2000 || kind == 0) {
      w.Literal(static_cast<uint8_t>(random()));
    } else if (kind == 1) {
      w.ShortMatch(2 + static_cast<int>(random() % 4), 1 + static_cast<int>(random() % 256));
    } else {
      w.LongMatch(3 + static_cast<int>(random() % 254), 1 + static_cast<int>(random() % 0x2000));
    }
  }
  w.End();
  TPackedExeContents contents;
  contents.packed = w.Bytes();
  contents.relocations = {0x00, 0x01, 0x00};
  Unpacked u = Unpack(BuildPackedExe(contents));
  ASSERT_EQ(u.result, 0) << u.failure;
  // Checked first and fatally, because std::equal below trusts the output to be as long as the
  // expected bytes.
  ASSERT_EQ(u.file.size(), 512 + w.Expected().size());
  EXPECT_TRUE(std::equal(w.Expected().begin(), w.Expected().end(), u.file.begin() + 512));
  uint32_t total = static_cast<uint32_t>(u.file.size());
  // The header holds the bytes used in the last page, 0 standing for a full one, and the number of
  // pages rounded up.
  EXPECT_EQ(WordAt(u.file, 2), total % 512);
  EXPECT_EQ(WordAt(u.file, 4), (total + 511) / 512);
}

TEST(UnpackExe, Version90KeepsOneOffsetListPerSegment) {
  TPackedExeContents contents;
  contents.version = 90;
  contents.packed = SmallStream().Bytes();
  // 16 groups (segments 0x0000 .. 0xF000): group 0 holds two offsets, group 2 one, the rest none.
  contents.relocations = {0x02, 0x00, 0x10, 0x00, 0x22, 0x00, 0x00, 0x00, 0x01, 0x00, 0x34, 0x12};
  // Thirteen more counts of zero complete the 16 groups.
  contents.relocations.resize(contents.relocations.size() + 13 * 2, 0);
  Unpacked u = Unpack(BuildPackedExe(contents));
  ASSERT_EQ(u.result, 0) << u.failure;
  EXPECT_EQ(RelocationsOf(u.file), (std::vector<Relocation>{{0x10, 0}, {0x22, 0}, {0x1234, 0x2000}}));
  EXPECT_EQ(std::vector<uint8_t>(u.file.begin() + 512, u.file.end()), SmallStream().Expected());

  contents.relocations.resize(contents.relocations.size() - 2);  // the last group's count is missing
  Unpacked cut = Unpack(BuildPackedExe(contents));
  EXPECT_EQ(cut.result, 1);
  EXPECT_EQ(cut.failure, "relocation table ends early");
}

TEST(UnpackExe, RelocationEndMarkMayLoseItsHighByte) {
  // The end mark is a zero byte and the word 1. The second tail stops after the low byte of that
  // word and must still count as the end. The distances 5 and 6 add up to offsets 5 and 11, both
  // in segment 0.
  for (const auto& tail : {std::vector<uint8_t>{0x00, 0x01, 0x00}, std::vector<uint8_t>{0x00, 0x01}}) {
    TPackedExeContents contents;
    contents.packed = SmallStream().Bytes();
    contents.relocations = {0x05, 0x06};
    contents.relocations.insert(contents.relocations.end(), tail.begin(), tail.end());
    Unpacked u = Unpack(BuildPackedExe(contents));
    ASSERT_EQ(u.result, 0) << u.failure;
    EXPECT_EQ(RelocationsOf(u.file), (std::vector<Relocation>{{5, 0}, {11, 0}})) << tail.size();
  }
}

TEST(UnpackExe, RefusesWhatIsNotPackedWithoutWriting) {
  std::vector<uint8_t> packed = BuildPackedExe(PackedExeSpec(SmallStream().Bytes(), {0, 1, 0}));
  // Works on a copy, so each case differs from the valid file in a single byte.
  auto changed = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> bytes = packed;
    bytes[at] = value;
    return bytes;
  };
  // The stub's code starts 14 bytes after the start of the loader.
  size_t entry = testing::PackedExeLayout(PackedExeSpec(SmallStream().Bytes(), {})).loader + 14;
  struct {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {
      {"plain executable", BuildPlainExe(std::vector<uint8_t>(600, 0x90))},
      {"no executable", std::vector<uint8_t>(600, 'x')},
      {"shorter than a header", {'M', 'Z', 0, 0}},
      {"relocation table not at 0x1C", changed(24, 0x40)},
      {"overlay", changed(26, 1)},
      {"last byte of the stub differs", changed(entry + 231, 0x00)},
      {"entry point past the end", changed(22, 0xF0)},
      {"stub cut short", std::vector<uint8_t>(packed.begin(), packed.begin() + entry + 200)},
  };
  for (const auto& c : cases) {
    auto out = std::make_shared<TDynamicMemoryStream>();
    // Starts with a leftover text to prove that UnpackExe empties it. An empty reason is what
    // tells "not packed" from "damaged", since both return 1.
    std::string failure = "stale";
    EXPECT_EQ(UnpackExe(BytesStream(c.file), out, &failure), 1) << c.name;
    EXPECT_EQ(out->Size(), 0) << c.name;
    EXPECT_EQ(failure, "") << c.name;
  }
  testing::TempDir dir;
  dir.Write("PLAIN.EXE", BuildPlainExe({1, 2, 3}));
  EXPECT_EQ(UnpackExe(dir.File("PLAIN.EXE"), dir.File("OUT.EXE")), 1);
  EXPECT_EQ(GetFileKind(dir.File("OUT.EXE")), FileKind::None) << "the output is not even created";
}

TEST(UnpackExe, DamagedPackedFilesFailWithAReason) {
  auto withRelocs = [](std::vector<uint8_t> relocs, std::vector<uint8_t> packed = SmallStream().Bytes()) {
    return BuildPackedExe(PackedExeSpec(std::move(packed), std::move(relocs)));
  };
  TPackedStreamWriter early;
  early.Literal('A');
  early.ShortMatch(3, 2);  // reaches one byte before the first
  early.End();
  TPackedStreamWriter huge;  // 4 KiB of codes that would unpack to 1 MiB and more
  huge.Literal(0);
  // 1 + 4200 * 256 = 1075201 bytes, just above the 1048576 of 1 MiB.
  for (int i = 0; i < 4200; ++i) huge.LongMatch(256, 1);
  huge.End();
  std::vector<uint8_t> segmentSteps;  // the next-64 KiB mark over and over, never the end
  for (int i = 0; i < 1000; ++i) segmentSteps.insert(segmentSteps.end(), {0x00, 0x00, 0x00});
  struct {
    const char* name;
    std::vector<uint8_t> file;
    const char* failure;
  } cases[] = {
      {"relocations never end", withRelocs(segmentSteps), "relocation table ends early"},
      {"file cut inside the relocations", withRelocs({0x05, 0x06, 0x00, 0x34}),
       "relocation table ends early"},
      {"more relocations than a header counts", withRelocs(std::vector<uint8_t>(70000, 0x02)),
       "too many relocation entries"},
      {"back-reference before the start", withRelocs({0x00, 0x01, 0x00}, early.Bytes()),
       "back-reference before the start of the data"},
      {"image beyond the address space", withRelocs({0x00, 0x01, 0x00}, huge.Bytes()),
       "unpacked image too large"},
  };
  for (const auto& c : cases) {
    Unpacked u = Unpack(c.file);
    EXPECT_EQ(u.result, 1) << c.name;
    EXPECT_EQ(u.failure, c.failure) << c.name;
  }
}

// A stream with an unreadable stretch, as a damaged disk gives: reads stop at its start.
class THoleStream : public TMemoryStream {
 public:
  THoleStream(std::vector<uint8_t> bytes, int64_t holeStart, int64_t holeEnd)
      : TMemoryStream(std::make_shared<std::vector<uint8_t>>(std::move(bytes))),
        fStart(holeStart),
        fEnd(holeEnd) {}
  // A read that starts before the hole is shortened to end at its edge, and one that starts inside
  // gives 0 bytes. With a hole from 38, asking for 20 bytes at 30 gives 8, and the next read gives
  // none.
  int64_t Read(void* buffer, int64_t count) override {
    if (FPos >= fStart && FPos < fEnd) return 0;
    if (FPos < fStart) count = std::min(count, fStart - FPos);
    return TMemoryStream::Read(buffer, count);
  }

 private:
  // The hole includes fStart and excludes fEnd; reads from fEnd on work normally.
  int64_t fStart, fEnd;
};

TEST(UnpackExe, ReadErrorInsideThePackedImagePassesOutAndClosesBoth) {
  TPackedExeContents contents = PackedExeSpec(SmallStream().Bytes(), {0x00, 0x01, 0x00});
  std::vector<uint8_t> file = BuildPackedExe(contents);
  // The packed image starts at 32; its codes stop being readable after 6 bytes.
  auto in = std::make_shared<THoleStream>(file, 38, testing::PackedExeLayout(contents).loader);
  testing::TempDir dir;
  EXPECT_THROW(UnpackExe(in, dir.File("OUT.EXE")), StreamReadError);
  // The header and relocation table take 512 bytes and go out before the image is decoded, so they
  // remain when decoding stops.
  EXPECT_EQ(GetFileSize(dir.File("OUT.EXE")), 512) << "output closed: the relocation part is on disk";
  in->Seek(0);
  EXPECT_EQ(in->ReadByte(), 'M') << "a stream passed in is only detached, not closed";
}

TEST(UnpackExe, RealKeen1Executable) {
  std::string dir = testing::GameDataDir();
  if (dir.empty()) GTEST_SKIP() << "shareware game data not found";
  // Returns the whole output, so that a second run at the end can be compared with the first.
  auto unpack = [&] {
    auto out = std::make_shared<TDynamicMemoryStream>();
    std::string failure;
    EXPECT_EQ(UnpackExe(dir + "/KEEN1.EXE", out, &failure), 0) << failure;
    return Contents(*out);
  };
  std::vector<uint8_t> file = unpack();
  auto header = TExeHeader::ReadFromFile(BytesStream(file));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->RelocOffset, 0x1C);
  // A multiple of 32 paragraphs is a multiple of 512 bytes.
  EXPECT_EQ(header->HeaderSize % 32, 0);
  EXPECT_EQ(header->OverlayNum, 0);
  EXPECT_EQ(header->NumRelocs, 17);
  // The header's own account of start and size must match the length of the file exactly.
  EXPECT_EQ(header->GetImageStart() + header->GetFullImageSize(), static_cast<int32_t>(file.size()));
  EXPECT_EQ(header->GetFullImageSize(), 99972);

  // The table holds exactly NumRelocs entries, zeros after them, and every entry points at a word
  // inside the image.
  size_t tableEnd = 0x1C + 4 * size_t{header->NumRelocs};
  ASSERT_LE(tableEnd, size_t{header->HeaderSize} * 16);
  // The padding after the table is less than one 512-byte block: with 17 entries the table ends at
  // 28 + 68 = 96.
  EXPECT_LT(size_t{header->HeaderSize} * 16 - tableEnd, 512u);
  EXPECT_TRUE(std::all_of(file.begin() + tableEnd, file.begin() + header->GetImageStart(),
                          [](uint8_t b) { return !b; }));
  std::vector<uint8_t> image(file.begin() + header->GetImageStart(), file.end());
  for (const Relocation& r : RelocationsOf(file)) {
    // A relocation points at a two-byte word, so both of its bytes must lie inside the image.
    EXPECT_LE(size_t{r.segment} * 16 + r.offset + 2, image.size()) << r.segment << ":" << r.offset;
  }
  // The program starts with "mov dx, seg DGROUP", whose word is the first relocation.
  EXPECT_EQ(RelocationsOf(file).front(), (Relocation{1, 0}));
  // 0xBA is the one-byte opcode of "mov dx" with a 16-bit value, which is why the word to relocate
  // sits at offset 1.
  EXPECT_EQ(image[header->InitialCS * 16 + header->InitialIP], 0xBA);
  // Built from iterators, so zero bytes in the image do not end the text and the search covers all
  // of it.
  std::string text(image.begin(), image.end());
  EXPECT_NE(text.find("Loading Commander Keen part 1..."), std::string::npos);

  EXPECT_EQ(unpack(), file) << "a second run gives the same bytes";
}

}  // namespace
}  // namespace zentrova
