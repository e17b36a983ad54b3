// What a latch-family reader's export would write, collected without writing any file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/latch_archive.hpp"

namespace zentrova::testing {

struct Exported {
  std::string path;
  int32_t width, height;
  bool transparent;
};

// The images of reader.ForEachExport into the folder "out", in order.
std::vector<Exported> ExportList(TSlordaxGraphicsReader& reader);

}  // namespace zentrova::testing
