/*
 * Feeds a program's output through libvterm and answers questions about the resulting screen.
 * Bytes go in through feed, which may call back at once into the static handlers; these find their
 * object through the user pointer and update its answers, cursor visibility and bell count. Cell
 * and cursor queries read libvterm's current state, turning its 0-based positions into 1-based
 * ones.
 */
#include "virtual_terminal.h"

#include <vterm.h>

#include <stdexcept>

#include "base/cp437.h"

namespace decolor::testing {
namespace {

// Row 1, column 1 becomes libvterm's {0, 0}; a position outside the current size throws instead of
// passing for a blank.
VTermScreenCell cellAt(VTermScreen* screen, int row, int column) {
  VTermScreenCell cell{};
  VTermPos pos{row - 1, column - 1};
  if (vterm_screen_get_cell(screen, pos, &cell) == 0) throw std::out_of_range("no such cell");
  return cell;
}

// The default is tested first because libvterm keeps it as a flag beside the colour's type. -2
// stands for a direct RGB colour, which has no palette index.
int paletteIndex(const VTermColor& colour, bool isDefault) {
  if (isDefault) return -1;
  if (!VTERM_COLOR_IS_INDEXED(&colour)) return -2;
  return colour.indexed.idx;
}

}  // namespace

VirtualTerminal::VirtualTerminal(int rows, int columns)
    : rows_(rows), columns_(columns), vterm_(vterm_new(rows, columns)) {
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, &VirtualTerminal::onOutput, this);
  screen_ = vterm_obtain_screen(vterm_);
  // libvterm keeps the pointer, not a copy, so the table must outlive each terminal; all instances
  // can share it.
  static VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = [](VTermProp property, VTermValue* value, void* self) {
      return onTermProp(property, value, self);
    };
    c.bell = &VirtualTerminal::onBell;
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // libvterm needs this reset before the screen is used; coming after the callbacks are set, it
  // also reports its initial properties to onTermProp.
  vterm_screen_reset(screen_, 1);
}

VirtualTerminal::~VirtualTerminal() { vterm_free(vterm_); }

void VirtualTerminal::feed(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void VirtualTerminal::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vterm_, rows, columns);
  vterm_screen_flush_damage(screen_);
}

std::string VirtualTerminal::takeAnswers() {
  std::string answers;
  // The swap empties answers_, so each answer is handed over once.
  answers.swap(answers_);
  return answers;
}

char32_t VirtualTerminal::character(int row, int column) const {
  const VTermScreenCell cell = cellAt(screen_, row, column);
  return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
}

std::string VirtualTerminal::rowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) appendUtf8(text, character(row, column));
  return text;
}

int VirtualTerminal::foreground(int row, int column) const {
  const VTermScreenCell cell = cellAt(screen_, row, column);
  return paletteIndex(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
}

int VirtualTerminal::background(int row, int column) const {
  const VTermScreenCell cell = cellAt(screen_, row, column);
  return paletteIndex(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
}

bool VirtualTerminal::blink(int row, int column) const {
  return cellAt(screen_, row, column).attrs.blink != 0;
}

int VirtualTerminal::cursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.row + 1;
}

int VirtualTerminal::cursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.col + 1;
}

void VirtualTerminal::onOutput(const char* bytes, std::size_t length, void* self) {
  static_cast<VirtualTerminal*>(self)->answers_.append(bytes, length);
}

int VirtualTerminal::onTermProp(int property, void* value, void* self) {
  if (property == VTERM_PROP_CURSORVISIBLE) {
    static_cast<VirtualTerminal*>(self)->cursorVisible_ =
        static_cast<VTermValue*>(value)->boolean != 0;
  }
  // Other properties are accepted too: on 0, libvterm would not store the new value.
  return 1;
}

int VirtualTerminal::onBell(void* self) {
  ++static_cast<VirtualTerminal*>(self)->bells_;
  return 1;
}

}  // namespace decolor::testing
