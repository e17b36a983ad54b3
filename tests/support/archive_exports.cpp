/*
 * Passes ForEachExport a callback that notes path, bitmap size and transparency in call order; the
 * pixels are not kept.
 */
#include "support/archive_exports.hpp"

namespace zentrova::testing {

std::vector<Exported> ExportList(TSlordaxGraphicsReader& reader) {
  std::vector<Exported> list;
  reader.ForEachExport("out", [&](const BitmapPtr& bm, const std::string& path, bool transparent) {
    list.push_back({path, bm->fWidth, bm->fHeight, transparent});
  });
  return list;
}

}  // namespace zentrova::testing
