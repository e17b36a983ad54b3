// The built-in palettes and the masked palettes that go with images carrying their mask as the
// highest index bit (for 16 colours: index 16 + colour, with index 16 invisible).
#pragma once

#include <cstdint>
#include <vector>

#include "image/bitmap.hpp"

namespace zentrova {

// Each call returns a new table.
ColorTable EGAPalette();
ColorTable CGAPalette();
ColorTable GreyPalette();
// The Rover game's colours, used when its folder has no palette.png.
ColorTable RoverPalette();

// n x 2^maskBits entries (the count truncated to 8 bits): the palette made opaque, then for each
// further mask value the palette halfway towards mix, fully transparent.
ColorTable MixMaskedPalette(const std::vector<uint32_t>& palette, uint32_t mix, uint8_t maskBits);

// 32 entries for 16-colour data: the first 16 colours (missing ones 0), then a transparent 16 and
// half-transparent twins of 1 to 15 (top alpha bit and lowest colour bits inverted).
ColorTable EGAMaskedPalette(const std::vector<uint32_t>& palette);
// 16 entries: the first 4 colours mixed towards white with 2 mask bits.
ColorTable CGAMaskedPalette(const std::vector<uint32_t>& palette);
// The first 256 colours (missing ones 0) with entry 255 fully transparent.
ColorTable VGAMaskedPalette(const std::vector<uint32_t>& palette);

}  // namespace zentrova
