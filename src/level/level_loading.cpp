/*
 * Tells whether a level file is stored plain or RLEW compressed by reading its header both ways
 * and comparing the size each header asks for with the bytes at hand. The resulting verdict then
 * selects a log text and the way to read the file, and the user is asked only where the sizes
 * leave doubt.
 */
#include "level/level_loading.hpp"

#include <optional>

#include "codecs/rle_stream.hpp"
#include "level/vorticon_map.hpp"
#include "streams/stream_open.hpp"

namespace zentrova {

namespace {

// A header read through the given stream, kept only when it is valid.
std::optional<TVorticonMapHeader> ReadValidHeader(TStream& stream) {
  TVorticonMapHeader header;
  try {
    header.ReadHeaderData(stream);
  } catch (const StreamReadError&) {
    // Too few bytes count as no header, so the other reading can still decide; other exceptions
    // pass through.
    return std::nullopt;
  }
  if (!header.IsValid()) return std::nullopt;
  return header;
}

// Weighs the two readings; an empty header means that reading failed. When both headers are valid,
// one wins only if its plane size alone is okay and its size matches exactly.
LevelCompression Decide(const std::optional<TVorticonMapHeader>& plain, int64_t fileSize,
                        const std::optional<TVorticonMapHeader>& rlew, int64_t decodedSize) {
  if (plain && rlew) {
    if (plain->PlaneSizeOkay() && rlew->PlaneSizeOkay()) return LevelCompression::Undecided;
    if (plain->PlaneSizeOkay()) {
      return plain->MinSize() == fileSize ? LevelCompression::Plain : LevelCompression::Undecided;
    }
    if (rlew->PlaneSizeOkay()) {
      return rlew->MinSize() == decodedSize ? LevelCompression::Rlew : LevelCompression::Undecided;
    }
    return LevelCompression::Undecided;
  }
  if (plain) {
    // A plain file must match to the byte, while a surplus is accepted for RLEW below.
    return plain->PlaneSizeOkay() && plain->MinSize() == fileSize ? LevelCompression::Plain
                                                                  : LevelCompression::MaybePlain;
  }
  if (rlew) {
    if (!rlew->PlaneSizeOkay()) return LevelCompression::MaybeRlew;
    int64_t delta = decodedSize - rlew->MinSize();
    if (delta == 0) return LevelCompression::Rlew;
    if (delta > 0) return LevelCompression::RlewWithExtraData;
    // Up to four bytes per column may be missing: at width 20, 80 bytes short is still
    // RlewIncomplete, 81 is MaybeRlew.
    return -delta <= 4 * static_cast<int64_t>(rlew->Width) ? LevelCompression::RlewIncomplete
                                                           : LevelCompression::MaybeRlew;
  }
  return LevelCompression::Invalid;
}

}  // namespace

const char* CompressionLogText(LevelCompression verdict) {
  switch (verdict) {
    case LevelCompression::Plain:
      return "uncompressed.";
    case LevelCompression::Rlew:
      return "RLEW compressed.";
    case LevelCompression::RlewWithExtraData:
      return "RLEW compressed (with extra data at the end).";
    case LevelCompression::RlewIncomplete:
      return "RLEW compressed (buggy, incomplete data).";
    case LevelCompression::MaybePlain:
      return "maybe uncompressed?";
    case LevelCompression::MaybeRlew:
      return "maybe RLEW compressed?";
    case LevelCompression::Undecided:
      return "uncertain";
    case LevelCompression::Invalid:
      return "INVALID!";
  }
  // Reached only by a value outside the enumerators.
  return "uncertain";
}

LevelCompression DetectLevelCompression(const StreamPtr& file) {
  if (!file) return LevelCompression::Undecided;
  int64_t size = file->Size();
  if (size < 4) return LevelCompression::Invalid;

  std::optional<TVorticonMapHeader> plain;
  if (size >= TVorticonMapHeader::HEADERSIZE) {
    StreamPtr view = OpenStream(file);
    plain = ReadValidHeader(*view);
    view->Close();
  }

  // The decoder has to start at the first byte, wherever the plain attempt left the file.
  file->Seek(0);
  std::optional<TVorticonMapHeader> rlew;
  int64_t decodedSize = 0;
  if (auto decoder = OpenRLEWStream(file, TVorticonMapHeader::RLEW_FLAG)) {
    decodedSize = decoder->Size();
    // decodedSize may stay set without a header; Decide uses it only together with rlew.
    if (decodedSize >= TVorticonMapHeader::HEADERSIZE) rlew = ReadValidHeader(*decoder);
    decoder->Close();
  }
  // Hands the file back rewound, ready to be read from its start.
  file->Seek(0);
  return Decide(plain, size, rlew, decodedSize);
}

// True means read as RLEW, false as plain, and empty means do not load. Clear verdicts, Invalid
// included, are settled without a question.
std::optional<bool> ChooseLevelReading(IUserChannel& user, LevelCompression verdict,
                                       const std::string& name) {
  switch (verdict) {
    case LevelCompression::Plain:
      return false;
    case LevelCompression::Rlew:
    case LevelCompression::RlewWithExtraData:
    case LevelCompression::RlewIncomplete:
      return true;
    case LevelCompression::Invalid:
      return std::nullopt;
    default:
      break;
  }
  // Stays empty when the user declines or cancels, which differs from false.
  std::optional<bool> compressed;
  if (verdict == LevelCompression::MaybePlain) {
    if (user.AskYesNo("The file " + name +
                          " does not appear to be a valid uncompressed level file.\nDo you want to try to "
                          "open it anyway?",
                      false)) {
      compressed = false;
    }
  } else if (verdict == LevelCompression::MaybeRlew) {
    if (user.AskYesNo("The file " + name +
                          " does not appear to be a valid RLEW-compressed level file.\nDo you want to try "
                          "to open it anyway?",
                      false)) {
      compressed = true;
    }
  } else {
    Answer answer = user.AskYesNoCancel(
        "ERROR: Could not detect compression type for the following file:\n\n" + name +
        "\n\nDo you want to open the file as RLEW compressed?\n\nYES will assume the file is RLEW "
        "compressed\nNO will "
        "assume the file is uncompressed\nCANCEL will not try to load this file");
    if (answer == Answer::Yes) compressed = true;
    if (answer == Answer::No) compressed = false;
  }
  return compressed;
}

}  // namespace zentrova
