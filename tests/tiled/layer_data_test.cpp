/*
 * Checks the text form of a layer's cells in both directions, and the messages for data that
 * doesn't fit the layer. Refusal turns a decoding error into a string, so tables of bad input can
 * be compared with the words expected. The long CSV tests repeat the short ones' rules on hundreds
 * of cells, with CsvRows placing one odd cell at a known index.
 */
#include "tiled/layer_data.hpp"

#include <gtest/gtest.h>

#include "codecs/base64.hpp"
#include "codecs/deflate.hpp"
#include "tiled/tiled_map.hpp"

namespace zentrova {
namespace {

using Gids = std::vector<uint32_t>;

// Holds an empty cell (0) and a number above 2^31, which a signed 32-bit reader would spoil.
const Gids SIX = {1, 2, 3, 4000000000u, 0, 612};

// What decoding the text throws, "" when it decodes.
std::string Refusal(std::string_view text, std::string_view encoding, std::string_view compression,
                    size_t count) {
  // Another type of exception passes through and fails the test, so a refusal has to be a
  // TiledFormatError.
  try {
    DecodeLayerData(text, encoding, compression, count);
  } catch (const TiledFormatError& e) {
    return e.what();
  }
  return "";
}

TEST(LayerData, CsvHasOneRowToALineAsTiledWritesIt) {
  // The comma stays at the end of a row except after the last cell.
  EXPECT_EQ(EncodeLayerData(SIX, 3, TLayerEncoding::Csv), "\n1,2,3,\n4000000000,0,612\n");
  EXPECT_EQ(EncodeLayerData(Gids{7}, 1, TLayerEncoding::Csv), "\n7\n");
}

TEST(LayerData, EveryEncodingReadsBackToTheSameCells) {
  for (const char* name : {"csv", "base64", "base64-zlib", "base64-gzip"}) {
    const std::optional<TLayerEncoding> encoding = ParseLayerEncoding(name);
    ASSERT_TRUE(encoding) << name;
    // One name such as "base64-zlib" splits into the two separate values that DecodeLayerData
    // takes.
    const TLayerFormatNames names = LayerFormatNames(*encoding);
    EXPECT_EQ(DecodeLayerData(EncodeLayerData(SIX, 3, *encoding), names.encoding, names.compression, 6), SIX)
        << name;
  }
  EXPECT_EQ(ParseLayerEncoding("zstd"), std::nullopt);
  EXPECT_EQ(LayerFormatNames(TLayerEncoding::Base64Gzip).compression, "gzip");
}

TEST(LayerData, CsvMayBeSpacedAndEndWithAComma) {
  EXPECT_EQ(DecodeLayerData(" 1 ,2,\r\n 3,\t4000000000,0,612,\n", "csv", "", 6), SIX);
}

TEST(LayerData, RefusesDataThatIsNotTheLayersCells) {
  // 24 bytes are exactly six cells, so this text decodes as zlib, and the gzip and zstd cases fail
  // for the compression named and not for the size.
  const std::string zlib = EncodeBase64(Deflate(std::vector<uint8_t>(24, 1), DeflateWrapper::Zlib));
  struct Case {
    const char* name;
    std::string text, encoding, compression;
    // A part of the message expected; empty means that the text must decode.
    std::string says;
  };
  // Cells count from 0, so the x in "1,2,x" is cell 2. Eleven digits are refused even where the
  // value, 3, would fit, and 4294967296 is one more than 32 bits hold. In "1,2 3" the comma is
  // missed before cell 2.
  const Case cases[] = {
      {"fewer cells", "1,2,3", "csv", "", "has 3 cells, the layer 6 cells"},
      {"more cells", "1,2,3,4,5,6,7", "csv", "", "has more than 6 cells"},
      {"not a number", "1,2,x,4,5,6", "csv", "", "\"x,4,5,6\" where a tile number should be (cell 2)"},
      {"an empty cell", "1,,3,4,5,6", "csv", "", "where a tile number should be (cell 1)"},
      {"beyond 32 bits", "1,2,4294967296,4,5,6", "csv", "", "where a tile number should be (cell 2)"},
      {"a negative number", "1,-2,3,4,5,6", "csv", "", "where a tile number should be (cell 1)"},
      {"eleven digits", "1,2,00000000003,4,5,6", "csv", "", "where a tile number should be (cell 2)"},
      {"no comma", "1,2 3,4,5,6", "csv", "", "\"3,4,5,6\" where a comma should be (cell 2)"},
      {"compressed CSV", "1,2,3,4,5,6", "csv", "zlib", "CSV layer data cannot be compressed"},
      {"base64 that does not decode", "AAAA*AAA", "base64", "", "the base64 layer data does not decode"},
      {"base64 of too few bytes", EncodeBase64(std::vector<uint8_t>(20, 0)), "base64", "",
       "holds 20 bytes, the layer's 6 cells take 24"},
      {"zlib read as gzip", zlib, "base64", "gzip",
       "the gzip layer data does not inflate to the layer's 6 cells"},
      {"zlib of six cells", zlib, "base64", "zlib", ""},
      {"zstd", zlib, "base64", "zstd", "compressed with \"zstd\"; only zlib and gzip are read"},
      {"another encoding", "", "hex", "", "encoded as \"hex\"; only csv and base64 are read"},
  };
  for (const Case& c : cases) {
    const std::string refusal = Refusal(c.text, c.encoding, c.compression, 6);
    if (c.says.empty()) {
      EXPECT_EQ(refusal, "") << c.name;
    } else {
      EXPECT_NE(refusal.find(c.says), std::string::npos) << c.name << ": " << refusal;
    }
  }
}

// Cells as Tiled writes them, `row` to a line, with the text of one cell put in place of its number.
std::string CsvRows(size_t cells, size_t row, const std::string& number, size_t odd,
                    const std::string& oddText) {
  std::string text = "\n";
  for (size_t i = 0; i < cells; ++i) {
    // Passing the same text as number and oddText gives rows without an odd cell.
    text += (i == odd ? oddText : number) + (i + 1 < cells ? "," : "");
    // The second condition closes a short last row; joined by "or", the two add a single line
    // break when the last row is full.
    if ((i + 1) % row == 0 || i + 1 == cells) text += '\n';
  }
  return text;
}

TEST(LayerData, LongCsvReadsAsShortCsvDoes) {
  // Long runs of one width, as the rows of a level have them, broken by cells of every other width.
  Gids everyWidth;
  for (uint32_t i = 0; i < 400; ++i) {
    static constexpr uint32_t WIDTHS[] = {0, 7, 42, 612, 1234, 56789, 123456, 7654321, 12345678, 987654321};
    // The width changes after 23 cells, and cell 36 and every 37th after it has ten digits: cells
    // 0 to 22 are 0, 23 to 45 are 7 apart from cell 36. With 400 cells the index reaches 17, so
    // all ten entries occur.
    everyWidth.push_back(i % 37 == 36 ? 4294967295u : WIDTHS[(i / 23) % std::size(WIDTHS)]);
  }
  const std::pair<const char*, Gids> cases[] = {
      {"three digits", Gids(1000, 145)},
      {"one digit", Gids(1000, 0)},
      {"two digits", Gids(1000, 98)},
      {"every width", everyWidth},
  };
  for (const auto& [name, gids] : cases) {
    // Rows of 128 and 13 leave a short last row of 1000 cells; rows of 1 put a line break after
    // every comma.
    for (int32_t width : {128, 13, 1}) {
      EXPECT_EQ(DecodeLayerData(EncodeLayerData(gids, width, TLayerEncoding::Csv), "csv", "", gids.size()),
                gids)
          << name << ", rows of " << width;
    }
  }
  std::string spaced = CsvRows(100, 10, "145", 0, "145");
  // Searching on from at + 3 steps over the text just put in; from at it would find the same comma
  // again without end.
  for (size_t at = spaced.find(','); at != std::string::npos; at = spaced.find(',', at + 3)) {
    spaced.replace(at, 1, ", \r");
  }
  EXPECT_EQ(DecodeLayerData(spaced, "csv", "", 100), Gids(100, 145)) << "blanks after the commas";
}

TEST(LayerData, LongCsvNamesTheCellThatIsWrong) {
  struct Case {
    const char* name;
    std::string text;
    size_t count;
    std::string says;
  };
  // The message quotes twelve characters from the place where reading stopped. "1x5" in cell 61
  // reads as 1, so the fault is reported as a missing comma before cell 62; "x45" fails as cell 61
  // itself.
  const Case cases[] = {
      {"a letter deep in a row", CsvRows(100, 50, "145", 61, "x45"), 100,
       "\"x45,145,145,\" where a tile number should be (cell 61)"},
      {"a letter in a number", CsvRows(100, 50, "145", 61, "1x5"), 100,
       "\"x5,145,145,1\" where a comma should be (cell 62)"},
      {"a blank in a number", CsvRows(100, 50, "0", 77, "1 5"), 100,
       "\"5,0,0,0,0,0,\" where a comma should be (cell 78)"},
      {"an empty cell", CsvRows(100, 50, "0", 40, ""), 100,
       "\",0,0,0,0,0,0\" where a tile number should be (cell 40)"},
      {"beyond 32 bits", CsvRows(100, 50, "4294967295", 70, "4294967296"), 100,
       "where a tile number should be (cell 70)"},
      {"a negative number", CsvRows(100, 50, "612", 99, "-612"), 100,
       "where a tile number should be (cell 99)"},
      {"fewer cells", CsvRows(100, 50, "145", 0, "145"), 101, "has 100 cells, the layer 101 cells"},
      {"more cells", CsvRows(100, 50, "145", 0, "145"), 98, "has more than 98 cells"},
      {"more cells of one digit", CsvRows(100, 50, "0", 0, "0"), 9, "has more than 9 cells"},
  };
  for (const Case& c : cases) {
    const std::string refusal = Refusal(c.text, "csv", "", c.count);
    EXPECT_NE(refusal.find(c.says), std::string::npos) << c.name << ": " << refusal;
  }
}

}  // namespace
}  // namespace zentrova
