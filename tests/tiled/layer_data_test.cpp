#include "tiled/layer_data.hpp"

#include <gtest/gtest.h>

#include "codecs/base64.hpp"
#include "codecs/deflate.hpp"
#include "tiled/tiled_map.hpp"

namespace zentrova {
namespace {

using Gids = std::vector<uint32_t>;

const Gids SIX = {1, 2, 3, 4000000000u, 0, 612};

// What decoding the text throws, "" when it decodes.
std::string Refusal(std::string_view text, std::string_view encoding, std::string_view compression,
                    size_t count) {
  try {
    DecodeLayerData(text, encoding, compression, count);
  } catch (const TiledFormatError& e) {
    return e.what();
  }
  return "";
}

TEST(LayerData, CsvHasOneRowToALineAsTiledWritesIt) {
  EXPECT_EQ(EncodeLayerData(SIX, 3, TLayerEncoding::Csv), "\n1,2,3,\n4000000000,0,612\n");
  EXPECT_EQ(EncodeLayerData(Gids{7}, 1, TLayerEncoding::Csv), "\n7\n");
}

TEST(LayerData, EveryEncodingReadsBackToTheSameCells) {
  for (const char* name : {"csv", "base64", "base64-zlib", "base64-gzip"}) {
    const std::optional<TLayerEncoding> encoding = ParseLayerEncoding(name);
    ASSERT_TRUE(encoding) << name;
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
  const std::string zlib = EncodeBase64(Deflate(std::vector<uint8_t>(24, 1), DeflateWrapper::Zlib));
  struct Case {
    const char* name;
    std::string text, encoding, compression;
    std::string says;
  };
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

}  // namespace
}  // namespace zentrova
