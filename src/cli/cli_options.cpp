/*
 * Turns the command line into a TCliOptions and builds the usage texts. A table pairs each option
 * name with a function that checks the value and stores it. ParseCommandLine walks the arguments
 * once, applies the options through that table, takes the first other word as the subcommand and
 * the rest as positional arguments, and only then checks the whole against the subcommand's row.
 * An empty UsageError means success; otherwise it holds the message for the user.
 */
#include "cli/cli_options.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "app/layer_list.hpp"
#include "cli/key_names.hpp"
#include "cli/subcommands.hpp"
#include "level/level_export.hpp"

namespace zentrova::cli {

namespace {

constexpr std::string_view COMMON_USAGE =
    "common options:\n"
    "  --answer yes|no|cancel   answers every question asked while loading\n"
    "  --config FILE            the configuration file, read alone (default: the Zentrova.ini installed,\n"
    "                           then in $XDG_CONFIG_HOME/zentrova, then in the working folder, each\n"
    "                           laid over the ones before it)\n"
    "  --help, --version        (after a subcommand: its usage alone)\n";

std::optional<Answer> ParseAnswer(const std::string& text) {
  if (text == "yes") return Answer::Yes;
  if (text == "no") return Answer::No;
  if (text == "cancel") return Answer::Cancel;
  return std::nullopt;
}

// The whole text has to be a number that fits: "12px", "+5", " 5" and 3000000000 give none, while
// "-5" is accepted, so callers that need a positive number check for it themselves.
std::optional<int32_t> ParseInt(const std::string& text) {
  int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "640x480" or "3,4"
std::optional<std::pair<int32_t, int32_t>> ParsePair(const std::string& text, char separator) {
  // Splits at the first separator. In "1x2x3" the second part is "2x3", which ParseInt refuses, so
  // extra parts give none rather than being dropped.
  size_t split = text.find(separator);
  if (split == std::string::npos) return std::nullopt;
  auto first = ParseInt(text.substr(0, split));
  auto second = ParseInt(text.substr(split + 1));
  if (!first || !second) return std::nullopt;
  return std::make_pair(*first, *second);
}

// Empty items are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty item.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1) {
    items.push_back(text.substr(start, comma - start));
  }
  // After a trailing comma start equals the length of the text, which substr still allows; the
  // last item is then empty.
  items.push_back(text.substr(start));
  return items;
}

// A switch: the field it turns on.
template <bool TCliOptions::*field>
UsageError TurnOn(const std::string&, TCliOptions& options) {
  // The field is a template argument, so each switch becomes a plain function with the signature
  // the table needs. The value is unused, as a switch takes none.
  options.*field = true;
  return std::nullopt;
}

// The field itself holds the result of the parse, so a refused value leaves it empty, and an
// option given twice keeps the later value.
UsageError SetAnswer(const std::string& value, TCliOptions& options) {
  options.answer = ParseAnswer(value);
  if (!options.answer) return "--answer needs yes, no or cancel, not \"" + value + "\"";
  return std::nullopt;
}

// A file or folder name, which must not be empty.
UsageError SetName(const std::string& value, std::optional<std::string>& field, const char* error) {
  if (value.empty()) return error;
  field = value;
  return std::nullopt;
}

// CreateArchiveReader treats an unknown kind as EGA, so a wrong or upper-case one has to be
// stopped here.
UsageError SetKind(const std::string& value, TCliOptions& options) {
  if (value != "ega" && value != "cga" && value != "vga") {
    return "--kind needs ega, cga or vga, not \"" + value + "\"";
  }
  options.kind = value;
  return std::nullopt;
}

UsageError SetEncoding(const std::string& value, TCliOptions& options) {
  options.encoding = ParseLayerEncoding(value);
  if (!options.encoding)
    return "--encoding needs csv, base64, base64-zlib or base64-gzip, not \"" + value + "\"";
  return std::nullopt;
}

UsageError SetCompression(const std::string& value, TCliOptions& options) {
  if (value != "rlew" && value != "none") return "--compression needs rlew or none, not \"" + value + "\"";
  // Only two values get past the check above, so anything but "rlew" is "none".
  options.compression = value == "rlew" ? LevelFileForm::Rlew : LevelFileForm::Plain;
  return std::nullopt;
}

UsageError SetSize(const std::string& value, TCliOptions& options) {
  options.size = ParsePair(value, 'x');
  // ParsePair lets zero and negative numbers through, so "0x480" is refused here.
  if (!options.size || options.size->first < 1 || options.size->second < 1)
    return "--size needs WIDTHxHEIGHT";
  return std::nullopt;
}

UsageError SetZoom(const std::string& value, TCliOptions& options) {
  char* end = nullptr;
  double zoom = std::strtod(value.c_str(), &end);
  // strtod stops at the first character it cannot use, so "2x" is caught by the character left at
  // end, and an empty text by end not having moved. The lower bound is written as a negated
  // comparison because strtod also reads "nan", for which each comparison is false; "inf" fails
  // the upper bound.
  if (end == value.c_str() || *end != '\0' || !(zoom >= 0.0625) || zoom > 64) {
    return "--zoom needs a number from 0.0625 to 64";
  }
  options.zoom = zoom;
  return std::nullopt;
}

UsageError SetScale(const std::string& value, TCliOptions& options) {
  options.scale = ParseInt(value);
  if (!options.scale || *options.scale < 1 || *options.scale > MAX_EXPORT_SCALE) {
    return "--scale needs a whole number from 1 to " + std::to_string(MAX_EXPORT_SCALE);
  }
  return std::nullopt;
}

UsageError SetLayers(const std::string& value, TCliOptions& options) {
  std::string problem;
  // ParseLayerList gives its reason in problem, which becomes part of the message.
  options.layers = ParseLayerList(value, problem);
  if (!options.layers) return "--layers: " + problem;
  return std::nullopt;
}

// --tile and --value share this function; option is the name that the message starts with.
UsageError SetRange(const std::string& value, std::optional<TValueRange>& field, const std::string& option) {
  field = ParseValueRange(value);
  if (!field)
    return option + " needs a value or a range from 0 to 65535 (143, $8F, 0x20-0x2F), not \"" + value + "\"";
  return std::nullopt;
}

UsageError SetData(const std::string& value, TCliOptions& options) {
  if (value == "json") {
    options.data = LevelDataFormat::Json;
  } else if (value == "csv") {
    options.data = LevelDataFormat::Csv;
  } else {
    return "--data needs json or csv, not \"" + value + "\"";
  }
  return std::nullopt;
}

UsageError SetNames(const std::string& value, TCliOptions& options) {
  options.names = ParseExportNames(value);
  if (!options.names) return "--names needs plain or classic, not \"" + value + "\"";
  return std::nullopt;
}

// Only splits the list and never fails; the key names are not checked at this point.
UsageError SetKeys(const std::string& value, TCliOptions& options) {
  options.keys = SplitList(value);
  return std::nullopt;
}

// Unlike a size, a position may be zero or negative: "-3,4" is accepted.
UsageError SetPosition(const std::string& value, std::optional<std::pair<int32_t, int32_t>>& field,
                       const char* error) {
  field = ParsePair(value, ',');
  if (!field) return error;
  return std::nullopt;
}

// The positional arguments fit one of the subcommand's forms, and every option given beyond the
// common ones is one of its own.
UsageError CheckArguments(const TSubcommand& command, const TCliOptions& options,
                          const std::vector<std::string>& commandOptions) {
  const std::string name(command.name);
  // A form fits by its number of arguments alone; what the arguments hold is not looked at.
  auto takes = [&](const std::vector<std::string_view>& form) {
    return form.size() == options.positional.size();
  };
  if (std::none_of(command.forms.begin(), command.forms.end(), takes)) {
    // Lists the counts the forms allow: forms of one and three arguments give "takes 1 or 3
    // argument(s)".
    std::string allowed;
    for (const auto& form : command.forms)
      allowed += (allowed.empty() ? "" : " or ") + std::to_string(form.size());
    return name + " takes " + allowed + " argument(s)";
  }
  // commandOptions holds just the options marked Listed, so the common ones pass with any
  // subcommand.
  for (const std::string& option : commandOptions) {
    if (std::find(command.options.begin(), command.options.end(), option) == command.options.end()) {
      return name + " has no option " + option;
    }
  }
  return std::nullopt;
}

// What the subcommand cannot run without is there: --out (or --in-place where that may stand for
// it, but not both) and the options its row needs.
UsageError CheckNeededOptions(const TSubcommand& command, const TCliOptions& options,
                              const std::vector<std::string>& commandOptions) {
  // Has to be tested on its own, since the next check is satisfied by --out and would let both
  // through.
  if (command.orInPlace && options.outDir && options.inPlace) {
    return options.command + " takes --out DIR or --in-place, not both";
  }
  if (command.needsOut && !options.outDir && !(command.orInPlace && options.inPlace)) {
    return options.command + " needs --out DIR" + (command.orInPlace ? " or --in-place" : "");
  }
  // The names are looked up as typed among the Listed options. A common option is not recorded
  // there, so a row that needed one would always be refused.
  for (std::string_view needed : command.needs) {
    if (std::find(commandOptions.begin(), commandOptions.end(), needed) == commandOptions.end()) {
      return options.command + " needs " + std::string(needed);
    }
  }
  return std::nullopt;
}

}  // namespace

