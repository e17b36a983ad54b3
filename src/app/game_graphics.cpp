#include "app/game_graphics.hpp"

#include "app/game_files.hpp"
#include "app/level_sprite_images.hpp"
#include "app/level_tileset.hpp"
#include "app/view_zoom.hpp"
#include "base/file_system.hpp"
#include "base/log.hpp"
#include "base/text_helpers.hpp"
#include "graphics/hov_reader.hpp"
#include "graphics/latch_archive.hpp"
#include "graphics/palettes.hpp"
#include "graphics/pics_archive.hpp"
#include "graphics/plane_archive.hpp"
#include "image/bitmap_loader.hpp"
#include "level/level_sprites.hpp"
#include "resources/resources.hpp"
#include "tiles/extended_tilesets.hpp"

namespace zentrova {

namespace {

constexpr size_t PALETTE_COLOURS = 16;

// True when palette.png gave the palette.
bool LoadGamePalette(TViewerState& state) {
  std::string path = state.GameDir + "palette.png";
  LogText("Trying to load game palette from " + FilePart(path) + " ... ");
  if (BitmapPtr picture = LoadAnyBitmap(path)) {
    LogLine("OK");
    auto palette = std::make_shared<std::vector<uint32_t>>(PALETTE_COLOURS, 0);
    const std::vector<uint32_t>& table = *picture->fColorTable;
    std::copy_n(table.begin(), std::min(table.size(), PALETTE_COLOURS), palette->begin());
    state.GamePalette = palette;
    LogLine("");
    return true;
  }
  LogLine("ERROR");
  LogLine("");
  return false;
}

// The reader of the kinds whose tiles come from GetTileBM once ReadAll has run; none for the others.
std::shared_ptr<TSlordaxGraphicsReader> CreateTileReader(const std::string& kind) {
  if (kind == ".SLO") return std::make_shared<TSlordaxGraphicsReader>();
  if (kind == ".CK1" || kind == ".CK2" || kind == ".CK3") return std::make_shared<TVorticonGraphicsReader>();
  if (kind == ".NIN") return std::make_shared<TNinjaGraphicsReader>();
  return nullptr;
}

// The Rover game: its own palette unless palette.png gave one, and 32 x 32 tiles.
void LoadRoverGraphics(TViewerState& state, bool paletteLoaded) {
  auto reader = std::make_shared<TRoverGraphicsReader>();
  state.GameReader = reader;
  if (!paletteLoaded) state.GamePalette = RoverPalette();
  reader->SetPalette(*state.GamePalette);
  reader->ReadAll(state.GameDir, state.GameExt);
  if (BitmapPtr tiles = reader->GetTile32BM()) {
    state.TileSize = 32;
    InstallTiles(state, tiles);
    SetZoom(state, state.ZoomFactor);
  }
}

bool IsVorticonsKind(const std::string& kind) {
  return kind == ".CK1" || kind == ".CK2" || kind == ".CK3";
}

// The .HOV game's tiles: its reader holds no 16x16 tiles, so eight solid blocks in colours 8 to 15
// stand in; then the reader of its other graphics, set up from the container "EGAHEAD" and the
// graphics file "EGAGRAPH", both opened without redirection. A damaged container, or the user's
// refusal to go on with broken offsets, leaves the placeholder tiles without a reader.
void LoadHovGraphics(TViewerState& state) {
  InstallTiles(state, MakePlaceholderTiles(state));
  SetZoom(state, state.ZoomFactor);
  auto reader = std::make_shared<THovGraphicsReader>();
  reader->SetPalette(*state.GamePalette);
  try {
    if (SetUpHovReader(*reader, ResolvePathCase(state.GameDir + "EGAHEAD" + state.GameExt),
                       ResolvePathCase(state.GameDir + "EGAGRAPH" + state.GameExt))) {
      state.GameReader = reader;
    }
  } catch (const TUserAbort& abort) {
    LogLine(abort.what());
  }
}

// The game's own TILEINFO file: one 12-byte record per tile, so the file's size decides how many
// records are read when it does not match the tiles.
std::shared_ptr<TVorticonTileAttributes> ReadGameTileAttributes(TViewerState& state) {
  try {
    StreamPtr stream = OpenGameFile(state, state.GameDir + "TILEINFO" + state.GameExt);
    if (!stream) return nullptr;
    int64_t count = state.TileCount;
    int64_t size = stream->Size();
    if (size != 12 * count) count = size / 12;
    auto attributes = TVorticonTileAttributes::ReadAttributes(stream, static_cast<uint16_t>(count));
    stream->Close();
    if (attributes) attributes->GenerateAnims();
    return attributes;
  } catch (...) {
    return nullptr;
  }
}

void LoadTileAttributes(TViewerState& state) {
  state.ExtendedTilesets = std::make_shared<TEnhancedVorticonTilesetManager>();
  if (state.ExtendedTilesets->LoadHeader(state.GameDir, state.GameExt, "TILEHEAD")) {
    LogLine("Using \"Trelmax\" (V2) tilesets.");
    state.ExtendedTilesets->SetPalette(*state.GamePalette);
    SelectLevelTileset(state);
  } else {
    LogLine("No valid \"Trelmax\" (V2) tilesets present.");
    state.ExtendedTilesets = nullptr;
    LogText("Trying to load tile attributes ... ");
    if (auto attributes = ReadGameTileAttributes(state)) {
      LogLine("OK");
      state.TileAttributes = attributes;
    } else {
      LogLine("ERROR");
    }
  }
  LogLine("");
}

void LoadTileReaderGraphics(TViewerState& state, const std::shared_ptr<TSlordaxGraphicsReader>& reader,
                            const std::string& kind) {
  state.GameReader = reader;
  reader->SetPalette(*state.GamePalette);
  reader->ReadAll(state.GameDir, state.GameExt);
  InstallTiles(state, reader->GetTileBM());
  if (IsVorticonsKind(kind)) LoadTileAttributes(state);
}

// Dave 2: its PICS archive when that loads, else the plane archive when its tile file is there.
void LoadDave2Graphics(TViewerState& state) {
  auto pics = std::make_shared<TEGAPics>();
  pics->SetPalette(*state.GamePalette);
  if (pics->LoadPicsFile(pics->GetFile(state.GameDir + "EGAPICS" + state.GameExt))) {
    state.GameReader = pics;
    InstallTiles(state, pics->GetTileBM());
  } else if (GetFileKind(state.GameDir + "EGATILES.DD2") == FileKind::File) {
    // This name is fixed, whatever the extension.
    LoadTileReaderGraphics(state, std::make_shared<TDave2GraphicsReader>(), ".DD2");
  }
}

// A level copied away from its game shows every cell as a number: say which files were looked for
// where, and which of them are not there.
void TellMissingGraphics(TViewerState& state, const TGameFileLookups& lookups) {
  const std::string missing = lookups.Missing().empty() ? "none (they hold no tiles this program can read)"
                                                        : ListText(lookups.Missing());
  const std::string folder = NearestExistingFolder(state.GameDir);
  LogLine("  Looked for in " + folder + ": " + ListText(lookups.Asked()) + "; not found: " + missing);
  state.Dialogs->MessageBox(
      "No tile graphics were loaded, so the level is shown as numbers.\n\nLooked for in " + folder + ":\n" +
          ListText(lookups.Asked()) + "\nNot found: " + missing,
      true);
  FlushAllKeys(state);
}

}  // namespace

BitmapPtr MakePlaceholderTiles(const TViewerState& state) {
  const int32_t size = state.TileSize;
  BitmapPtr tiles = CreateBitmap(size, 8 * size, state.GamePalette, 0);
  for (int32_t i = 0; i < 8; ++i) {
    std::fill_n(tiles->fPixels.begin() + static_cast<std::ptrdiff_t>(i) * size * size, size * size,
                static_cast<uint8_t>(8 + i));
  }
  return tiles;
}

void InstallTiles(TViewerState& state, const BitmapPtr& tiles) {
  state.TileBitmap = tiles;
  if (!tiles) return;
  state.TileCount = tiles->fHeight / state.TileSize;
  state.TileImage = nullptr;
  if (state.Graphics && state.TileCount > 0) {
    state.TileImage =
        state.Graphics->CreateImage(*tiles, false, state.TileSize, state.TileSize, state.TileCount);
  }
}

void LoadHexDigits(TViewerState& state) {
  RegisterIncbinProtocol();
  RegisterImageLoaders();
  state.HexDigitBitmap = LoadAnyBitmap("incbin::hexdigits.png");
  if (!state.HexDigitBitmap || !state.Graphics) return;
  PixmapPtr pixmap = state.HexDigitBitmap->ToPixmap(true);
  state.HexDigitImage = state.Graphics->CreateImage(*pixmap, 8, 8, 16);
}

void LoadGameGraphics(TViewerState& state) {
  RegisterImageLoaders();
  bool paletteLoaded = LoadGamePalette(state);
  LoadHexDigits(state);
  LogLine("Trying to load tile graphics ...");
  std::string kind = UpperCase(Trim(state.Config.GetString("ALIAS", state.GameExt, state.GameExt)));
  TGameFileLookups lookups;  // a kind that no reader reads asks for none
  if (auto reader = CreateTileReader(kind)) {
    LoadTileReaderGraphics(state, reader, kind);
  } else if (kind == ".DD2") {
    LoadDave2Graphics(state);
  } else if (kind == ".ROV") {
    LoadRoverGraphics(state, paletteLoaded);
  } else if (kind == ".HOV") {
    LoadHovGraphics(state);
  } else {
    state.Dialogs->MessageBox(
        "Unsupported game extension: \"" + state.GameExt +
            "\"\n\nIf you are trying to view modded levels for a\nsupported game, please add an "
            "ALIAS for it.\n\nSee [ALIAS] in README.md or man zentrova for details.",
        true);
  }
  if (state.TileImage) {
    LogLine("Tile graphics loaded. " + std::to_string(state.TileCount) + " tiles total");
  } else {
    LogLine("ERROR: No tile graphics loaded!");
    if (!lookups.Asked().empty()) TellMissingGraphics(state, lookups);
  }
  if (state.TileBitmap && state.HexDigitBitmap) {
    const std::vector<uint32_t>& table = *state.TileBitmap->fColorTable;
    state.HexDigitBitmap->ApplyPalette(std::make_shared<std::vector<uint32_t>>(
        table.begin(), table.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(table.size(), 17))));
  }
  if (state.GameReader) {
    LogLine("Trying to load sprite graphics ...");
    LoadLevelSprites(state);
    LogLine("Sprite graphics loading done.");
  }
}

void ReloadGameGraphics(TViewerState& state) {
  LogLine("Reloading the game's graphics ...");
  const TViewerState fresh;
  state.GameReader = nullptr;
  state.GamePalette = fresh.GamePalette;
  state.TileSize = fresh.TileSize;
  state.TileCount = fresh.TileCount;
  state.TileBitmap = nullptr;
  state.TileImage = nullptr;
  state.TileAttributes = nullptr;
  state.ExtendedTilesets = nullptr;
  state.SelectedTileset = nullptr;
  state.TilesetImages.clear();
  state.LoadedSpriteSection.clear();
  state.LevelSpriteBitmaps.clear();
  state.LevelSpriteImages.clear();
  state.LinkList.reset();  // which values are links depends on which have sprites
  LoadGameGraphics(state);
  SetZoom(state, state.ZoomFactor);
  state.RedrawNeeded = true;
}

}  // namespace zentrova
