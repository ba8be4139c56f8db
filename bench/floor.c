/* The least a converter that keeps one write per line can do: read in 64 KiB blocks, find each
 * CR with memchr (dropping the LFs after it), strip the line's "@...@" spans with memchr and hand
 * what is kept with CR LF to one write, copied into one piece (with -v gathered by writev
 * instead, which costs the kernel more). No screen, no checks. With @LIST, each file named in LIST
 * (one name a line, CR LF) is copied to its name with "@" in front, as a list run does. With -c
 * the files are checked with decolor's system calls where the copies exist: an fstat of each, and
 * the copy opened without O_TRUNC and emptied by ftruncate after its fstat (the checks themselves
 * are left out). With /D, each regular file of the working directory, as readdir gives them, is
 * copied so.
 * Usage: floor [-v] [-c] SOURCE COPY | floor [-v] [-c] @LIST | floor [-v] [-c] /D */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

enum { kBlock = 65536 };

static char block[kBlock];
static char pending[kBlock]; /* the start of a line that runs on into the next block */
static size_t pendingLength;

static int gathered;
static int checked;
static char line[kBlock + 2];

/* The line's bytes outside its colour codes, into `kept`: the "@" bytes pair up from the left,
 * each pair going with what lies between, and a lone "@" takes the rest of the line. */
static size_t strip(const char* text, size_t length, char* kept) {
  const char* next = text;
  const char* const end = text + length;
  char* at = kept;
  while (next < end) {
    const char* opening = memchr(next, '@', (size_t)(end - next));
    const char* plainEnd = opening != NULL ? opening : end;
    memcpy(at, next, (size_t)(plainEnd - next));
    at += plainEnd - next;
    if (opening == NULL) break;
    const char* closing = memchr(opening + 1, '@', (size_t)(end - opening - 1));
    if (closing == NULL) break;
    next = closing + 1;
  }
  return (size_t)(at - kept);
}

static int writeLine(int out, const char* text, size_t length) {
  length = strip(text, length, line);
  if (gathered) {
    struct iovec parts[2] = {{line, length}, {"\r\n", 2}};
    return writev(out, parts, 2) == (ssize_t)(length + 2) ? 0 : -1;
  }
  memcpy(line + length, "\r\n", 2);
  return write(out, line, length + 2) == (ssize_t)(length + 2) ? 0 : -1;
}

static int writeJoined(int out, const char* text, size_t length) {
  if (pendingLength == 0) return writeLine(out, text, length);
  const size_t room = sizeof pending - pendingLength;
  if (length > room) length = room;
  memcpy(pending + pendingLength, text, length);
  int result = writeLine(out, pending, pendingLength + length);
  pendingLength = 0;
  return result;
}

/* The copy opened as decolor opens it: an existing one looked at, then emptied. */
static int openChecked(int in, const char* copy) {
  struct stat status;
  if (in < 0 || fstat(in, &status) != 0) return -1;
  int out = open(copy, O_WRONLY | O_NONBLOCK | O_NOFOLLOW);
  if (out < 0) return open(copy, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
  if (fstat(out, &status) != 0 || (status.st_size != 0 && ftruncate(out, 0) != 0)) return -1;
  return out;
}

static int copyFile(const char* source, const char* copy) {
  int in = open(source, O_RDONLY);
  int out = checked ? openChecked(in, copy) : open(copy, O_WRONLY | O_CREAT | O_TRUNC, 0644);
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
  return close(in) == 0 && close(out) == 0 ? 0 : 1;
}

static int copyListed(const char* listName) {
  FILE* list = fopen(listName, "rb");
  if (list == NULL) return 1;
  char name[300];
  char copy[sizeof name + 1] = "@";
  while (fgets(name, sizeof name, list) != NULL) {
    name[strcspn(name, "\r\n")] = '\0';
    strcpy(copy + 1, name);
    if (copyFile(name, copy) != 0) return 1;
  }
  return fclose(list) == 0 ? 0 : 1;
}

/* The names are read whole first, so that the copies made are not listed themselves. */
static int copyDirectory(void) {
  DIR* directory = opendir(".");
  if (directory == NULL) return 1;
  char* names = NULL;
  size_t used = 0, room = 0;
  const struct dirent* entry;
  while ((entry = readdir(directory)) != NULL) {
    if (entry->d_type != DT_REG) continue;
    const size_t length = strlen(entry->d_name) + 1;
    if (used + length > room) {
      room = 2 * (used + length);
      if ((names = realloc(names, room)) == NULL) return 1;
    }
    memcpy(names + used, entry->d_name, length);
    used += length;
  }
  closedir(directory);
  char copy[sizeof entry->d_name + 1] = "@";
  for (size_t at = 0; at < used; at += strlen(names + at) + 1) {
    strcpy(copy + 1, names + at);
    if (copyFile(names + at, copy) != 0) return 1;
  }
  free(names);
  return 0;
}

int main(int argc, char** argv) {
  for (; argc > 1 && argv[1][0] == '-'; --argc, ++argv) {
    if (strcmp(argv[1], "-v") == 0) {
      gathered = 1;
    } else if (strcmp(argv[1], "-c") == 0) {
      checked = 1;
    } else {
      break;
    }
  }
  if (argc == 2 && strcmp(argv[1], "/D") == 0) return copyDirectory();
  if (argc == 2 && argv[1][0] == '@') return copyListed(argv[1] + 1);
  if (argc == 3) return copyFile(argv[1], argv[2]);
  fputs("usage: floor [-v] [-c] SOURCE COPY | floor [-v] [-c] @LIST | floor [-v] [-c] /D\n",
        stderr);
  return 2;
}
