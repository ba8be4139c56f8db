#include "run/run_end.h"

#include <cstdlib>
#include <string>

#include "platform/diagnostic.h"
#include "terminal/break_key.h"

namespace decolor {

void RunEnd::exitProcess() const {
  switch (kind_) {
    case Kind::Normal: std::exit(0);
    case Kind::ErrorStop: std::exit(static_cast<int>(number_));
    case Kind::Break: endByBreakSignal();
  }
  std::exit(static_cast<int>(ErrorNumber::OtherFailure));  // not reached: every kind exits above
}

void endProgram(Terminal* terminal, RunEnd end, HeldDiagnostics& held) {
  if (terminal != nullptr) {
    // A terminal that fails now cannot be helped: the process ends all the same.
    try {
      terminal->finish();
    } catch (...) {
    }
  }
  held.writeOut();
  end.exitProcess();
}

void stopOnError(const RunError& error, Console& console, Terminal* terminal,
                 HeldDiagnostics& held) {
  // There is at most one report: a failure while it is written leaves what was written.
  try {
    reportRunError(console, error);
    if (terminal == nullptr || terminal->outOfSight()) {
      writeDiagnosticLine(errorReportText(error));
      writeDiagnosticLine(errorMessageText(error));
    }
  } catch (...) {
  }
  endProgram(terminal, RunEnd::errorStop(error.errorNumber), held);
}

Text errorReportText(const RunError& error) {
  return "Error" + Console::numberForm(static_cast<int>(error.errorNumber)) +
         " at pgm-ctr:" + Console::numberForm(static_cast<int>(error.location));
}

Text errorMessageText(const RunError& error) {
  Text message = "decolor: ";
  // An empty name is shown the way Linux tools show one, so that the line still says there was one.
  if (error.fileName) message += (error.fileName->empty() ? "''" : *error.fileName) + ": ";
  message += error.cause ? std::string_view(*error.cause) : errorMeaning(error.errorNumber);
  if (error.detail) message += "; " + *error.detail;
  return message + " (error " + std::to_string(static_cast<int>(error.errorNumber)) + ")";
}

void reportRunError(Console& console, const RunError& error) {
  runStep(Location::ReportColours, nullptr, [&] { console.setColours(7, 0); });
  console.endLine();
  console.writeUnchecked(errorReportText(error));
}

}  // namespace decolor
