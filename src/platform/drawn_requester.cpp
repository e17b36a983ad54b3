/*
 * Lets the user pick a path from a folder listing or type one, and returns it, or an empty string
 * on cancel. Run repeats draw or sleep, poll and HandleInput until a result appears. Entering a
 * folder rebuilds fEntries and resets the selection, while a typed fName takes precedence over the
 * selected entry when Enter reaches Accept. TPlainDrawing brackets the whole run: it saves the
 * window's state and picture on construction and puts them back on destruction.
 */
#include "platform/drawn_requester.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "base/file_system.hpp"
#include "platform/file_filter.hpp"
#include "platform/utf8.hpp"

namespace zentrova {

namespace {

namespace fs = std::filesystem;

constexpr uint32_t IDLE_SLEEP_MS = 16;
constexpr int32_t MARGIN = 8;

// One row of the list: name builds the path or marks a special row, label is what the user sees.
struct TEntry {
  std::string name;  // "." is the current folder itself, ".." its parent
  bool folder;
  std::string label;
};

class TDrawnRequester {
 public:
  TDrawnRequester(IGraphics& graphics, IInput& input, IClock& clock, const TRequesterQuery& query)
      : fGraphics(graphics),
        fInput(input),
        fClock(clock),
        fQuery(query),
        fFilters(ParseFileFilter(query.filter)) {}

  std::string Run();

 private:
  void Start();
  void EnterFolder(const std::string& folder);
  // The result when the action chooses something.
  std::optional<std::string> Accept();
  std::optional<std::string> HandleInput();
  void MoveSelection(int32_t delta);
  void Draw();
  // The group of the filter shown now; Tab goes on to the next one.
  std::vector<TFileFilter> ShownFilter() const {
    // The index only grows, so the remainder brings it back: with 3 groups, index 4 shows group 1.
    // The result is empty without filters, which lets all files through.
    if (fFilters.empty()) return {};
    return {fFilters[fFilterIndex % fFilters.size()]};
  }
  int32_t RowHeight() { return std::max(fGraphics.TextHeight("Ag") + 2, 16); }
  // Six rows are kept back: four above the list for title, folder, filter and name, the rest for
  // the help line and spacing. A height of 480 with rows of 18 gives (480 - 108) / 18 = 20
  // entries.
  int32_t VisibleRows() { return std::max(1, (fGraphics.Height() - 6 * RowHeight()) / RowHeight()); }

