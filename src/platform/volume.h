#pragma once

#include <memory>

#include "platform/diagnostic.h"

namespace decolor {

/// The working directory as DOS sees it, for one run: what the file services learn and keep from
/// file to file there (the directory listings kept for names matched in other letters, the files
/// open for reading, what the host has told of the working directory), and what the command
/// interpreter said while the screen was drawn. Made once at the top of a run and handed to every
/// file service, which keep nothing of their own; it outlives every file opened through it, and
/// what it keeps ends with it.
class Volume {
 public:
  /// Nothing is kept yet, and no memory taken: the first file service that needs it makes it,
  /// within its step.
  Volume();
  ~Volume();
  Volume(const Volume&) = delete;
  Volume& operator=(const Volume&) = delete;

  /// What the host's file services keep, defined by each host's own.
  struct Kept;
  /// For the host's file services; made when first asked for.
  Kept& kept();

  /// The command interpreter's messages, held for the end of the run.
  HeldDiagnostics& diagnostics() { return diagnostics_; }

 private:
  std::unique_ptr<Kept> kept_;
  HeldDiagnostics diagnostics_;
};

}  // namespace decolor
