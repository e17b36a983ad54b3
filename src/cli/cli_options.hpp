// The command line of zentrova-cli: a subcommand, its positional arguments and options that may stand
// anywhere after it. One row per option here, one per subcommand in subcommands.hpp.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/level_drawing.hpp"
#include "level/cell_search.hpp"
#include "level/level_data.hpp"
#include "level/vorticon_map.hpp"
#include "platform/dialogs.hpp"
#include "tiled/layer_data.hpp"

namespace zentrova::cli {

struct TCliOptions {
  std::string command;
  std::vector<std::string> positional;
  std::optional<Answer> answer;
  std::optional<std::string> config;  // the configuration file named outright
  bool help = false;
  bool version = false;
  // export-level, export-graphics
  bool all = false;
  bool combined = false;
  bool noBorders = false;
  std::optional<std::string> outDir;
  std::optional<ExportNames> names;     // the exports: how their files are named
  std::optional<int32_t> scale;         // export-level: every pixel enlarged so many times
  std::optional<TLevelLayers> layers;   // export-level --combined: the layers drawn
  std::optional<LevelDataFormat> data;  // export-level: the level's data instead of pictures
  bool json = false;                    // info
  // find
  std::optional<TValueRange> tile;
  std::optional<TValueRange> value;
  bool csv = false;  // stats
  // export-archive
  std::optional<std::string> kind;  // ega, cga or vga
  std::optional<std::string> gfxinfo;
  std::optional<std::string> saveGfxinfo;
  // import-graphics
  std::optional<std::string> fromDir;
  bool inPlace = false;
  bool nearest = false;
  bool force = false;
  // import-archive
  bool newDictionary = false;
  // render
  std::optional<std::pair<int32_t, int32_t>> size;
  std::optional<double> zoom;
  std::optional<std::pair<int32_t, int32_t>> scroll;
  std::optional<std::pair<int32_t, int32_t>> mouse;
  std::vector<std::string> keys;
  // export-tiled, import-tiled
  std::optional<TLayerEncoding> encoding;
  std::optional<LevelFileForm> compression;
};

// The message of wrong usage, or none.
using UsageError = std::optional<std::string>;

// Whether an option is a switch or takes the next argument as its value.
enum class OptionValue : uint8_t { None, Required };
// Which subcommands take an option: every one, or those whose row lists it.
enum class TakenBy : uint8_t { Every, Listed };

// One option: its name, its value, which subcommands take it, and how it goes into the options (a
// switch is given "").
struct TCliOption {
  std::string_view name;
  OptionValue value;
  TakenBy takenBy;
  UsageError (*apply)(const std::string& value, TCliOptions& options);
};

const std::vector<TCliOption>& CliOptions();
// Null for a name that is none of them.
const TCliOption* FindCliOption(std::string_view name);

// Fills options from argv; on wrong usage returns the message to show (exit status 2).
UsageError ParseCommandLine(int argc, char** argv, TCliOptions& options);

struct TSubcommand;

// Every subcommand's usage, then the key names of --keys and the common options.
std::string UsageText();
// One subcommand's usage, with the key names when it takes --keys, and the common options.
std::string UsageText(const TSubcommand& command);

}  // namespace zentrova::cli
