#include "support/png_check.hpp"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace zentrova::testing {

namespace {

// An independent decoder: python3 with zlib and struct only. It checks every CRC, inflates, undoes
// filter 0 and prints the header, palette (with alpha when there is a tRNS chunk) and the samples.
constexpr const char* PYTHON_DECODER = R"PY(
import sys, struct, zlib
d = open(sys.argv[1], 'rb').read()
assert d[:8] == bytes([137, 80, 78, 71, 13, 10, 26, 10])
pos, chunks = 8, []
while pos < len(d):
    n, t = struct.unpack('>I4s', d[pos:pos + 8])
    body = d[pos + 8:pos + 8 + n]
    crc, = struct.unpack('>I', d[pos + 8 + n:pos + 12 + n])
    assert crc == zlib.crc32(d[pos + 4:pos + 8 + n]) & 0xffffffff, t
    chunks.append((t.decode(), body))
    pos += 12 + n
kinds = [t for t, _ in chunks]
assert kinds[0] == 'IHDR' and kinds[-1] == 'IEND'
w, h, depth, ctype, comp, filt, lace = struct.unpack('>IIBBBBB', chunks[0][1])
plte = b''.join(b for t, b in chunks if t == 'PLTE')
trns = b''.join(b for t, b in chunks if t == 'tRNS')
raw = zlib.decompress(b''.join(b for t, b in chunks if t == 'IDAT'))
stride = w * (3 if ctype == 2 else 1)
assert len(raw) == h * (stride + 1)
samples = []
for y in range(h):
    assert raw[y * (stride + 1)] == 0
    samples += raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)]
pal = ['%02x%02x%02x%02x' % (trns[i] if trns else 255, plte[3 * i], plte[3 * i + 1], plte[3 * i + 2])
       for i in range(len(plte) // 3)]
print(w, h, depth, ctype, lace)
print(' '.join(pal))
print(' '.join(str(s) for s in samples))
)PY";

}  // namespace

std::vector<std::string> RunPythonDecoder(const TempDir& dir, const std::string& png) {
  dir.Write("decode.py", std::string(PYTHON_DECODER));
  std::string command = "python3 '" + dir.File("decode.py") + "' '" + png + "' 2>&1";
  std::vector<std::string> lines;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return lines;
  std::string text;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  pclose(pipe);
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool HavePython() {
  return std::system("python3 -c 'import zlib, struct' >/dev/null 2>&1") == 0;
}

std::vector<std::string> DecodePng(const std::string& png) {
  TempDir dir;
  return RunPythonDecoder(dir, png);
}

}  // namespace zentrova::testing
