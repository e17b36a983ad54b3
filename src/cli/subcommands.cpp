#include "cli/subcommands.hpp"

#include <algorithm>

#include "cli/commands.hpp"

namespace zentrova::cli {

const std::vector<TSubcommand>& Subcommands() {
  static const std::vector<TSubcommand> subcommands{
      {.name = "info", .forms = {{"LEVEL"}}, .usage = "  zentrova-cli info LEVEL\n", .run = RunInfo},
      {.name = "export-level",
       .forms = {{"LEVEL"}},
       .options = {"--all", "--combined", "--no-borders", "--out"},
       .usage = "  zentrova-cli export-level LEVEL [--all] [--combined] [--no-borders] [--out DIR]\n",
       .run = RunExportLevel},
      {.name = "export-graphics",
       .forms = {{"LEVEL"}},
       .options = {"--out"},
       .needsOut = true,
       .usage = "  zentrova-cli export-graphics LEVEL --out DIR\n",
       .run = RunExportGraphics},
      {.name = "save-tileset",
       .forms = {{"LEVEL", "OUT.png"}},
       .usage = "  zentrova-cli save-tileset LEVEL OUT.png\n",
       .run = RunSaveTileset},
      {.name = "render",
       .forms = {{"LEVEL", "OUT.png"}},
       .options = {"--size", "--zoom", "--scroll", "--mouse", "--keys"},
       .usage =
           "  zentrova-cli render LEVEL OUT.png [--size WxH] [--zoom Z] [--scroll X,Y] [--mouse X,Y] [--keys "
           "K,K,...]\n",
       .run = RunRender},
      // A chunked archive's three files, or one PICS file.
      {.name = "export-archive",
       .forms = {{"HEAD", "DICT", "GRAPH"}, {"PICSFILE"}},
       .options = {"--out", "--kind", "--gfxinfo", "--save-gfxinfo"},
       .needsOut = true,
       .usage =
           "  zentrova-cli export-archive HEAD DICT GRAPH --out DIR [--kind ega|cga|vga] [--gfxinfo FILE]\n"
           "                             [--save-gfxinfo FILE]\n"
           "      every graphic of a chunked archive (offset table, dictionary of 1020 or 1024\n"
           "      bytes, graphics file) and log.txt into DIR; the layout from --gfxinfo, else\n"
           "      detected; --kind defaults from the head file's name (EGAHEAD...);\n"
           "      --save-gfxinfo writes the layout used, for the next run\n",
       .run = RunExportArchive},
      {.name = "export-tiled",
       .forms = {{"LEVEL"}},
       .options = {"--all", "--out", "--encoding"},
       .needsOut = true,
       .usage = "  zentrova-cli export-tiled LEVEL [--all] --out DIR [--encoding "
                "csv|base64|base64-zlib|base64-gzip]\n"
                "      the level (or every level) as a Tiled map LEVELnn.tmx with the tilesets of the\n"
                "      game's tiles, of its info values and of its sprites; layers as CSV by default\n",
       .run = RunExportTiled},
      {.name = "import-tiled",
       .forms = {{"MAP"}},
       .options = {"--out", "--compression"},
       .needsOut = true,
       .usage = "  zentrova-cli import-tiled MAP --out LEVELFILE [--compression rlew|none]\n"
                "      the level of a map that export-tiled wrote and Tiled saved again (.tmx, .tmj or\n"
                "      .json), compressed as its source unless --compression says; the file replaced\n"
                "      stays as LEVELFILE.bak\n",
       .run = RunImportTiled},
  };
  return subcommands;
}

const TSubcommand* FindSubcommand(std::string_view name) {
  const std::vector<TSubcommand>& all = Subcommands();
  auto found = std::find_if(all.begin(), all.end(), [&](const TSubcommand& s) { return s.name == name; });
  return found == all.end() ? nullptr : &*found;
}

}  // namespace zentrova::cli
