/* The least a converter that keeps one write per line can do: read in 64 KiB blocks, find each
 * CR with memchr (dropping the LFs after it) and hand each line with CR LF to one writev. No
 * stripping, no screen. Usage: floor SOURCE COPY */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/uio.h>
#include <unistd.h>

enum { kBlock = 65536 };

static char block[kBlock];
static char pending[kBlock]; /* the start of a line that runs on into the next block */
static size_t pendingLength;

static int writeLine(int out, const char* text, size_t length) {
  struct iovec parts[2] = {{(void*)text, length}, {"\r\n", 2}};
  return writev(out, parts, 2) == (ssize_t)(length + 2) ? 0 : -1;
}

static int writeJoined(int out, const char* text, size_t length) {
  if (pendingLength == 0) return writeLine(out, text, length);
  if (pendingLength + length > sizeof pending) length = sizeof pending - pendingLength;
  memcpy(pending + pendingLength, text, length);
  int result = writeLine(out, pending, pendingLength + length);
  pendingLength = 0;
  return result;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fputs("usage: floor SOURCE COPY\n", stderr);
    return 2;
  }
  int in = open(argv[1], O_RDONLY);
  int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) return 1;
  int afterCr = 0;
  ssize_t got;
  while ((got = read(in, block, sizeof block)) > 0) {
    const char* at = block;
    const char* end = block + got;
    while (at < end) {
      if (afterCr) {
        while (at < end && *at == '\n') ++at;
        if (at == end) break;
        afterCr = 0;
      }
      const char* cr = memchr(at, '\r', (size_t)(end - at));
      if (cr == NULL) {
        size_t rest = (size_t)(end - at);
        if (pendingLength + rest > sizeof pending) rest = sizeof pending - pendingLength;
        memcpy(pending + pendingLength, at, rest);
        pendingLength += rest;
        break;
      }
      if (writeJoined(out, at, (size_t)(cr - at)) != 0) return 1;
      at = cr + 1;
      afterCr = 1;
    }
  }
  if (pendingLength > 0 && writeJoined(out, "", 0) != 0) return 1;
  return close(out) == 0 ? 0 : 1;
}
