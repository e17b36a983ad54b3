/*
 * Turns argv into a TCliOptions in two passes. The first walks the arguments, stores flags and
 * converted values at once and notes which command-specific options were used; the second looks
 * the command up in a table and checks the number of arguments and the noted options against it.
 * The command may follow its options, which is why that check has to wait until the walk is over.
 * Throughout, an empty optional means success and a string is the message for the user; after an
 * error the options may be partly filled.
 */
#include "cli/cli_options.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>

namespace zentrova::cli {

namespace {

// The positional numbers are exact alternatives, not a range: {3, 1} accepts three or one, but not
// two.
struct TCommandShape {
  std::vector<size_t> positional;    // the numbers of positional arguments the command takes
  std::vector<std::string> options;  // options that the command accepts, beyond the common ones
};

// Built on the first call and shared afterwards. A command without an entry is refused as unknown,
// and an option missing from its list is refused even though the parser can read it.
const std::map<std::string, TCommandShape>& Commands() {
  static const std::map<std::string, TCommandShape> commands{
      {"info", {{1}, {}}},
      {"export-level", {{1}, {"--all", "--combined", "--no-borders", "--out"}}},
      {"export-graphics", {{1}, {"--out"}}},
      {"save-tileset", {{2}, {}}},
      {"render", {{2}, {"--size", "--zoom", "--scroll", "--mouse", "--keys"}}},
      // HEAD DICT GRAPH for a chunked archive, or one PICS file
      {"export-archive", {{3, 1}, {"--out", "--kind", "--gfxinfo", "--save-gfxinfo"}}},
  };
  return commands;
}

std::optional<Answer> ParseAnswer(const std::string& text) {
  if (text == "yes") return Answer::Yes;
  if (text == "no") return Answer::No;
  if (text == "cancel") return Answer::Cancel;
  return std::nullopt;
}

// The whole text has to be a decimal number that fits 32 bits. "-5" gives -5, while "+5", " 5",
// "12px" and 3000000000 give nothing: from_chars skips no blanks, takes no plus sign and reports
// overflow, and the end test catches trailing characters.
std::optional<int32_t> ParseInt(const std::string& text) {
  int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "640x480" or "3,4"
std::optional<std::pair<int32_t, int32_t>> ParsePair(const std::string& text, char separator) {
  // Splits at the first separator only. "3,4,5" leaves "4,5" as the second half, which ParseInt
  // refuses, so extra parts are an error rather than dropped.
  size_t split = text.find(separator);
  if (split == std::string::npos) return std::nullopt;
  auto first = ParseInt(text.substr(0, split));
  auto second = ParseInt(text.substr(split + 1));
  if (!first || !second) return std::nullopt;
  return std::make_pair(*first, *second);
}

// Empty items are kept: "A,,B" gives "A", "" and "B". The piece after the last comma is added
// outside the loop, so a text without commas comes back as a single item.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1) {
    items.push_back(text.substr(start, comma - start));
  }
  items.push_back(text.substr(start));
  return items;
}

std::optional<std::string> ApplyValueOption(const std::string& name, const std::string& value,
                                            TCliOptions& options) {
  if (name == "--answer") {
    options.answer = ParseAnswer(value);
    if (!options.answer) return "--answer needs yes, no or cancel, not \"" + value + "\"";
  } else if (name == "--size") {
    options.size = ParsePair(value, 'x');
    // ParsePair lets zero and negative numbers through, as scroll and mouse positions may have
    // them, so a size is checked for at least 1x1 here.
    if (!options.size || options.size->first < 1 || options.size->second < 1)
      return "--size needs WIDTHxHEIGHT";
  } else if (name == "--zoom") {
    char* end = nullptr;
    double zoom = std::strtod(value.c_str(), &end);
    // Written as !(zoom >= 0.0625) because strtod also reads "nan", for which each comparison is
    // false; zoom < 0.0625 would let it pass. Both limits are themselves allowed, and "2x" fails
    // because end stops at the x.
    if (end == value.c_str() || *end != '\0' || !(zoom >= 0.0625) || zoom > 64) {
      return "--zoom needs a number from 0.0625 to 64";
    }
    options.zoom = zoom;
  } else if (name == "--scroll") {
    options.scroll = ParsePair(value, ',');
    if (!options.scroll) return "--scroll needs X,Y";
  } else if (name == "--mouse") {
    options.mouse = ParsePair(value, ',');
    if (!options.mouse) return "--mouse needs X,Y";
  } else if (name == "--keys") {
    options.keys = SplitList(value);
  } else if (name == "--config") {
    if (value.empty()) return "--config needs a file";
    options.config = value;
  } else if (name == "--out") {
    if (value.empty()) return "--out needs a folder";
    options.outDir = value;
  } else if (name == "--kind") {
    if (value != "ega" && value != "cga" && value != "vga")
      return "--kind needs ega, cga or vga, not \"" + value + "\"";
    options.kind = value;
  } else if (name == "--gfxinfo" || name == "--save-gfxinfo") {
    if (value.empty()) return name + " needs a file";
    (name == "--gfxinfo" ? options.gfxinfo : options.saveGfxinfo) = value;
  }
  return std::nullopt;
}

// Has to name the same options as ApplyValueOption. One missing here is reported as unknown; one
// without a branch there would have its value swallowed silently.
bool TakesValue(const std::string& name) {
  return name == "--answer" || name == "--size" || name == "--zoom" || name == "--scroll" ||
         name == "--mouse" || name == "--keys" || name == "--out" || name == "--config" || name == "--kind" ||
         name == "--gfxinfo" || name == "--save-gfxinfo";
}

}  // namespace

