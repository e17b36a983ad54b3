/*
 * Validates, decodes, encodes and edits UTF-8 held in a std::string, keeping no state between
 * calls. Validation and decoding both walk the text through CharacterLength, which takes the
 * length from the lead byte and then checks the bytes after it. On a length of zero validation
 * stops, while decoding moves on one byte. Removal and tab expansion look only at continuation
 * bytes, so they also work on text that is not well formed.
 */
#include "platform/utf8.hpp"

#include <algorithm>

namespace zentrova {

namespace {

// Bytes following a lead byte, or -1 when c cannot start a character.
int ContinuationCount(unsigned char c) {
  if (c < 0x80) return 0;
  if ((c & 0xE0) == 0xC0) return 1;
  if ((c & 0xF0) == 0xE0) return 2;
  if ((c & 0xF8) == 0xF0) return 3;
  return -1;
}

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Length of the well-formed character at i, 0 when there is none.
size_t CharacterLength(const std::string& text, size_t i) {
  int extra = ContinuationCount(static_cast<unsigned char>(text[i]));
  if (extra < 0) return 0;
  // Must come before the loop below, which would otherwise index past the end of the text.
  if (i + static_cast<size_t>(extra) >= text.size() && extra > 0) return 0;  // cut short
  for (int k = 1; k <= extra; ++k) {
    if (!IsContinuation(text[i + k])) return 0;
  }
  return static_cast<size_t>(extra) + 1;
}

}  // namespace

bool IsValidUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    size_t length = CharacterLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::vector<int32_t> DecodeUtf8(const std::string& text) {
  std::vector<int32_t> codePoints;
  for (size_t i = 0; i < text.size();) {
    size_t length = CharacterLength(text, i);
    if (length == 0) {
      // Advancing a single byte lets a good character right after the bad byte still be decoded.
      ++i;
      continue;
    }
    auto lead = static_cast<unsigned char>(text[i]);
    // The mask drops the length marker: 0x1F, 0x0F or 0x07 for two, three or four bytes. E2 82 AC
    // starts as 2, then becomes 0x82 and finally 0x20AC.
    int32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    codePoints.push_back(c);
    i += length;
  }
  return codePoints;
}

void AppendUtf8(std::string& text, int32_t c) {
  if (c < 0 || c > 0x10FFFF) return;
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void RemoveLastCharacter(std::string& text) {
  while (!text.empty() && IsContinuation(text.back())) text.pop_back();
  // What is left at the end is the lead byte or an ASCII character; text made only of continuation
  // bytes is already empty.
  if (!text.empty()) text.pop_back();
}

std::string ExpandTabs(const std::string& text, int32_t tabWidth) {
  tabWidth = std::max(tabWidth, 1);
  std::string out;
  int32_t column = 0;
  for (char c : text) {
    if (c == '\t') {
      // With a width of 8, column 3 gets 5 blanks and column 8 gets a full 8.
      int32_t blanks = tabWidth - column % tabWidth;
      out.append(static_cast<size_t>(blanks), ' ');
      column += blanks;
      continue;
    }
    out += c;
    if (c == '\n') {
      column = 0;
    } else if (!IsContinuation(c)) {
      ++column;
    }
  }
  return out;
}

}  // namespace zentrova
