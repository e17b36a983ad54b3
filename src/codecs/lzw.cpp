#include "codecs/lzw.hpp"

#include <algorithm>
#include <limits>

#include "streams/endian_stream.hpp"

namespace zentrova {

namespace {

constexpr uint32_t CLEAR_CODE = 256;
constexpr uint32_t END_CODE = 257;
constexpr uint32_t FIRST_FREE_CODE = 258;
constexpr size_t IN_BLOCK = 4096;
constexpr size_t OUT_BLOCK = 16384;

// Prime lengths above 2^bits; only the entries below 2^bits are ever used.
int32_t TableSizeFor(int32_t bits) {
  switch (bits) {
    case 12:
      return 5021;
    case 13:
      return 9029;
    case 14:
      return 18041;
    default:
      return 0;
  }
}

}  // namespace

bool TKeenVorticonsLZW::FillInput() {
  if (fInNext < fInBlock.size()) return true;
  if (fInLeft <= 0 || !in) return false;
  fInBlock.resize(static_cast<size_t>(std::min<int64_t>(fInLeft, IN_BLOCK)));
  int64_t got = in->Read(fInBlock.data(), static_cast<int64_t>(fInBlock.size()));
  if (got <= 0) {
    fInLeft = 0;
    fInBlock.clear();
    return false;
  }
  fInBlock.resize(static_cast<size_t>(got));
  fInLeft -= got;
  fInNext = 0;
  return true;
}

uint32_t TKeenVorticonsLZW::ReadCode() {
  while (bitsavail <= 24 && FillInput()) {
    bitbuffer |= static_cast<uint32_t>(fInBlock[fInNext++]) << (24 - bitsavail);
    bitsavail += 8;
  }
  if (bitsavail < codelen) throw LZWError("unexpected end of input data");
  uint32_t code = bitbuffer >> (32 - codelen);
  bitbuffer <<= codelen;
  bitsavail -= codelen;
  return code;
}

void TKeenVorticonsLZW::Push(uint8_t value) {
  PushByte(value);
}

void TKeenVorticonsLZW::WriteStack() {
  if (stackptr <= 0) return;
  int64_t budget = std::min<int64_t>(outputbudget, std::numeric_limits<int32_t>::max());
  if (byteswritten + static_cast<int64_t>(stackptr) > budget) {
    throw LZWError("output larger than " + std::to_string(budget) + " bytes");
  }
  // The stack holds the string last character first.
  fOutBlock.insert(fOutBlock.end(), stack.rend() - stackptr, stack.rend());
  byteswritten += stackptr;
  stackptr = 0;
  if (fOutBlock.size() >= OUT_BLOCK) FlushOutput();
}

void TKeenVorticonsLZW::FlushOutput() {
  if (fOutBlock.empty() || !out) return;
  // Taken out first, so a failed write is never repeated.
  std::vector<uint8_t> block;
  block.swap(fOutBlock);
  out->WriteBytes(block.data(), static_cast<int64_t>(block.size()));
  block.clear();
  fOutBlock.swap(block);
}

void TKeenVorticonsLZW::ExpandCode(uint32_t code) {
  // The hot loop of the decoder: no virtual call per byte.
  while (code > 255) {
    PushByte(values[code]);
    code = codes[code];
  }
  PushByte(static_cast<uint8_t>(code));
}

int32_t TKeenVorticonsLZW::Decompress(const TStreamSource& input, const TStreamSource& output) {
  byteswritten = 0;
  bitbuffer = 0;
  bitsavail = 0;
  stackptr = 0;
  codes.clear();
  values.clear();
  fInBlock.clear();
  fOutBlock.clear();
  fInNext = 0;
  fInLeft = 0;
  in = OpenStream(input, OpenMode::Read);
  if (!in) return 0;

  StreamPtr header = LittleEndianStream(in);
  expandedsize = header->ReadInt();
  maxcodelen = static_cast<int32_t>(header->ReadShort());
  tablesize = TableSizeFor(maxcodelen);
  if (tablesize == 0) throw LZWError("unsupported maximum code length: " + std::to_string(maxcodelen));
  int64_t size = in->Size();
  int64_t pos = in->Pos();
  fInLeft = (size < 0 || pos < 0) ? std::numeric_limits<int64_t>::max() : std::max<int64_t>(0, size - pos);
  codelen = 9;
  maxcode = 511;
  codes.assign(static_cast<size_t>(tablesize), 0);
  values.assign(static_cast<size_t>(tablesize), 0);
  out = OpenStream(output, OpenMode::Write);
  if (!out) throw StreamWriteError();

  try {
    return DecodeCodes();
  } catch (...) {
    // What was decoded before the failure still reaches the output.
    try {
      FlushOutput();
    } catch (...) {
    }
    throw;
  }
}

int32_t TKeenVorticonsLZW::DecodeCodes() {
  uint32_t nextcode = FIRST_FREE_CODE;
  uint32_t oldcode = 0;
  uint8_t firstchar = 0;
  bool firstcode = true;
  for (;;) {
    uint32_t code = ReadCode();
    if (code == END_CODE) {
      FlushOutput();
      out->Close();
      in->Close();
      out.reset();
      in.reset();
      // 64-bit difference: a hostile announced size must not overflow the result.
      int64_t difference = static_cast<int64_t>(byteswritten) - expandedsize;
      return static_cast<int32_t>(std::clamp<int64_t>(difference, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
    }
    if (firstcode) {
      firstcode = false;
      Push(static_cast<uint8_t>(code));
      WriteStack();
      oldcode = code;
      firstchar = static_cast<uint8_t>(code);
    } else if (code == CLEAR_CODE) {
      firstcode = true;
      codelen = 9;
      nextcode = FIRST_FREE_CODE;
      maxcode = 511;
    } else {
      if (code >= nextcode) {
        // The string the encoder has just added: the old string plus its own first character.
        Push(firstchar);
        ExpandCode(oldcode);
      } else {
        ExpandCode(code);
      }
      firstchar = stack[static_cast<size_t>(stackptr - 1)];
      WriteStack();
      if (nextcode <= static_cast<uint32_t>(maxcode)) {
        codes[nextcode] = static_cast<uint16_t>(oldcode);
        values[nextcode] = firstchar;
        ++nextcode;
        // One entry early: the width grows when the next free code reaches 2^width - 1.
        if (nextcode == static_cast<uint32_t>(maxcode) && codelen < maxcodelen) {
          ++codelen;
          maxcode = (1 << codelen) - 1;
        }
      }
      oldcode = code;
    }
  }
}

int32_t DecompressLZW(const TStreamSource& input, const TStreamSource& output, int64_t outputBudget) {
  TKeenVorticonsLZW lzw;
  lzw.outputbudget = outputBudget;
  return lzw.Decompress(input, output);
}

}  // namespace zentrova
