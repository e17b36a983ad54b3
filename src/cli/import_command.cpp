// import-graphics: edited PNG files back into the latch and sprite archives of the game of a level,
// loaded as every subcommand loads it, written to another folder or over the game's own files.
#include <filesystem>
#include <iostream>
#include <typeinfo>

#include "base/file_system.hpp"
#include "cli/commands.hpp"
#include "cli/headless_run.hpp"
#include "graphics/image_import.hpp"
#include "graphics/latch_archive_import.hpp"

namespace zentrova::cli {

namespace {

constexpr const char* ARCHIVE_FILES[] = {"EGAHEAD", "EGALATCH", "EGASPRIT"};

// The archive of the games whose graphics are latch and sprite files of their own head layout;
// null for the others (their readers build on it but keep files of other kinds).
TSlordaxGraphicsReader* LatchArchive(TGraphicsReader* reader) {
  if (!reader) return nullptr;
  const std::type_info& type = typeid(*reader);
  if (type != typeid(TSlordaxGraphicsReader) && type != typeid(TVorticonGraphicsReader)) return nullptr;
  return static_cast<TSlordaxGraphicsReader*>(reader);
}

bool SameFolder(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec);
}

// The game's own files can be replaced only where they are files of its folder that it reads as
// such (not redirected by the configuration, nor taken from the working folder or the executable).
std::optional<std::string> RefusedInPlace(const TViewerState& state) {
  for (const char* name : ARCHIVE_FILES) {
    const std::string file = name + state.GameExt;
    if (state.Config.KeyExists("ALIAS", file)) {
      return file + " is redirected in " + state.ConfigFile + ", so the game's own file is not the one read";
    }
    if (GetFileKind(state.GameDir + file) != FileKind::File) return file + " is no file of " + state.GameDir;
  }
  return std::nullopt;
}

// Where the files go: the game's folder with --in-place, else --out, created when it is not there
// (created reports whether this run made it, so that a failed run can take it away again).
std::optional<std::string> TargetFolder(const TCliOptions& options, const TViewerState& state, bool& created,
                                        std::string& refusal) {
  if (options.inPlace) {
    if (std::optional<std::string> refused = RefusedInPlace(state)) {
      refusal = "Couldn't import in place: " + *refused + ".";
      return std::nullopt;
    }
    return state.GameDir;
  }
  const std::string& folder = *options.outDir;
  created = GetFileKind(folder) == FileKind::None;
  if (!CreateFolder(folder)) {
    refusal = "Couldn't create the folder " + folder;
    return std::nullopt;
  }
  if (SameFolder(folder, state.GameDir)) {
    refusal = "Couldn't import into " + folder +
              ": it is the game's own folder (--in-place replaces the game's "
              "files and keeps them as NAME.bak)";
    return std::nullopt;
  }
  return folder + "/";
}

void ReportOnTheSide(const TLatchImportResult& result) {
  for (const std::string& path : result.ignored) {
    std::cerr << "zentrova-cli: left out " << path << ": it names none of the game's graphics\n";
  }
  if (result.nearestPixels > 0) {
    std::cerr << "zentrova-cli: " << result.nearestPixels
              << " pixels changed to the nearest colour of the game's palette\n";
  }
}

TBackup BackupOf(const TCliOptions& options) {
  if (!options.inPlace) return TBackup::None;
  return options.force ? TBackup::Overwrite : TBackup::Keep;
}

int Import(const TCliOptions& options, TSlordaxGraphicsReader& archive, const TViewerState& state,
           const std::string& folder) {
  try {
    TLatchImportResult result = ImportLatchGraphics(archive, *options.fromDir, folder, state.GameExt,
                                                    options.nearest, BackupOf(options));
    ReportOnTheSide(result);
    const std::string shown =
        options.inPlace ? state.GameDir.substr(0, state.GameDir.size() - 1) : *options.outDir;
    std::cout << result.replaced << " images replaced, " << ExportSummary(result.written.size(), shown)
              << "\n";
    return EXIT_DONE;
  } catch (const ImageImportError& e) {
    const bool colours = e.Kind() == ImageImportError::TKind::Colours;
    return Fail(std::string("Couldn't import: ") + e.what() +
                (colours ? " (--nearest maps them to the nearest ones)" : ""));
  } catch (const LatchArchiveError& e) {
    return Fail(std::string("Couldn't import: ") + e.what());
  } catch (const FileWriteError& e) {
    const bool oldBackup = options.inPlace && GetFileKind(BackupName(e.Path())) != FileKind::None;
    return Fail(e.what() + std::string(oldBackup ? " (--force replaces the old backups)" : ""));
  }
}

}  // namespace

int RunImportGraphics(const TCliOptions& options) {
  if (options.force && !options.inPlace) {
    std::cerr << "zentrova-cli: --force goes with --in-place (it lets the backups replace old ones)\n\n"
              << UsageText();
    return EXIT_USAGE;
  }
  THeadlessRun run(options);
  if (std::optional<int> status = run.StartWithoutView(options.positional[0])) return *status;
  const TViewerState& state = run.State();
  TSlordaxGraphicsReader* archive = LatchArchive(state.GameReader.get());
  if (!archive) {
    return Fail(
        "Couldn't import: import-graphics writes the latch and sprite archives of the .CK1, .CK2, .CK3 "
        "and .SLO games, and this game keeps its graphics otherwise.");
  }
  if (archive->Stored.Head.empty()) {
    return Fail("Couldn't import: the game's EGAHEAD" + state.GameExt + " could not be read.");
  }
  bool created = false;
  std::string refusal;
  const std::optional<std::string> folder = TargetFolder(options, state, created, refusal);
  int status = folder ? Import(options, *archive, state, *folder) : Fail(refusal);
  // A failed import leaves nothing behind, not even the folder it made.
  std::error_code ignored;
  if (status != EXIT_DONE && created) std::filesystem::remove(*options.outDir, ignored);
  return status;
}

}  // namespace zentrova::cli
