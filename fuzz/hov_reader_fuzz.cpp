// The .HOV game's container (2-byte length, then its bytes) and graphics file (the rest): set-up, Init
// with every question answered yes, and the sprites the viewer asks for.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/log.hpp"
#include "graphics/hov_reader.hpp"
#include "streams/memory_stream.hpp"

namespace {

class TYesChannel : public zentrova::TNobodyThere {
 public:
  bool AskYesNo(const std::string&, bool) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace zentrova;
  static TLogFile log("/dev/null");
  TScopedLogRedirect quiet(log);
  if (size < 2) return 0;
  const size_t length = std::min<size_t>(size - 2, data[0] | data[1] << 8);
  auto container =
      std::make_shared<TMemoryStream>(std::make_shared<std::vector<uint8_t>>(data + 2, data + 2 + length));
  auto graph =
      std::make_shared<TMemoryStream>(std::make_shared<std::vector<uint8_t>>(data + 2 + length, data + size));
  THovGraphicsReader reader;
  TYesChannel yes;
  reader.SetUserChannel(&yes);
  if (!SetUpHovReader(reader, container, graph, "EGAHEAD.HOV")) return 0;
  for (uint16_t i = 0; i < 8; ++i) reader.GetSpriteBM(i);
  return 0;
}
