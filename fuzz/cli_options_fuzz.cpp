// Any bytes as a zentrova-cli command line (arguments split at zero bytes): the parser must answer
// with options or a message, and options it accepts must fit the command they are for.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/cli_options.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args{"zentrova-cli"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  args.push_back(current);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  zentrova::cli::TCliOptions options;
  std::optional<std::string> error =
      zentrova::cli::ParseCommandLine(static_cast<int>(args.size()), argv.data(), options);
  if (error) {
    if (error->empty()) __builtin_trap();
    return 0;
  }
  if (options.help || options.version) return 0;
  const std::string& command = options.command;
  if (command == "export-archive") {
    // HEAD DICT GRAPH, or one PICS file; always into a folder, of a kind the readers know.
    if (options.positional.size() != 3 && options.positional.size() != 1) __builtin_trap();
    if (!options.outDir || options.outDir->empty()) __builtin_trap();
    if (options.kind && *options.kind != "ega" && *options.kind != "cga" && *options.kind != "vga")
      __builtin_trap();
    return 0;
  }
  const bool importing = command == "import-graphics" || command == "import-archive";
  if (importing && (!options.fromDir || options.fromDir->empty())) __builtin_trap();
  if (!importing && (options.fromDir || options.nearest)) __builtin_trap();
  if (command != "import-graphics" && (options.inPlace || options.force)) __builtin_trap();
  if (command != "import-archive" && options.newDictionary) __builtin_trap();
  if (command == "import-graphics") {
    // One level, and the game's files replaced or written to a folder: one of the two.
    if (options.positional.size() != 1 || options.inPlace == options.outDir.has_value()) __builtin_trap();
    if (options.kind || options.gfxinfo || options.saveGfxinfo) __builtin_trap();
    return 0;
  }
  if (command == "import-archive") {
    if (options.positional.size() != 3 || !options.outDir || options.outDir->empty() || options.saveGfxinfo)
      __builtin_trap();
    if (options.kind && *options.kind != "ega" && *options.kind != "cga" && *options.kind != "vga")
      __builtin_trap();
    return 0;
  }
  if (options.kind || options.gfxinfo || options.saveGfxinfo) __builtin_trap();
  size_t positional = command == "save-tileset" || command == "render" ? 2 : 1;
  if (command != "info" && command != "export-level" && command != "export-graphics" &&
      command != "export-archive" && positional == 1) {
    __builtin_trap();
  }
  // export-archive takes one PICS file or the three files of a chunked archive.
  const bool archiveFiles = command == "export-archive" && options.positional.size() == 3;
  if (options.positional.size() != positional && !archiveFiles) __builtin_trap();
  if ((command == "export-graphics" || command == "export-archive") &&
      (!options.outDir || options.outDir->empty()))
    __builtin_trap();
  if (options.kind && (command != "export-archive" ||
                       (*options.kind != "ega" && *options.kind != "cga" && *options.kind != "vga"))) {
    __builtin_trap();
  }
  if (options.size && (options.size->first < 1 || options.size->second < 1)) __builtin_trap();
  if (options.zoom && !(*options.zoom >= 0.0625 && *options.zoom <= 64)) __builtin_trap();
  if (command != "render" &&
      (options.size || options.zoom || options.scroll || options.mouse || !options.keys.empty())) {
    __builtin_trap();
  }
  return 0;
}
