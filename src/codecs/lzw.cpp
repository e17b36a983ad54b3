#include "codecs/lzw.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "streams/endian_stream.hpp"

namespace zentrova {

namespace {

constexpr size_t IN_BLOCK = 16384;
constexpr int64_t OUT_BLOCK = 16384;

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

// Where byte `index` of a string head sits in the word, as stored in memory.
constexpr int HeadShift(int index) {
  return std::endian::native == std::endian::little ? 8 * index : 56 - 8 * index;
}

}  // namespace

bool TKeenVorticonsLZW::FillInput() {
  if (fInLeft <= 0 || !in) return false;
  fInBlock.resize(static_cast<size_t>(std::min<int64_t>(fInLeft, IN_BLOCK)));
  int64_t got = in->Read(fInBlock.data(), static_cast<int64_t>(fInBlock.size()));
  fInNext = 0;
  if (got <= 0) {
    fInLeft = 0;
    fInBlock.clear();
    return false;
  }
  fInBlock.resize(static_cast<size_t>(got));
  fInLeft -= got;
  return true;
}

int32_t TKeenVorticonsLZW::MeasuredLength(uint32_t code) const {
  int32_t length = 1;
  for (; code > 255 && length <= STACKSIZE; code = codes[code]) ++length;
  return length;
}

void TKeenVorticonsLZW::Grow(int32_t length) {
  if (length > STACKSIZE) throw LZWError("stack overflow during code expansion");
  int64_t end = fOutWritten + length;
  if (end > fBudget) throw LZWError("output larger than " + std::to_string(fBudget) + " bytes");
  // The announced size was short: grow, still within the budget.
  int64_t capacity = std::min(std::max(end, 2 * fOutCapacity + 4096), fBudget);
  auto grown = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(LITERALS + capacity + SLACK));
  std::memcpy(grown.get(), fBuffer.get(), static_cast<size_t>(LITERALS + fOutWritten));
  fBuffer = std::move(grown);
  fOutCapacity = capacity;
}

// The chain runs from the last character to the first, so the string is written from its end.
void TKeenVorticonsLZW::WriteAlongChain(uint8_t* to, int32_t length, uint32_t code) const {
  uint8_t* end = to + length;
  while (code > 255) {
    *--end = values[code];
    code = codes[code];
  }
  *--end = static_cast<uint8_t>(code);
}

void TKeenVorticonsLZW::FlushOutput() {
  int64_t pending = fOutWritten - fOutFlushed;
  if (pending <= 0 || !out) return;
  // Counted first, so a failed write is never repeated.
  int64_t from = fOutFlushed;
  fOutFlushed = fOutWritten;
  out->WriteBytes(fBuffer.get() + LITERALS + from, pending);
}

