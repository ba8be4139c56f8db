#pragma once

#include "base/text.h"

namespace decolor::testing {

/// The stripping rule stated plainly, for tests to check the scan against: "@" bytes, taken from
/// the left, alternately open and close a span; the markers and all between an opening and its
/// closing marker go, an opening marker without a closing one takes the rest of the line, and
/// every other byte stays, in order.
inline Text keepOutsideSpans(const Text& line) {
  Text kept;
  bool insideSpan = false;
  for (const char byte : line) {
    if (byte == '@') {
      insideSpan = !insideSpan;
    } else if (!insideSpan) {
      kept.push_back(byte);
    }
  }
  return kept;
}

}  // namespace decolor::testing