std::string UsageText() {
  return "Usage:\n"
         "  zentrova-cli info LEVEL\n"
         "  zentrova-cli export-level LEVEL [--all] [--combined] [--no-borders] [--out DIR]\n"
         "  zentrova-cli export-graphics LEVEL --out DIR\n"
         "  zentrova-cli save-tileset LEVEL OUT.png\n"
         "  zentrova-cli render LEVEL OUT.png [--size WxH] [--zoom Z] [--scroll X,Y] [--mouse X,Y] [--keys "
         "K,K,...]\n"
         "  zentrova-cli export-archive HEAD DICT GRAPH --out DIR [--kind ega|cga|vga] [--gfxinfo FILE]\n"
         "                             [--save-gfxinfo FILE]\n"
         "      every graphic of a chunked archive (offset table, dictionary of 1020 or 1024\n"
         "      bytes, graphics file) and log.txt into DIR; the layout from --gfxinfo, else\n"
         "      detected; --kind defaults from the head file's name (EGAHEAD...);\n"
         "      --save-gfxinfo writes the layout used, for the next run\n"
         "common options:\n"
         "  --answer yes|no|cancel   answers every question asked while loading\n"
         "  --config FILE            the configuration file (default: Zentrova.ini in the working folder,\n"
         "                           else in $XDG_CONFIG_HOME/zentrova, else the one installed)\n"
         "  --help, --version\n"
         "Keys for --keys: letters and digits, Tab, Enter, Escape, Left, Right, Up, Down, PageUp, PageDown,\n"
         "F1-F12, Plus, Minus; Ctrl+KEY holds Control while KEY is pressed.\n";
}

std::optional<std::string> ParseCommandLine(int argc, char** argv, TCliOptions& options) {
  std::vector<std::string> commandOptions;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--all" || arg == "--combined" || arg == "--no-borders") {
      (arg == "--all" ? options.all : arg == "--combined" ? options.combined : options.noBorders) = true;
      commandOptions.push_back(arg);
    } else if (TakesValue(arg)) {
      if (i + 1 >= argc) return arg + " needs a value";
      // The next argument is taken as the value whatever it looks like, so "--scroll -3,4" works
      // and "--out --all" names a folder "--all". A repeated option overwrites the earlier value.
      if (std::optional<std::string> error = ApplyValueOption(arg, argv[++i], options)) return error;
      // The common options are not noted, since they fit every command and the table does not list
      // them.
      if (arg != "--answer" && arg != "--config") commandOptions.push_back(arg);
    } else if (arg.size() > 2 && arg.rfind("--", 0) == 0) {
      // Arguments with a single dash, other than -h, and a bare "--" are not caught here and count
      // as the command or a positional argument.
      return "unknown option " + arg;
    } else if (options.command.empty()) {
      options.command = arg;
    } else {
      options.positional.push_back(arg);
    }
  }
  // Help and version need no command, but a mistake found during the walk is still returned first.
  if (options.help || options.version) return std::nullopt;
  if (options.command.empty()) return "no command given";
  for (const char* command : {"export-graphics", "export-archive"}) {
    if (options.command == command && !options.outDir) return options.command + " needs --out DIR";
  }
  auto shape = Commands().find(options.command);
  if (shape == Commands().end()) return "unknown command " + options.command;
  const std::vector<size_t>& counts = shape->second.positional;
  if (std::find(counts.begin(), counts.end(), options.positional.size()) == counts.end()) {
    std::string allowed;
    // For {3, 1} this builds "3" and then "3 or 1", in the order of the table.
    for (size_t n : counts) allowed += (allowed.empty() ? "" : " or ") + std::to_string(n);
    return options.command + " takes " + allowed + " argument(s)";
  }
  for (const std::string& option : commandOptions) {
    const std::vector<std::string>& allowed = shape->second.options;
    if (std::find(allowed.begin(), allowed.end(), option) == allowed.end()) {
      return options.command + " has no option " + option;
    }
  }
  return std::nullopt;
}

}  // namespace zentrova::cli
