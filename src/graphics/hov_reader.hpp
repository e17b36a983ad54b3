// The .HOV game's graphics: a chunked EGA archive whose offset table and dictionary sit together in
// one container file, and whose "sprites" are ordinary pictures shrunk to 16 rows.
#pragma once

#include <memory>
#include <string>

#include "graphics/chunk_archive.hpp"

namespace zentrova {

class THovGraphicsReader : public TEGAGraphReader {
 public:
  static constexpr int32_t SPRITE_HEIGHT = 16;
  static constexpr uint8_t TRANSPARENT_COLOUR = 5;

  // Picture index scaled to 16 rows, colour 5 transparent; null for a missing or empty picture.
  BitmapPtr GetSpriteBM(uint16_t index) override;

 protected:
  std::string ClassName() const override { return "THovGraphicsReader"; }
};

// Sets up the reader from the container (end E of the offset table, dictionary D, table start S,
// then the dictionary and the 4-byte offsets) and the graphics file, and runs Init. False (logged,
// the reader left without its archive) when a file does not open or the container is damaged; the
// user's refusal to go on with broken offsets comes out as TUserAbort.
bool SetUpHovReader(THovGraphicsReader& reader, const std::string& headPath, const std::string& graphPath);
// The same on open streams (the container is read from its start); name is the container's in the log.
bool SetUpHovReader(THovGraphicsReader& reader, const StreamPtr& container, const StreamPtr& graph,
                    const std::string& name);

}  // namespace zentrova
