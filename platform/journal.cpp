#include "platform/journal.h"

namespace gf {

namespace {
JournalListener& Listener() {
  static JournalListener listener;
  return listener;
}
}  // namespace

void SetJournalListener(JournalListener listener) {
  Listener() = std::move(listener);
}

void JournalClick(const GameObject& control) {
  if (Listener().click) Listener().click(control);
}

void JournalApp(std::string_view event) {
  if (Listener().app) Listener().app(event);
}

void JournalFrame(double realSeconds) {
  if (Listener().frame) Listener().frame(realSeconds);
}

}  // namespace gf
