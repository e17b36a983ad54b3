// UTF-8, the encoding of names the system hands over (typed text, paths); text from game files is
// 8-bit and usually is not valid UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zentrova {

bool IsValidUtf8(const std::string& text);
// Code points of the text; a malformed byte is skipped.
std::vector<int32_t> DecodeUtf8(const std::string& text);
void AppendUtf8(std::string& text, int32_t codePoint);
// Removes the last character (all of its bytes).
void RemoveLastCharacter(std::string& text);
// Each tab becomes the blanks up to the next column that is a multiple of tabWidth, for drawing
// aligned columns. Columns count characters: the bytes of a UTF-8 sequence count once.
std::string ExpandTabs(const std::string& text, int32_t tabWidth);

}  // namespace zentrova
