#include "platform/terminal.h"

namespace decolor {

void Terminal::attach(Console& console) {
  console_ = &console;
  console.startAtCursorOf(*this);
  refresh();
}

void Terminal::finish() {
  if (finished_) return;
  finished_ = true;
  // Also after a release: the report of a failed interpreter start may follow it.
  giveBack(true);
}

void Terminal::changed() {
  if (released_ || finished_ || console_ == nullptr) return;
  if (refreshDue()) refresh();
}

void Terminal::handOver() {
  if (released_ || finished_) return;
  released_ = true;
  giveBack(false);
}

void Terminal::takeBack() {
  if (!released_ || finished_) return;
  released_ = false;
  reclaim();
}

}  // namespace decolor
