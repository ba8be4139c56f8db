#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "screen/console.h"
#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_window.h"

namespace decolor {

/// The select-graphic-rendition sequence for a PC attribute: colours always explicit (never the
/// terminal's defaults), bright foregrounds as 90-97, the blink bit as blink.
/// On a terminal without colours, reverse video for a background other than black and bold for
/// a foreground other than black, grey and white.
std::string selectGraphicRendition(std::uint8_t attribute,
                                   ColourSupport colours = ColourSupport::Colours);

/// Where the cursor goes when the terminal is handed back.
enum class HandOverCursor {
  /// At the model's cursor, for a command interpreter that writes where the program stands.
  ModelCursor,
  /// Column 1 of the row below the lowest row the run has shown something on, scrolling at the
  /// bottom: the shell's prompt goes there, as after a DOS program, never over the program's text.
  PromptLine,
};

/// Turns the Console model into ECMA-48 output the way a video card shows its memory, on a
/// terminal of any size (terminal_window.h): it keeps a shadow of what the terminal shows and
/// sends every cell the model has written that differs from it or that it does not know, in runs,
/// with the terminal's cursor and colours cached. Cells the model has not written keep whatever
/// the terminal showed, and scroll with the model's rows, until the first clear, which clears the
/// whole terminal. Until then the renderer knows only that the terminal's cursor stands on the
/// model's start row (kRelativeStart), and draws relative to it (line feeds and cursor steps,
/// never a question to the terminal): the terminal itself puts the output below the user's text,
/// and scrolls as a whole at its last row.
class TerminalRenderer : private WindowSurface {
 public:
  /// A renderer for a terminal of `size` that draws relative to the terminal's cursor until the
  /// first clear.
  TerminalRenderer(TerminalSize size, GlyphEncoding glyphs,
                   ColourSupport colours = ColourSupport::Colours);
  /// Takes a new terminal size: the next refresh lays the window out again and draws the whole
  /// model (after the first clear, on the whole terminal cleared afresh).
  void resize(TerminalSize size);
  /// Bytes that hide the cursor and forget the terminal's colours (and, once cleared, its
  /// cursor): at start, and when the terminal comes back from someone else.
  std::string begin();
  /// Bytes that show every model cell that the terminal does not show yet; empty when nothing
  /// changed.
  std::string refresh(const Console& console);
  /// Bytes that hand the terminal over to a command interpreter: a last refresh, then
  /// `handOverBytes` at the model's cursor.
  std::string handOver(const Console* console);
  /// The run's last bytes: a last refresh, then `handOverBytes` on the prompt's line.
  std::string finish(const Console* console);
  /// Bytes that give the terminal back as the last refresh left it: default colours, the cursor
  /// shown at `where` (or left where it is when the model has no cursor yet or has shown
  /// nothing). Changes nothing, so they can be made ahead for a moment when no refresh is
  /// possible (a stop signal).
  std::string handOverBytes(const Console* console, HandOverCursor where) const;
  /// Takes the terminal back after a stop and resume: once cleared someone else may have written
  /// over the screen, so the next refresh sends every model cell; before that the cursor stands
  /// where the stop's `handOverBytes` at the prompt's line left it, below what was drawn.
  void resumed(const Console* console);
  /// Forgets what the terminal shows, its cursor and colours, so the next refresh sends every
  /// model cell: someone else may have written over the screen.
  void redrawAll();

 private:
  void scrollUp(int bottom, int count) override;
  void blank(int row, int column, int count, std::uint8_t attribute) override;
  void draw(const Console& console, int row, int terminalRow, int first, int last) override;
  void eraseRows(int rows) override;
  void windowCleared() override;
  std::string moveBytes(int row, int column) const;
  void moveTo(int row, int column);
  void forgetCursor();
  void setAttribute(std::uint8_t attribute);

  GlyphEncoding glyphs_;
  ColourSupport colours_;
  TerminalWindow window_;
  // The bytes of the refresh being made.
  std::string out_;
  // The terminal's cursor (a terminal row, or while relative a model row) and colours as last
  // sent; nothing when unknown.
  std::optional<int> cursorRow_;
  std::optional<int> cursorColumn_;
  std::optional<std::uint8_t> attribute_;
};

}  // namespace decolor
