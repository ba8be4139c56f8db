// Writes the benchmark corpora: the same bytes on every run, so timings compare across runs.
//   make_corpus big FILE         one display file of about 60 MB (1.5 million lines)
//   make_corpus many DIRECTORY   2,000 display files of about 4 KB each, 8.3 names
//   make_corpus list DIRECTORY   10,000 display files of three lines and LIST.LST naming them
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A small fixed generator: the corpus must not depend on the C library's rand().
class Generator {
 public:
  explicit Generator(std::uint64_t seed) : state_(seed) {}
  std::uint32_t next(std::uint32_t bound) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state_ >> 33) % bound;
  }

 private:
  std::uint64_t state_;
};

const char* const kWords[] = {"the",   "message",  "area",  "files", "sysop", "board",  "welcome",
                              "menu",  "door",     "games", "mail",  "node",  "caller", "upload",
                              "today", "bulletin", "news",  "chat",  "time",  "online"};
constexpr std::uint32_t kWordCount = sizeof kWords / sizeof kWords[0];

// One display line: words, a colour code before about a third of them, CR LF.
void appendLine(std::string& out, Generator& random) {
  const std::uint32_t words = 3 + random.next(5);
  for (std::uint32_t i = 0; i < words; ++i) {
    if (i > 0) out.push_back(' ');
    if (random.next(3) == 0) {
      char code[8];
      std::snprintf(code, sizeof code, "@%X%X@", random.next(8), random.next(16));
      out += code;
    }
    out += kWords[random.next(kWordCount)];
  }
  out += "\r\n";
}

bool writeAll(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

int makeBig(const std::string& path) {
  Generator random(1);
  std::string out;
  out.reserve(64u << 20);
  for (int line = 0; line < 1500000; ++line) appendLine(out, random);
  return writeAll(path, out) ? 0 : 1;
}

int makeMany(const std::string& directory) {
  Generator random(2);
  for (int file = 0; file < 2000; ++file) {
    std::string out;
    while (out.size() < 4000) appendLine(out, random);
    char name[16];
    std::snprintf(name, sizeof name, "/F%05d.BBS", file);
    if (!writeAll(directory + name, out)) return 1;
  }
  return 0;
}

int makeList(const std::string& directory) {
  Generator random(3);
  std::string list;
  for (int file = 0; file < 10000; ++file) {
    std::string out;
    for (int line = 0; line < 3; ++line) appendLine(out, random);
    char name[16];
    std::snprintf(name, sizeof name, "S%05d.BBS", file);
    if (!writeAll(directory + "/" + name, out)) return 1;
    list += name;
    list += "\r\n";
  }
  return writeAll(directory + "/LIST.LST", list) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "big") == 0) return makeBig(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "many") == 0) return makeMany(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "list") == 0) return makeList(argv[2]);
  std::fputs("usage: make_corpus big FILE | many DIRECTORY | list DIRECTORY\n", stderr);
  return 2;
}
