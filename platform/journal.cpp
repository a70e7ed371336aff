/*
 * Forwards clicks, app events and frame starts to one process-wide listener, skipping callbacks
 * left empty.
 */
#include "platform/journal.h"

namespace gf {

namespace {
JournalListener& Listener() {
  static JournalListener listener;
  return listener;
}
// A count rather than a flag, so overlapping quiet scopes last until the final one ends.
int quietApp = 0;
}  // namespace

JournalAppQuiet::JournalAppQuiet() {
  ++quietApp;
}
JournalAppQuiet::~JournalAppQuiet() {
  --quietApp;
}

void SetJournalListener(JournalListener listener) {
  Listener() = std::move(listener);
}

void JournalClick(const GameObject& control) {
  if (Listener().click) Listener().click(control);
}

void JournalApp(std::string_view event) {
  // "quit" passes even while quiet.
  if (Listener().app && (quietApp == 0 || event == "quit")) Listener().app(event);
}

void JournalFrame(double realSeconds) {
  if (Listener().frame) Listener().frame(realSeconds);
}

}  // namespace gf