  IGraphics& fGraphics;
  IInput& fInput;
  IClock& fClock;
  TRequesterQuery fQuery;
  std::vector<TFileFilter> fFilters;
  // Kept across folders, so the chosen group stays in force while browsing.
  size_t fFilterIndex = 0;
  std::string fFolder;
  std::vector<TEntry> fEntries;
  int32_t fSelected = 0;
  // Index of the entry in the top row; Draw moves it just far enough to show fSelected.
  int32_t fFirst = 0;
  std::string fName;
  bool fDirty = true;
};

// Falls back to the current directory when the initial path is empty or its directory does not
// exist; in the latter case the file name is dropped too.
void TDrawnRequester::Start() {
  const std::string& initial = fQuery.initialPath;
  std::string folder = CurrentDirectory();
  std::string name;
  if (!initial.empty() && GetFileKind(initial) == FileKind::Folder) {
    folder = initial;
  } else if (!initial.empty()) {
    std::string directory = DirectoryPart(initial);
    if (directory.empty() || GetFileKind(directory) == FileKind::Folder) {
      if (!directory.empty()) folder = directory;
      name = FilePart(initial);
    }
  }
  // Must precede the search, since it fills fEntries and resets fSelected.
  EnterFolder(folder);
  auto match =
      std::find_if(fEntries.begin(), fEntries.end(), [&](const TEntry& e) { return e.name == name; });
  // A listed name is selected rather than typed, leaving fName empty so that Enter takes the
  // entry. For Save, a name not in the list becomes the typed text, ready to accept or edit.
  if (!name.empty() && match != fEntries.end()) {
    fSelected = static_cast<int32_t>(match - fEntries.begin());
  } else if (fQuery.kind == RequesterKind::Save) {
    fName = name;
  }
}

void TDrawnRequester::EnterFolder(const std::string& folder) {
  fFolder = AbsolutePath(folder);
  fEntries.clear();
  if (fQuery.kind == RequesterKind::Folder) fEntries.push_back({".", true, "[ choose this folder ]"});
  if (fFolder != "/") fEntries.push_back({"..", true, "../"});
  // Collected apart so that files follow the folders; within each group the order is that of
  // ListDirectory.
  std::vector<TEntry> files;
  for (const std::string& name : ListDirectory(fFolder)) {
    if (name.empty() || name[0] == '.') continue;  // hidden files
    FileKind kind = GetFileKind(JoinPath(fFolder, name));
    if (kind == FileKind::Folder) {
      fEntries.push_back({name, true, name + "/"});
    } else if (kind == FileKind::File && fQuery.kind != RequesterKind::Folder &&
               MatchesFileFilter(name, ShownFilter())) {
      files.push_back({name, false, name});
    }
  }
  fEntries.insert(fEntries.end(), files.begin(), files.end());
  fSelected = 0;
  fFirst = 0;
  fDirty = true;
}

// An empty result keeps the requester open, either because a folder was entered or because the
// choice does not suit the kind.
std::optional<std::string> TDrawnRequester::Accept() {
  if (!fName.empty()) {
    // A typed path starting with "/" stands by itself; anything else is taken relative to the
    // folder shown.
    std::string target = fName[0] == '/' ? fName : JoinPath(fFolder, fName);
    FileKind kind = GetFileKind(target);
    if (kind == FileKind::Folder) {
      fName.clear();
      EnterFolder(target);
      return std::nullopt;
    }
    // Save accepts a target that does not exist yet, Open needs an existing file. In a folder
    // request, a typed name that is no folder does nothing.
    if (fQuery.kind == RequesterKind::Save ||
        (fQuery.kind == RequesterKind::Open && kind == FileKind::File)) {
      return target;
    }
    return std::nullopt;
  }
  if (fEntries.empty()) return std::nullopt;
  // This reference points into fEntries, which EnterFolder clears, so it must not be used after
  // either call below.
  const TEntry& entry = fEntries[static_cast<size_t>(fSelected)];
  if (entry.name == ".") return fFolder;
  if (entry.name == "..") {
    EnterFolder(fs::path(fFolder).parent_path().string());
  } else if (entry.folder) {
    EnterFolder(JoinPath(fFolder, entry.name));
  } else {
    return JoinPath(fFolder, entry.name);
  }
  return std::nullopt;
}

void TDrawnRequester::MoveSelection(int32_t delta) {
  // An empty list would give clamp an upper bound of -1, below its lower bound, which is
  // undefined.
  if (fEntries.empty()) return;
  fSelected = std::clamp(fSelected + delta, 0, static_cast<int32_t>(fEntries.size()) - 1);
  fDirty = true;
}

std::optional<std::string> TDrawnRequester::HandleInput() {
  // Takes all waiting characters before the keys, so text typed just ahead of Enter is in the name
  // when Accept reads it. Control characters are left out.
  for (int32_t c = fInput.GetChar(); c != 0; c = fInput.GetChar()) {
    if (c >= 32 && c != 127) {
      AppendUtf8(fName, c);
      fDirty = true;
    }
  }
  if (fInput.KeyHit(vk::BACK)) {
    if (!fName.empty()) {
      RemoveLastCharacter(fName);
      fDirty = true;
    } else if (fFolder != "/") {
      EnterFolder(fs::path(fFolder).parent_path().string());
    }
  }
  if (fInput.KeyHit(vk::TAB) && fFilters.size() > 1) {
    ++fFilterIndex;
    // Lists the same folder again under the next group, which also puts the selection back at the
    // top.
    EnterFolder(fFolder);
  }
  int32_t page = VisibleRows();
  if (fInput.KeyHit(vk::UP)) MoveSelection(-1);
  if (fInput.KeyHit(vk::DOWN)) MoveSelection(1);
  if (fInput.KeyHit(vk::PRIOR)) MoveSelection(-page);
  if (fInput.KeyHit(vk::NEXT)) MoveSelection(page);
  // A step as long as the list always overshoots and is clamped: of 10 entries with 3 selected,
  // Home goes from -7 to 0 and End from 13 to 9.
  if (fInput.KeyHit(vk::HOME)) MoveSelection(-static_cast<int32_t>(fEntries.size()));
  if (fInput.KeyHit(vk::END)) MoveSelection(static_cast<int32_t>(fEntries.size()));
  if (fInput.KeyHit(vk::RETURN)) {
    if (std::optional<std::string> chosen = Accept()) return chosen;
  }
  // An empty string ends Run as a cancel, whereas nullopt keeps it going.
  if (fInput.KeyHit(vk::ESCAPE) || fInput.CloseRequested()) return std::string();
  return std::nullopt;
}

void TDrawnRequester::Draw() {
  int32_t row = RowHeight();
  int32_t visible = VisibleRows();
  // Scrolls by the least amount: with 20 rows visible from 0, selecting entry 25 sets fFirst to 6,
  // so 6 to 25 show.
  if (fSelected < fFirst) fFirst = fSelected;
  if (fSelected >= fFirst + visible) fFirst = fSelected - visible + 1;

  fGraphics.Clear();
  fGraphics.SetColor(255, 255, 255);
  fGraphics.DrawText(fQuery.title, MARGIN, 0);
  fGraphics.SetColor(170, 170, 170);
  fGraphics.DrawText("Folder: " + fFolder, MARGIN, static_cast<float>(row));
  if (!fFilters.empty()) {
    std::string types = "Showing: " + ShownFilter()[0].description;
    if (fFilters.size() > 1)
      types += "   (Tab: " + fFilters[(fFilterIndex + 1) % fFilters.size()].description + ")";
    fGraphics.DrawText(types, MARGIN, static_cast<float>(2 * row));
  }
  fGraphics.SetColor(255, 255, 255);
  fGraphics.DrawText("Name: " + fName + "_", MARGIN, static_cast<float>(3 * row));
  for (int32_t i = 0; i < visible && fFirst + i < static_cast<int32_t>(fEntries.size()); ++i) {
    bool selected = fFirst + i == fSelected;
    if (selected) {
      fGraphics.SetColor(170, 170, 255);
    } else {
      fGraphics.SetColor(255, 255, 255);
    }
    fGraphics.DrawText(fEntries[static_cast<size_t>(fFirst + i)].label, 2 * MARGIN,
                       static_cast<float>((4 + i) * row));
  }
  fGraphics.SetColor(170, 170, 170);
  fGraphics.DrawText(std::string("Enter: open/choose   Backspace: up   ") +
                         (fFilters.size() > 1 ? "Tab: type   " : "") + "Esc: cancel",
                     MARGIN, static_cast<float>(fGraphics.Height() - row));
  fGraphics.Present();
  fDirty = false;
}

std::string TDrawnRequester::Run() {
  // Lives until Run returns, so the window is restored on each way out.
  TPlainDrawing plain(fGraphics);
  fInput.FlushKeys();  // the key that opened the requester
  Start();
  std::optional<std::string> result;
  while (!result) {
    if (fDirty) {
      Draw();
    } else {
      fClock.Sleep(IDLE_SLEEP_MS);
    }
    fInput.Poll();
    result = HandleInput();
  }
  return *result;
}

}  // namespace

// The frame is fetched before the borrower draws over it. Drawing colour and image filtering carry
// over unchanged; the rest is set to plain values.
TPlainDrawing::TPlainDrawing(IGraphics& graphics)
    : fGraphics(graphics), fSaved(graphics.State()), fBehind(graphics.KeptFrame()) {
  TDrawState plain = fSaved;
  plain.clearRed = plain.clearGreen = plain.clearBlue = 0;
  plain.originX = plain.originY = 0;
  plain.scaleX = plain.scaleY = 1;
  plain.viewportX = plain.viewportY = 0;
  plain.viewportWidth = fGraphics.Width();
  plain.viewportHeight = fGraphics.Height();
  fGraphics.SetState(plain);
}

TPlainDrawing::~TPlainDrawing() {
  fGraphics.SetState(fSaved);
  // Without a kept frame only the state goes back, and the window's owner has to redraw.
  if (!fBehind) return;
  fGraphics.DrawCanvas(*fBehind);
  fGraphics.Present();
}

std::string RunDrawnRequester(IGraphics& graphics, IInput& input, IClock& clock,
                              const TRequesterQuery& query) {
  if (graphics.Width() <= 0) return "";
  return TDrawnRequester(graphics, input, clock, query).Run();
}

}  // namespace zentrova
