#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace decolor {

/// Every control code the program sends to a terminal, named once. The codes are ECMA-48's, which
/// every terminal in use understands, so no terminal description is read.
enum class TerminalCode {
  Bell,
  CarriageReturn,
  LineFeed,
  HideCursor,
  ShowCursor,
  DefaultColours,
  CursorTo,         ///< row, column
  CursorUp,         ///< rows
  CursorRight,      ///< columns
  EraseToLineEnd,   ///< in the current colours
  EraseLine,        ///< in the current colours
  Colours,          ///< foreground, background (SGR numbers), or without colours intensity
                    ///< (1 or 0) and reverse (7 or 0); the other attributes off
  BlinkingColours,  ///< foreground, background (SGR numbers), blinking
};

/// One code's bytes; "%d" stands for a parameter, in turn.
struct TerminalCodeEntry {
  TerminalCode code;
  std::string_view bytes;
};

/// The table of codes, in the order of TerminalCode.
inline constexpr std::array<TerminalCodeEntry, 13> kTerminalCodes = {{
    {TerminalCode::Bell, "\a"},
    {TerminalCode::CarriageReturn, "\r"},
    {TerminalCode::LineFeed, "\n"},
    {TerminalCode::HideCursor, "\x1b[?25l"},
    {TerminalCode::ShowCursor, "\x1b[?25h"},
    {TerminalCode::DefaultColours, "\x1b[0m"},
    {TerminalCode::CursorTo, "\x1b[%d;%dH"},
    {TerminalCode::CursorUp, "\x1b[%dA"},
    {TerminalCode::CursorRight, "\x1b[%dC"},
    {TerminalCode::EraseToLineEnd, "\x1b[K"},
    {TerminalCode::EraseLine, "\x1b[2K"},
    {TerminalCode::Colours, "\x1b[0;%d;%dm"},
    {TerminalCode::BlinkingColours, "\x1b[0;%d;%d;5m"},
}};

/// The bytes of a code without parameters; safe in a signal handler.
constexpr std::string_view terminalCode(TerminalCode code) {
  return kTerminalCodes[static_cast<std::size_t>(code)].bytes;
}

/// Appends the code with its parameters put in for its "%d"s, in turn.
void appendTerminalCode(std::string& out, TerminalCode code, int first, int second = 0);

}  // namespace decolor
