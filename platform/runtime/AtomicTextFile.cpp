/*
 * Writes each line and its CR LF terminator as two writes to the AtomicFile.
 */
#include "platform/runtime/AtomicTextFile.h"

void AtomicTextFile::WriteLine(const std::string& text) {
  file_.Write(text);
  file_.Write("\r\n");
}
