/*
 * Rejoins the words the shell split, so quoting and the spacing between them are lost.
 */
#include "platform/command_tail.h"

namespace decolor {

Text commandTail(int argc, char** argv) {
  std::string typed;
  for (int word = 1; word < argc; ++word) {
    if (word > 1) typed.push_back(' ');
    typed += argv[word];
  }
  return typedTail(typed);
}

}  // namespace decolor
