// zentrova-cli info --json and export-level --data on the shareware game: the JSON of every level read
// back by python3's own json module and by the JSON library here, the CSV tables against the level
// files read on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/level_builder.hpp"
#include "support/level_json_reader.hpp"
#include "support/level_words.hpp"
#include "support/png_check.hpp"
#include "support/run_program.hpp"
#include "support/shareware_levels.hpp"
#include "support/temp_dir.hpp"

namespace zentrova {
namespace {

namespace fs = std::filesystem;

testing::ProgramResult Cli(const std::vector<std::string>& arguments, const std::string& workingDirectory) {
  return testing::RunProgram(ZENTROVA_CLI_PATH, arguments, workingDirectory);
}

// Binary mode keeps the line ends as stored, so comparisons are byte for byte. A file that cannot
// be opened reads as empty text, which then fails against any expected content.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Reads the JSON with python3's json module and the level file with its own RLEW decoder, and checks
// the header words, the 16 bytes after them, every plane's words and the bytes after the planes
// against each other; prints "ok" or the first difference.
constexpr const char* PYTHON_CHECK = R"(
import json, struct, sys
document = json.load(open(sys.argv[1]))
data = open(sys.argv[2], 'rb').read()
stored = document['stored']
if stored['compression'] == 'rlew':
    count = struct.unpack('<I', data[:4])[0]
    out, at = bytearray(), 4
    while len(out) < count and at + 1 < len(data):
        word = data[at:at + 2]; at += 2
        repeat = 1
        if word == b'\xfe\xfe':
            repeat = struct.unpack('<H', data[at:at + 2])[0]; word = data[at + 2:at + 4]; at += 4
        out += word * repeat
    plain = bytes(out[:count])
    expected_count = stored['rlewCount'] if stored['rlewCount'] is not None else count
    if count != expected_count: sys.exit('count %d, the document says %d' % (count, expected_count))
    if bytes(stored['afterEncoded']) != data[at:]: sys.exit('bytes after the items differ')
else:
    plain = data
header = document['header']
words = struct.unpack('<8H', plain[:16])
names = ['width', 'height', 'planeCount', 'portX', 'portY', 'portW', 'portH', 'planeSize']
for name, word in zip(names, words):
    if header[name] != word: sys.exit('%s %d, the document says %d' % (name, word, header[name]))
if bytes(header['unused']) != plain[16:32]: sys.exit('the unused header bytes differ')
size = header['planeSize']
if len(document['planes']) != header['planeCount']: sys.exit('another number of planes')
for p, plane in enumerate(document['planes']):
    cells = [v for row in plane['cells'] for v in row] + plane['extra']
    stored_words = list(struct.unpack('<%dH' % (size // 2), plain[32 + p * size:32 + p * size + size // 2 * 2]))
    if cells != stored_words: sys.exit('plane %d differs' % p)
    if any(len(row) != header['width'] for row in plane['cells']): sys.exit('a row of another width')
    if len(plane['cells']) != header['height']: sys.exit('another number of rows')
rest = plain[32 + header['planeCount'] * size:]
if bytes(stored['trailing']) != rest: sys.exit('the bytes after the planes differ')
print('ok')
)";

// Adds nothing to the base fixture, which supplies game, levels and work; the type gives these
// tests a suite name of their own.
class LevelDataOnTheGame : public testing::SharewareLevelsTest {};

TEST_F(LevelDataOnTheGame, TheJsonOfEveryLevelReadsBackAsItsFile) {
  if (!testing::HavePython()) GTEST_SKIP() << "python3 is not available";
  // With a shorter list the loop below would pass while checking fewer levels, so the count is
  // fixed first.
  ASSERT_EQ(levels.size(), 19u);
  // Written once and run for each level with two arguments: the JSON document, then the level
  // file.
  work.Write("check.py", std::string(PYTHON_CHECK));
  for (const std::string& level : levels) {
    testing::ProgramResult result = Cli({"info", game + "/" + level, "--json"}, work.Path());
    ASSERT_EQ(result.status, 0) << level << ": " << result.err;
    // Standard output is saved unchanged as the document, so any text on it besides the JSON would
    // fail both Python runs.
    work.Write(level + ".json", result.out);
    // python3 -m json.tool takes it, and python3 reads the same words as the file holds.
    EXPECT_EQ(testing::RunProgram("/usr/bin/env", {"python3", "-m", "json.tool", work.File(level + ".json")},
                                  work.Path())
                  .status,
              0)
        << level;
    testing::ProgramResult check = testing::RunProgram(
        "/usr/bin/env", {"python3", work.File("check.py"), work.File(level + ".json"), game + "/" + level},
        work.Path());
    // sys.exit with a text prints it on standard error, so the two streams joined hold either "ok"
    // or the first difference. A Python traceback lands there too and fails the comparison.
    EXPECT_EQ(check.out + check.err, "ok\n") << level;
    // Built back into a level, it writes the file byte for byte.
    EXPECT_EQ(testing::LevelFileBytes(testing::LevelFromJson(result.out)), ReadBytes(game + "/" + level))
        << level;
  }
}

TEST_F(LevelDataOnTheGame, ObjectsAndLinksAreThoseTheViewShows) {
  testing::ProgramResult result = Cli({"info", game + "/LEVEL01.CK1", "--json"}, work.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  // Every info value of level 1 has a sprite: each non-zero cell is an object, at its cell's pixels
  // moved by the sprite section's offset.
  const testing::TLevelWords words = testing::ReadLevelWords(game + "/LEVEL01.CK1");
  // Counted from the level file and not from the document, so an object missing from the JSON
  // shows as a difference in size below.
  size_t values = 0;
  for (int32_t y = 0; y < words.height; ++y)
    for (int32_t x = 0; x < words.width; ++x) values += words.Cell(1, x, y) != 0;
  const nlohmann::json document = nlohmann::json::parse(result.out);
  // This loop only judges the objects that are listed and would pass on an empty list; the two
  // count checks after it close that gap.
  for (const nlohmann::json& object : document["objects"]) {
    const int x = object["x"], y = object["y"];
    EXPECT_EQ(object["value"], words.Cell(1, x, y));
    EXPECT_GE(object["sprite"], 0);
    // Integer division drops the offset inside the cell. For x = 4, pixelX may be 64 to 79; 63
    // would give 3 and 80 would give 5.
    EXPECT_EQ(object["pixelX"].get<int>() / 16, x) << "an offset within the cell's width";
  }
  // Without this, a plane read as all zeros would agree with an empty object list.
  EXPECT_GT(values, 0u);
  EXPECT_EQ(document["objects"].size(), values);
  // The key has to hold an empty array; null would not compare equal.
  EXPECT_EQ(document["links"], nlohmann::json::array()) << "Keen 1's levels have no links";
  EXPECT_EQ(document["spriteSection"], "SPRITES.CK1");
}

TEST_F(LevelDataOnTheGame, ExportLevelDataWritesTheJsonOrTheCsvTablesOfEveryLevel) {
  const std::string json = work.File("json"), csv = work.File("csv");
  // The path names one level, but --all extends the export to all 19.
  testing::ProgramResult result =
      Cli({"export-level", game + "/LEVEL01.CK1", "--all", "--data", "json", "--out", json}, work.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "19 files written to " + json + "\n");
  std::vector<std::string> expected;
  // Not sorted here, so levels has to be in order already. The directory listing below does need
  // sorting, as directory_iterator promises no order.
  for (const std::string& level : levels) expected.push_back(level + ".json");
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(json)) files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, expected);
  // The exported file must equal what info --json prints. One level is enough to tie this way of
  // writing to the output that the first test checks for every level.
  EXPECT_EQ(ReadText(json + "/LEVEL05.CK1.json"),
            Cli({"info", game + "/LEVEL05.CK1", "--json"}, work.Path()).out);

  // Without --all only the named level is written: two planes, Header, Objects and Links make 5
  // files.
  result = Cli({"export-level", game + "/LEVEL02.CK1", "--data", "csv", "--out", csv}, work.Path());
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "5 files written to " + csv + "\n");
  const testing::TLevelWords words = testing::ReadLevelWords(game + "/LEVEL02.CK1");
  for (size_t p = 0; p < 2; ++p) {
    std::string cells;
    for (int32_t y = 0; y < words.height; ++y) {
      // The comma goes before every value but the first, so cells 1, 2 and 3 become "1,2,3" with
      // none at the end of the row.
      for (int32_t x = 0; x < words.width; ++x) cells += (x ? "," : "") + std::to_string(words.Cell(p, x, y));
      cells += "\n";
    }
    EXPECT_EQ(ReadText(csv + "/LEVEL02.CK1 Plane " + std::to_string(p) + ".csv"), cells) << p;
  }
  // Header words 3 to 6 are the port values, in the order of the names list in PYTHON_CHECK, where
  // width, height and planeCount take 0 to 2.
  EXPECT_EQ(ReadText(csv + "/LEVEL02.CK1 Header.csv"),
            "field,value\nwidth," + std::to_string(words.width) + "\nheight," + std::to_string(words.height) +
                "\nplane_count,2\nport_x," + std::to_string(words.header[3]) + "\nport_y," +
                std::to_string(words.header[4]) + "\nport_w," + std::to_string(words.header[5]) +
                "\nport_h," + std::to_string(words.header[6]) + "\nplane_size," +
                std::to_string(words.planeSize) + "\n");
  // The level has a single object. Its cell 4,24 begins at pixel 64,384, so the expected 64,392
  // shows a sprite offset of 0 across and 8 down.
  EXPECT_EQ(ReadText(csv + "/LEVEL02.CK1 Objects.csv"),
            "x,y,value,sprite,pixel_x,pixel_y,width,height\n4,24,255,0,64,392,16,24\n");
  // A level without links still gets the table, with the heading line alone.
  EXPECT_EQ(ReadText(csv + "/LEVEL02.CK1 Links.csv"), "from_x,from_y,to_x,to_y\n");
}

TEST(LevelDataCommand, UsageErrorsEndWithStatusTwo) {
  testing::TempDir work;
  // The file exists but holds no level, so the errors below have to come from the options and not
  // from a missing file.
  work.Write("LEVEL01.CK1", std::string("never read"));
  const std::string level = work.File("LEVEL01.CK1");
  // Only the first list spells out its type: the element type of the braced range is deduced from
  // it, and the bare braces after it convert to that type. The cases cover an unknown or absent
  // value for --data, picture options given together with --data, and --json on commands that do
  // not take it.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"export-level", level, "--data", "xml"},
        {"export-level", level, "--data"},
        {"export-level", level, "--data", "json", "--combined"},
        {"export-level", level, "--data", "csv", "--scale", "2"},
        {"export-level", level, "--data", "csv", "--no-borders"},
        {"export-level", level, "--json"},
        {"find", level, "--tile", "1", "--json"}}) {
    testing::ProgramResult result = Cli(arguments, work.Path());
    // Every list has at least three entries, so index 2 is in range. A new case must keep to that.
    EXPECT_EQ(result.status, 2) << arguments[2] << " " << arguments.back();
    EXPECT_NE(result.err.find("Usage:"), std::string::npos) << arguments.back();
  }
  // A command refused for its usage must not leave a log in the working directory either.
  EXPECT_FALSE(fs::exists(work.File("log.txt")));
}

}  // namespace
}  // namespace zentrova
