// The interface every graphics archive reader implements: a palette, the tileset as one bitmap,
// sprites by number, and export of everything. Game files are opened through the redirection hook.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/export_names.hpp"
#include "image/bitmap.hpp"
#include "streams/stream.hpp"

namespace zentrova {

// A reader asked for an operation its class does not provide: a programming error.
class NotImplementedError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Told about every file an export writes: whether it could be written and, when not, why. It may end
// the export by throwing; the reader leaves nothing half-written behind it.
using TFileExported = std::function<void(const std::string& path, bool written, const std::string& reason)>;

// Logs a file that could not be written, with the reason, and tells told (when set).
void TellExported(const TFileExported& told, const std::string& path, bool written,
                  const std::string& reason);

class TGraphicsReader {
 public:
  TGraphicsReader() : palette(std::make_shared<std::vector<uint32_t>>()) {}
  virtual ~TGraphicsReader() = default;

  // Keeps a copy, so later changes to the caller's table do not reach the reader.
  virtual int SetPalette(const std::vector<uint32_t>& colours);
  virtual ColorTable GetMaskedPalette(const std::vector<uint32_t>& colours);
  // The redirection hook first (when set and it finds the file), else name as a plain path; null
  // when neither opens.
  virtual StreamPtr GetFile(const std::string& name);
  virtual BitmapPtr GetTileBM();
  virtual BitmapPtr GetSpriteBM(uint16_t index);
  virtual int ExportAll(const std::string& dir);

  ColorTable palette;
  // How ExportAll names its files.
  ExportNames Names = ExportNames::Classic;
  // Told about every file ExportAll writes.
  TFileExported OnFileExported;

 protected:
  // Raises NotImplementedError naming the class and the operation.
  [[noreturn]] void NotImplemented(const std::string& operation) const;
  // Writes one export as an indexed PNG, logs a file that could not be written and tells OnFileExported.
  void SaveExport(const BitmapPtr& image, const std::string& path, bool transparent);
  virtual std::string ClassName() const { return "TGraphicsReader"; }
};

}  // namespace zentrova
