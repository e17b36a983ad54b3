// export-archive: a graphics archive of the family read without a level. The number of positional
// arguments tells the archive's form.
#include <iostream>

#include "cli/commands.hpp"

namespace zentrova::cli {

int RunExportArchive(const TCliOptions& options) {
  if (options.positional.size() == 1) return ExportPicsArchive(options);
  std::cerr << "zentrova-cli: export-archive HEAD DICT GRAPH (a chunked archive) is not available in this "
               "build; give one PICS file\n\n"
            << UsageText();
  return EXIT_USAGE;
}

}  // namespace zentrova::cli