// The one list of options that the parser knows. It is built on the first call and not changed
// afterwards, so the pointers FindCliOption returns into it stay valid. A new option needs a row
// here and, when marked Listed, its name in the row of each subcommand that takes it; otherwise
// CheckArguments refuses it.
const std::vector<TCliOption>& CliOptions() {
  using O = TCliOptions;
  static const std::vector<TCliOption> options{
      {"--help", OptionValue::None, TakenBy::Every, TurnOn<&O::help>},
      {"-h", OptionValue::None, TakenBy::Every, TurnOn<&O::help>},
      {"--version", OptionValue::None, TakenBy::Every, TurnOn<&O::version>},
      {"--answer", OptionValue::Required, TakenBy::Every, SetAnswer},
      {"--config", OptionValue::Required, TakenBy::Every,
       [](const std::string& v, O& o) { return SetName(v, o.config, "--config needs a file"); }},
      {"--all", OptionValue::None, TakenBy::Listed, TurnOn<&O::all>},
      {"--combined", OptionValue::None, TakenBy::Listed, TurnOn<&O::combined>},
      {"--no-borders", OptionValue::None, TakenBy::Listed, TurnOn<&O::noBorders>},
      {"--out", OptionValue::Required, TakenBy::Listed,
       [](const std::string& v, O& o) { return SetName(v, o.outDir, "--out needs a folder"); }},
      {"--names", OptionValue::Required, TakenBy::Listed, SetNames},
      {"--scale", OptionValue::Required, TakenBy::Listed, SetScale},
      {"--layers", OptionValue::Required, TakenBy::Listed, SetLayers},
      {"--data", OptionValue::Required, TakenBy::Listed, SetData},
      {"--json", OptionValue::None, TakenBy::Listed, TurnOn<&O::json>},
      {"--csv", OptionValue::None, TakenBy::Listed, TurnOn<&O::csv>},
      {"--tile", OptionValue::Required, TakenBy::Listed,
       [](const std::string& v, O& o) { return SetRange(v, o.tile, "--tile"); }},
      {"--value", OptionValue::Required, TakenBy::Listed,
       [](const std::string& v, O& o) { return SetRange(v, o.value, "--value"); }},
      {"--kind", OptionValue::Required, TakenBy::Listed, SetKind},
      {"--gfxinfo", OptionValue::Required, TakenBy::Listed,
       [](const std::string& v, O& o) { return SetName(v, o.gfxinfo, "--gfxinfo needs a file"); }},
      {"--save-gfxinfo", OptionValue::Required, TakenBy::Listed,
       [](const std::string& v, O& o) { return SetName(v, o.saveGfxinfo, "--save-gfxinfo needs a file"); }},
      {"--from", OptionValue::Required, TakenBy::Listed,
       [](const std::string& v, O& o) { return SetName(v, o.fromDir, "--from needs a folder"); }},
      {"--in-place", OptionValue::None, TakenBy::Listed, TurnOn<&O::inPlace>},
      {"--nearest", OptionValue::None, TakenBy::Listed, TurnOn<&O::nearest>},
      {"--force", OptionValue::None, TakenBy::Listed, TurnOn<&O::force>},
      {"--new-dictionary", OptionValue::None, TakenBy::Listed, TurnOn<&O::newDictionary>},
      {"--size", OptionValue::Required, TakenBy::Listed, SetSize},
      {"--zoom", OptionValue::Required, TakenBy::Listed, SetZoom},
      {"--scroll", OptionValue::Required, TakenBy::Listed,
       [](const std::string& v, O& o) { return SetPosition(v, o.scroll, "--scroll needs X,Y"); }},
      {"--mouse", OptionValue::Required, TakenBy::Listed,
       [](const std::string& v, O& o) { return SetPosition(v, o.mouse, "--mouse needs X,Y"); }},
      {"--keys", OptionValue::Required, TakenBy::Listed, SetKeys},
      {"--encoding", OptionValue::Required, TakenBy::Listed, SetEncoding},
      {"--compression", OptionValue::Required, TakenBy::Listed, SetCompression},
  };
  return options;
}

