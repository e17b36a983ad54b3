/*
 * Supplies the defaults that archive readers inherit: tile, sprite, masked palette and export-all
 * requests throw until a derived class overrides them, while palette copying, file lookup and PNG
 * writing work as they stand. An export that goes through SaveExport has its outcome passed on by
 * TellExported.
 */
#include "graphics/graphics_reader.hpp"

#include "base/export_result.hpp"
#include "base/log.hpp"
#include "image/png.hpp"
#include "streams/file_redirect.hpp"
#include "streams/file_stream.hpp"

namespace zentrova {

void TellExported(const TFileExported& told, const std::string& path, bool written,
                  const std::string& reason) {
  // Logging comes before the callback, which may throw to end the export and would otherwise leave
  // the failure unlogged.
  if (!written) LogLine("ERROR: " + UnwrittenText(path, reason));
  if (told) told(path, written, reason);
}

int TGraphicsReader::SetPalette(const std::vector<uint32_t>& colours) {
  // A new table is made instead of overwriting the old one, so holders of the former pointer keep
  // their colours.
  palette = std::make_shared<std::vector<uint32_t>>(colours);
  return 0;
}

ColorTable TGraphicsReader::GetMaskedPalette(const std::vector<uint32_t>&) {
  NotImplemented("GetMaskedPalette");
}

StreamPtr TGraphicsReader::GetFile(const std::string& name) {
  if (const TFileRedirectHook& hook = FileRedirectHook()) {
    if (StreamPtr stream = hook(name)) return stream;
  }
  return TFileStream::Open(name, OpenMode::Read);
}

BitmapPtr TGraphicsReader::GetTileBM() {
  NotImplemented("GetTileBM");
}

BitmapPtr TGraphicsReader::GetSpriteBM(uint16_t) {
  NotImplemented("GetSpriteBM");
}

int TGraphicsReader::ExportAll(const std::string&) {
  NotImplemented("ExportAll");
}

void TGraphicsReader::NotImplemented(const std::string& operation) const {
  throw NotImplementedError(ClassName() + " doesn't implement " + operation + "!");
}

void TGraphicsReader::SaveExport(const BitmapPtr& image, const std::string& path, bool transparent) {
  std::string reason;
  const bool written = SavePNG(image, path, transparent, &reason);
  TellExported(OnFileExported, path, written, reason);
}

}  // namespace zentrova
