// Any bytes as level 1 of a game, loaded twice through the viewer's own road (detection, the
// questions answered yes, the reading, the sprites), then the links of every link rule. A level
// that loads must have the planes its header names, each whole or empty.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/level_links.hpp"
#include "app/level_road.hpp"
#include "app/viewer_state.hpp"
#include "base/log.hpp"
#include "graphics/graphics_reader.hpp"
#include "level/level_loading.hpp"
#include "level/links.hpp"
#include "platform/headless/scripted_dialogs.hpp"
#include "streams/memory_stream.hpp"
#include "streams/stream_open.hpp"

namespace {

using namespace zentrova;

constexpr const char* CONFIG =
    "[SPRITES.CK1]\n"
    "linktype = 3\n"
    "max_object = 40\n"
    "object1.sprite = 0\n"
    "object2.sprite = 1\n"
    "object2.xoff = -8\n";

class TOneSprite : public TGraphicsReader {
 public:
  BitmapPtr GetSpriteBM(uint16_t index) override {
    return index == 0 ? CreateBitmap(2, 3, palette, 1) : nullptr;
  }
};

// The input, served as the game folder "fuzz::/" holding it as its only file, so that the loader
// opens it through its own road without a disk file per run.
class TInputFolder : public TStreamFactory {
 public:
  StreamPtr CreateStream(const std::string&, const std::string& protocol, const std::string& path, bool,
                         bool writeable) override {
    if (protocol != "fuzz" || writeable || path != "/LEVEL01.CK1" || !bytes) return nullptr;
    return std::make_shared<TMemoryStream>(bytes);
  }
  std::shared_ptr<std::vector<uint8_t>> bytes;
};

std::shared_ptr<TInputFolder>& InputFolder() {
  static auto folder = std::make_shared<TInputFolder>();
  return folder;
}

void CheckMap(const TVorticonMap& map) {
  if (map.Planes.size() != map.PlaneCount) __builtin_trap();
  // Whole planes, then (after an early end) only empty ones.
  bool ended = false;
  for (const std::vector<uint16_t>& plane : map.Planes) {
    ended = ended || plane.empty();
    if (ended ? !plane.empty() : plane.size() != map.PlaneSize / 2u) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  RegisterStreamFactory(InputFolder());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TLogFile log("/dev/null");
  TScopedLogRedirect quiet(log);

  InputFolder()->bytes = std::make_shared<std::vector<uint8_t>>(data, data + size);

  TScriptedDialogs dialogs;
  dialogs.SetDefaultAnswer(Answer::Yes);
  TViewerState state;
  state.Config.Init();
  state.Config.LoadIniFile(std::make_shared<TMemoryStream>(std::make_shared<std::vector<uint8_t>>(
                               CONFIG, CONFIG + std::char_traits<char>::length(CONFIG))),
                           true);
  state.Dialogs = &dialogs;
  state.GameDir = "fuzz::/";
  state.GameExt = ".CK1";
  state.LevelNumber = 1;
  state.GameReader = std::make_shared<TOneSprite>();

  for (int pass = 0; pass < 2; ++pass) {
    MapPtr before = state.CurrentMap;
    int result = LoadLevel(state, "");
    if (result == 1 && state.CurrentMap != before) __builtin_trap();
    if (result == 0 && !state.CurrentMap) __builtin_trap();
  }
  if (!state.CurrentMap) return 0;
  CheckMap(*state.CurrentMap);
  for (int32_t type = 1; type <= 4; ++type) {
    state.LinkType = type;
    state.LinkTargets = TLinkTargetIndex();
    BuildLinkList(state);
    for (const TLinkEntry& link : *state.LinkList) {
      if (!state.CurrentMap->Inside(link.x1, link.y1) || !state.CurrentMap->Inside(link.x2, link.y2))
        __builtin_trap();
    }
  }
  return 0;
}