// Names must match exactly. "--out=DIR" is therefore not found, and ParseCommandLine reports it as
// an unknown option.
const TCliOption* FindCliOption(std::string_view name) {
  const std::vector<TCliOption>& all = CliOptions();
  auto found = std::find_if(all.begin(), all.end(), [&](const TCliOption& o) { return o.name == name; });
  return found == all.end() ? nullptr : &*found;
}

std::string UsageText() {
  std::string text = "Usage:\n";
  for (const TSubcommand& command : Subcommands()) text += command.usage;
  return text + KeyNamesUsage() + std::string(COMMON_USAGE);
}

// The key names are added only for a subcommand that takes --keys; the full usage text always
// includes them.
std::string UsageText(const TSubcommand& command) {
  const bool takesKeys =
      std::find(command.options.begin(), command.options.end(), "--keys") != command.options.end();
  return "Usage:\n" + std::string(command.usage) + (takesKeys ? KeyNamesUsage() : "") +
         std::string(COMMON_USAGE);
}

// Fills options as it goes, so after an error they may be partly set and should not be used.
UsageError ParseCommandLine(int argc, char** argv, TCliOptions& options) {
  std::vector<std::string> commandOptions;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (const TCliOption* option = FindCliOption(arg)) {
      std::string value;
      if (option->value == OptionValue::Required) {
        if (i + 1 >= argc) return arg + " needs a value";
        // The next argument is taken whatever it looks like, so a value may start with a dash, as
        // in --scroll -3,4. Moving i on keeps it from being read again as an argument.
        value = argv[++i];
      }
      if (UsageError error = option->apply(value, options)) return error;
      if (option->takenBy == TakenBy::Listed) commandOptions.push_back(arg);
    } else if (arg.size() > 2 && arg.rfind("--", 0) == 0) {
      // Only longer words starting with "--" are refused; "-x", "-" and a bare "--" go on as a
      // command or positional argument.
      return "unknown option " + arg;
    } else if (options.command.empty()) {
      options.command = arg;
    } else {
      options.positional.push_back(arg);
    }
  }
  // Help and version need no subcommand, so the checks below are skipped. Errors met in the loop
  // still come first: "--help --bogus" reports the unknown option.
  if (options.help || options.version) return std::nullopt;
  if (options.command.empty()) return "no command given";
  const TSubcommand* command = FindSubcommand(options.command);
  if (!command) return "unknown command " + options.command;
  // Comes before the argument count is checked, so a command lacking both --out and an argument is
  // told about --out.
  if (UsageError missing = CheckNeededOptions(*command, options, commandOptions)) return missing;
  if (options.layers && !options.combined) return "--layers draws the combined picture: it needs --combined";
  if (options.data && (options.combined || options.noBorders || options.scale || options.layers))
    return "--data writes the level's data, no pictures: it takes no --combined, --no-borders, --scale or "
           "--layers";
  // Equal answers mean that both or neither were given, and either way the search has no single
  // thing to look for.
  if (command->name == "find" && options.tile.has_value() == options.value.has_value())
    return "find needs either --tile N[-M] or --value V[-W]";
  // Left to the end so that the more precise messages above win: --layers without --combined is
  // explained as such even for a subcommand that has no --layers.
  return CheckArguments(*command, options, commandOptions);
}

}  // namespace zentrova::cli
