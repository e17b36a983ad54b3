// export-archive with one PICS file: every picture of the archive, read without a level or a game
// folder around it, and the log of what was found, into the chosen folder. A file whose header does
// not describe a PICS archive is refused before anything is written.
#include <array>
#include <iostream>
#include <memory>

#include "app/commands.hpp"
#include "base/file_system.hpp"
#include "base/log.hpp"
#include "cli/commands.hpp"
#include "graphics/pics_archive.hpp"
#include "streams/endian_stream.hpp"
#include "streams/file_stream.hpp"

namespace zentrova::cli {

namespace {

constexpr int64_t HEADER_BYTES = 40;

// Every kind other than cga and vga gets the EGA reader, an empty one included, so the caller has
// to turn away an empty kind first.
std::shared_ptr<TPics> CreatePicsReader(const std::string& kind) {
  if (kind == "cga") return std::make_shared<TCGAPics>();
  if (kind == "vga") return std::make_shared<TVGAPics>();
  return std::make_shared<TEGAPics>();
}

struct TPlace {
  const char* what;
  int64_t at;
};

// Why the header describes no PICS archive, or nothing. In a PICS archive the picture records follow
// the header, the sprite records follow them, the planes the reader decodes follow those in their
// order, all inside the file, and counts in the header fit the record tables. Read as one, any other
// file (a chunked archive's offset table, a level) gives pictures of noise.
std::optional<std::string> NotAPicsArchive(TStream& in, int planes) {
  std::array<int64_t, 10> positions{};
  try {
    for (int64_t& position : positions) position = ReadSegmentedOffset(in).Value();
  } catch (const StreamReadError&) {
    return "it ends inside its PICS header";
  }
  const int64_t pictureRecords = positions[4], spriteRecords = positions[5], firstPlane = positions[6];
  std::vector<TPlace> order{{"the end of its header", HEADER_BYTES},
                            {"the picture records", pictureRecords},
                            {"the sprite records", spriteRecords}};
  const char* planeNames[] = {"the first plane", "the second plane", "the third plane", "the fourth plane"};
  for (int i = 0; i < planes && i < 4; ++i) order.push_back({planeNames[i], positions[6 + i]});
  order.push_back({"the end of the file", in.Size()});
  for (size_t i = 1; i < order.size(); ++i) {
    const TPlace &earlier = order[i - 1], &later = order[i];
    if (later.at >= earlier.at) continue;
    if (i + 1 == order.size()) {
      return "its header places " + std::string(earlier.what) + " at byte " + std::to_string(earlier.at) +
             ", beyond the end of the file at byte " + std::to_string(later.at);
    }
    return "its header places " + std::string(later.what) + " at byte " + std::to_string(later.at) +
           ", before " + earlier.what + " at byte " + std::to_string(earlier.at);
  }
  if (in.Pos() > pictureRecords - TPics::COUNT_BYTES) return std::nullopt;  // no counts: the tables give them
  in.ReadShort();                                                           // font glyphs
  in.ReadShort();                                                           // tiles
  const struct {
    const char* what;
    int64_t count, recordBytes, room;
  } tables[] = {
      {"picture", in.ReadShort(), TPics::IMAGE_RECORD, spriteRecords - pictureRecords},
      {"sprite", in.ReadShort(), TPics::SPRITE_RECORD, firstPlane - spriteRecords},
  };
  for (const auto& table : tables) {
    if (table.count * table.recordBytes > table.room) {
      return "its header counts " + std::to_string(table.count) + " " + table.what +
             " records, but their table " + "has room for " + std::to_string(table.room / table.recordBytes);
    }
  }
  return std::nullopt;
}

// The reader tells two problems of the header on standard output, which here carries the summary alone.
class TStandardOutputToError {
 public:
  TStandardOutputToError() : fSaved(std::cout.rdbuf(std::cerr.rdbuf())) {}
  ~TStandardOutputToError() { std::cout.rdbuf(fSaved); }
  TStandardOutputToError(const TStandardOutputToError&) = delete;
  TStandardOutputToError& operator=(const TStandardOutputToError&) = delete;

 private:
  std::streambuf* fSaved;
};

}  // namespace

int ExportPicsArchive(const TCliOptions& options) {
  const std::string& given = options.positional[0];
  const std::string kind = ArchiveKind(options, given);
  if (kind.empty()) {
    std::cerr << "zentrova-cli: can't tell from the name " << FilePart(given)
              << " whether the PICS file is EGA, CGA or VGA; give --kind\n\n"
              << UsageText();
    return EXIT_USAGE;
  }
  const std::string path = ResolvePathCase(given);
  if (GetFileKind(path) != FileKind::File) return Fail("Couldn't read " + given + ": there is no such file.");
  if (std::optional<int> refused = RefuseTooLarge(given, path, TPics::MAX_FILE_BYTES)) return *refused;
  StreamPtr opened = TFileStream::Open(path, OpenMode::Read);
  if (!opened) return Fail("Couldn't read " + given + ": it cannot be opened.");
  StreamPtr file = LittleEndianStream(opened);
  std::shared_ptr<TPics> reader = CreatePicsReader(kind);
  if (std::optional<std::string> reason = NotAPicsArchive(*file, reader->NumPlanes)) {
    return Fail("Couldn't read " + given + ": it is not a PICS archive (" + *reason + ").");
  }
  file->Seek(0);
  const std::string folder = *options.outDir;
  if (!CreateFolder(folder)) return Fail("Couldn't create the folder " + folder);

  TLogFile log(JoinPath(folder, "log.txt"));
  TScopedLogRedirect toFolder(log);
  LogLine("PICS file = " + path);
  bool loaded = false;
  {
    TStandardOutputToError warnings;
    loaded = reader->LoadPicsFile(file);
  }
  file->Close();
  if (!loaded) return Fail("Couldn't read " + given + ": it cannot be read.");
  LogLine("Found " + std::to_string(reader->FontCount) + " font glyphs, " +
          std::to_string(reader->TileCount) + " tiles, " + std::to_string(reader->ImageCount) +
          " pictures and " + std::to_string(reader->SpriteCount) + " sprites.");
  TExportResult result = ExportEverything(*reader, folder, options.names.value_or(ExportNames::Classic));
  LogLine(ExportSummary(result.written.size(), folder));
  return Report(result, folder, "Nothing to write: " + given + " holds no pictures.");
}

}  // namespace zentrova::cli
