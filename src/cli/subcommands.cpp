/*
 * Holds the command table of the tool and the lookup by name over it. Subcommands builds the rows
 * once, and FindSubcommand scans them and hands out a pointer into that same table. A row ties
 * what a command line may contain to the function that runs it: main finds the row by the parsed
 * command name, prints its usage when help is asked for, and otherwise calls its run pointer with
 * the options. What a row demands has to be checked before that call, since a handler such as
 * RunImportTiled uses positional[0] and *outDir without testing them.
 */
#include "cli/subcommands.hpp"

#include <algorithm>

#include "cli/commands.hpp"

namespace zentrova::cli {

// Fields left out of a row take the defaults of TSubcommand: save-tileset has no options of its
// own, and export-level lists --out without needsOut, so its row leaves that option optional. The
// initializers must follow the order in which the struct declares its fields, or the table does
// not compile. Handlers read their arguments by index, so the order within a form matters: render
// takes LEVEL as positional[0] and OUT.png as positional[1]. The two forms of export-archive
// differ in length, three names against one. A new row must set run, because main calls it
// directly.
const std::vector<TSubcommand>& Subcommands() {
  static const std::vector<TSubcommand> subcommands{
      {.name = "info",
       .forms = {{"LEVEL"}},
       .options = {"--json"},
       .usage = "  zentrova-cli info LEVEL [--json]\n"
                "      --json: the level's data as one JSON document (planes, header words, objects,\n"
                "      links; the schema is in the README)\n",
       .run = RunInfo},
      {.name = "export-level",
       .forms = {{"LEVEL"}},
       .options = {"--all", "--combined", "--no-borders", "--out", "--scale", "--layers", "--data",
                   "--names"},
       .usage =
           "  zentrova-cli export-level LEVEL [--all] [--combined] [--no-borders] [--out DIR] [--scale N]\n"
           "                           [--layers LIST] [--data json|csv] [--names plain|classic]\n"
           "      --scale: every pixel enlarged N x N (1 to 8); --layers (with --combined): the\n"
           "      picture as the view draws these layers, from tiles, sprites, numbers, edges,\n"
           "      behaviours, links, grid, highlight=N (a tile); --data: the level's data instead\n"
           "      of pictures, LEVELnn.EXT.json or CSV tables of its header, planes, objects, links;\n"
           "      --names plain (here and for the graphics exports): file names without blanks,\n"
           "      numbers zero-padded to one width, lower-case extensions\n",
       .run = RunExportLevel},
      {.name = "export-graphics",
       .forms = {{"LEVEL"}},
       .options = {"--out", "--names"},
       .needsOut = true,
       .usage = "  zentrova-cli export-graphics LEVEL --out DIR [--names plain|classic]\n",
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
       .options = {"--out", "--kind", "--gfxinfo", "--save-gfxinfo", "--names"},
       .needsOut = true,
       .usage =
           "  zentrova-cli export-archive HEAD DICT GRAPH --out DIR [--kind ega|cga|vga] [--gfxinfo FILE]\n"
           "                             [--save-gfxinfo FILE] [--names plain|classic]\n"
           "      every graphic of a chunked archive (offset table, dictionary of 1020 or 1024\n"
           "      bytes, graphics file) and log.txt into DIR; the layout from --gfxinfo, else\n"
           "      detected; --kind defaults from the head file's name (EGAHEAD...);\n"
           "      --save-gfxinfo writes the layout used, for the next run\n"
           "  zentrova-cli export-archive PICSFILE --out DIR [--kind ega|cga|vga]\n"
           "      every picture of a PICS archive (font, tiles, pictures, sprites) and log.txt into\n"
           "      DIR; --kind defaults from the file's name (EGAPICS...)\n",
       .run = RunExportArchive},
      {.name = "find",
       .forms = {{"LEVEL"}},
       .options = {"--tile", "--value", "--all"},
       .usage = "  zentrova-cli find LEVEL (--tile N[-M] | --value V[-W]) [--all]\n"
                "      a line per cell where the tile (plane 0) or info value (plane 1) is used: level\n"
                "      file, x, y, plane, value in hex and decimal; --all: every level of the game;\n"
                "      exit status 1 when there is none\n",
       .run = RunFind},
      {.name = "stats",
       .forms = {{"LEVEL"}},
       .options = {"--all", "--csv"},
       .usage = "  zentrova-cli stats LEVEL [--all] [--csv]\n"
                "      how many cells use each tile and info value and in which levels, and the tiles\n"
                "      of the game used nowhere; --csv: one row per value, unused tiles with 0 cells\n",
       .run = RunStats},
      {.name = "import-graphics",
       .forms = {{"LEVEL"}},
       .options = {"--from", "--out", "--in-place", "--nearest", "--force"},
       .needsOut = true,
       .orInPlace = true,
       .needs = {"--from"},
       .usage =
           "  zentrova-cli import-graphics LEVEL --from DIR (--out DIR2 | --in-place) [--nearest] [--force]\n"
           "      the PNG files of export-graphics in DIR (FONT, TILES, PICnnnn_NAME, SPRnnnn_NAME;\n"
           "      those left out keep the game's image) back into the game's EGAHEAD, EGALATCH and\n"
           "      EGASPRIT (.CK1-.CK3, .SLO): written to DIR2, or over the game's own files with\n"
           "      --in-place, which keeps each as NAME.bak (--force: even over an old NAME.bak);\n"
           "      --nearest maps colours the game does not have to the nearest ones\n",
       .run = RunImportGraphics},
      {.name = "import-archive",
       .forms = {{"HEAD", "DICT", "GRAPH"}},
       .options = {"--from", "--out", "--kind", "--gfxinfo", "--nearest", "--new-dictionary"},
       .needsOut = true,
       .needs = {"--from"},
       .usage = "  zentrova-cli import-archive HEAD DICT GRAPH --from DIR --out DIR2 [--kind ega|cga|vga]\n"
                "                             [--gfxinfo FILE] [--nearest] [--new-dictionary]\n"
                "      the files of export-archive in DIR (pictures, sprites, tiles, fonts; FONT n.BIN,\n"
                "      CHUNK n.BIN) back into the chunked archive, its three files written to DIR2 under\n"
                "      their own names; --new-dictionary codes it all with a new dictionary when the\n"
                "      archive's cannot code the new data\n",
       .run = RunImportArchive},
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
  // The table is a function-local static, built on the first call and shared by later ones, so the
  // reference stays good after the return. Its string views point at literals, which last as long
  // as the program.
  return subcommands;
}

// A plain scan from the first row, so if two rows had the same name the earlier one would win. The
// caller does not own the row and must not delete it. Null matters to main when help is asked for:
// it then prints the general usage instead of one command's. On the way to run, main relies on the
// parser having accepted the name and uses the pointer as it is.
const TSubcommand* FindSubcommand(std::string_view name) {
  // Bound by reference on purpose: a copy of the vector would die with this function, and the
  // pointer returned below would dangle.
  const std::vector<TSubcommand>& all = Subcommands();
  // The comparison is exact and case-sensitive, unlike that of key names: "info" finds its row,
  // while "Info", "inf" and an empty name find none.
  auto found = std::find_if(all.begin(), all.end(), [&](const TSubcommand& s) { return s.name == name; });
  // The end iterator must be ruled out before it is dereferenced. &*found turns the iterator into
  // the address of the row inside the static table, which stays valid because the constant vector
  // never grows or moves its rows.
  return found == all.end() ? nullptr : &*found;
}

}  // namespace zentrova::cli
