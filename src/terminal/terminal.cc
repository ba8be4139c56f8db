#include "terminal/terminal.h"

namespace decolor {

void Terminal::attach(Console& console) {
  console_ = &console;
  console.startAtCursorOf(*this);
  refresh();
}

void Terminal::finish() {
  if (finished_) return;
  finished_ = true;
  // Also after a hand-over: the report of a failed interpreter start may follow it.
  hostHandOver(true);
}

void Terminal::changed() {
  if (handedOver_ || finished_ || console_ == nullptr) return;
  if (refreshDue()) refresh();
}

void Terminal::handOver() {
  if (handedOver_ || finished_) return;
  handedOver_ = true;
  hostHandOver(false);
}

void Terminal::takeBack() {
  if (!handedOver_ || finished_) return;
  handedOver_ = false;
  hostTakeBack();
}

}  // namespace decolor