int32_t TKeenVorticonsLZW::Decompress(const TStreamSource& input, const TStreamSource& output) {
  fInBlock.clear();
  fInNext = 0;
  fInLeft = 0;
  fBuffer.reset();
  fOutCapacity = 0;
  fOutWritten = 0;
  fOutFlushed = 0;
  cleared = false;
  codedlength = 0;
  in = OpenStream(input, OpenMode::Read);
  if (!in) return 0;

  StreamPtr header = LittleEndianStream(in);
  expandedsize = header->ReadInt();
  maxcodelen = static_cast<int32_t>(header->ReadShort());
  if (!IsLZWMaxWidth(maxcodelen))
    throw LZWError("unsupported maximum code length: " + std::to_string(maxcodelen));
  int64_t size = in->Size();
  int64_t pos = in->Pos();
  fInLeft = (size < 0 || pos < 0) ? std::numeric_limits<int64_t>::max() : std::max<int64_t>(0, size - pos);
  const int32_t tablesize = TableSizeFor(maxcodelen);
  codes.assign(static_cast<size_t>(tablesize), 0);
  values.assign(static_cast<size_t>(tablesize), 0);
  // Only the literals are read before they are defined.
  lengths.resize(static_cast<size_t>(tablesize));
  starts.resize(static_cast<size_t>(tablesize));
  heads.resize(static_cast<size_t>(tablesize));
  for (uint32_t literal = 0; literal < 256; ++literal) {
    lengths[literal] = 1;
    starts[literal] = literal;
    heads[literal] = uint64_t{literal} << HeadShift(0);
  }
  fBudget = std::min<int64_t>(outputbudget, std::numeric_limits<int32_t>::max());
  // The header's size is only a first guess: a damaged one costs no more than the budget.
  fOutCapacity = std::clamp<int64_t>(expandedsize, 0, fBudget);
  fBuffer = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(LITERALS + fOutCapacity + SLACK));
  for (int literal = 0; literal < 256; ++literal)
    fBuffer[static_cast<size_t>(literal)] = static_cast<uint8_t>(literal);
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
  // The loop's state lives in locals: every byte stored may alias a member, which would force the
  // members to be read again after each store.
  uint64_t bits = 0;
  int32_t bitcount = 0;
  const uint8_t* first = nullptr;  // of the input block
  const uint8_t* next = nullptr;
  const uint8_t* last = nullptr;
  int64_t before = 0;  // bytes of the blocks before it
  TLZWDictionarySize dictionary(maxcodelen);
  auto readCode = [&]() -> uint32_t {
    const int codelen = dictionary.width;
    if (bitcount < codelen) {
      if (last - next >= 8) {
        // Eight bytes at once; the bits of a byte only partly counted are the same when read again.
        uint64_t word;
        std::memcpy(&word, next, 8);
        if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
        bits |= word >> bitcount;
        next += (63 - bitcount) >> 3;
        bitcount |= 56;
      }
      while (bitcount <= 56) {
        if (next == last) {
          if (!FillInput()) break;
          before += last - first;
          next = first = fInBlock.data();
          last = next + fInBlock.size();
        }
        bits |= static_cast<uint64_t>(*next++) << (56 - bitcount);
        bitcount += 8;
      }
      if (bitcount < codelen) throw LZWError("unexpected end of input data");
    }
    auto code = static_cast<uint32_t>(bits >> (64 - codelen));
    bits <<= codelen;
    bitcount -= codelen;
    return code;
  };

  // A damaged stream can reach entries of before a clear or not defined yet; from then on the
  // lengths, starts and heads are not known and each string is measured and written along its chain.
  bool lengthsknown = true;
  uint8_t* buffer = fBuffer.get();
  int64_t capacity = fOutCapacity;
  int64_t written = 0;
  int64_t nextflush = OUT_BLOCK;
  // Room for length more bytes; returns where they start in the buffer.
  auto reserve = [&](int32_t length) -> uint8_t* {
    if (written + length > capacity || length > STACKSIZE) {
      Grow(length);
      buffer = fBuffer.get();
      capacity = fOutCapacity;
    }
    uint8_t* start = buffer + LITERALS + written;
    written += length;
    fOutWritten = written;
    return start;
  };
  // The first eight bytes of each string are also kept as a word, first byte lowest: most strings are
  // that short, and a word read back from output just written would wait for those stores.
  auto writeString = [&](uint8_t* to, int32_t length, uint32_t code) {
    if (!lengthsknown) return WriteAlongChain(to, length, code);
    std::memcpy(to, &heads[code], 8);
    // The string's bytes all lie before `to`, so no word read here sees a byte this copy writes.
    const uint8_t* from = buffer + starts[code];
    for (int32_t i = 8; i < length; i += 8) {
      uint64_t word;
      std::memcpy(&word, from + i, 8);
      std::memcpy(to + i, &word, 8);
    }
  };
  auto stringLength = [&](uint32_t code) { return lengthsknown ? lengths[code] : MeasuredLength(code); };

  uint32_t oldcode = 0;
  int64_t oldstart = 0;
  bool firstcode = true;
  for (;;) {
    uint32_t code = readCode();
    if (code == LZW_END_CODE) {
      // The whole bytes still in the accumulator follow the end code.
      codedlength = LZW_HEADER_BYTES + before + (next - first) - bitcount / 8;
      FlushOutput();
      out->Close();
      in->Close();
      out.reset();
      in.reset();
      // 64-bit difference: a hostile announced size must not overflow the result.
      int64_t difference = written - expandedsize;
      return static_cast<int32_t>(std::clamp<int64_t>(difference, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max()));
    }
    if (firstcode) {
      firstcode = false;
      // Only a literal can honestly start the dictionary; anything else refers to stale entries.
      if (code > 255) lengthsknown = false;
      uint8_t* start = reserve(1);
      *start = static_cast<uint8_t>(code);
      oldstart = start - buffer;
      oldcode = code;
    } else if (code == LZW_CLEAR_CODE) {
      firstcode = true;
      cleared = true;
      dictionary.Clear();
    } else {
      uint8_t* start;
      if (code >= dictionary.next) {
        // The string the encoder has just added: the old string plus its own first character.
        if (code > dictionary.next) lengthsknown = false;
        int32_t oldlength = stringLength(oldcode);
        start = reserve(oldlength + 1);
        writeString(start, oldlength, oldcode);
        start[oldlength] = buffer[oldstart];
      } else {
        int32_t length = stringLength(code);
        start = reserve(length);
        writeString(start, length, code);
      }
      if (dictionary.HasRoom()) {
        // The old string followed by the first character of this one, as just written.
        const uint32_t entry = dictionary.next;
        codes[entry] = static_cast<uint16_t>(oldcode);
        values[entry] = start[0];
        if (lengthsknown) {
          int32_t oldlength = lengths[oldcode];
          lengths[entry] = static_cast<uint16_t>(oldlength + 1);
          starts[entry] = static_cast<uint32_t>(oldstart);
          heads[entry] = heads[oldcode] | (oldlength < 8 ? uint64_t{start[0]} << HeadShift(oldlength) : 0);
        }
        dictionary.Add();
      }
      oldcode = code;
      oldstart = start - buffer;
      if (written >= nextflush) {
        FlushOutput();
        nextflush = written + OUT_BLOCK;
      }
    }
  }
}

int32_t DecompressLZW(const TStreamSource& input, const TStreamSource& output, int64_t outputBudget) {
  TKeenVorticonsLZW lzw;
  lzw.outputbudget = outputBudget;
  return lzw.Decompress(input, output);
}

}  // namespace zentrova
