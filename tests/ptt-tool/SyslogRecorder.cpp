// Stands in for the C library's syslog in a program it is preloaded into (LD_PRELOAD): each
// openlog and each message becomes a line of the file SYSLOG_RECORDER_FILE names, as
// "openlog <ident>" and "<priority> <message>". The machines the tests run on have no
// system log daemon to ask.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

void Append(const char* line) {
  const char* path = std::getenv("SYSLOG_RECORDER_FILE");
  if (path == nullptr) return;
  if (FILE* file = std::fopen(path, "a")) {
    std::fprintf(file, "%s\n", line);
    std::fclose(file);
  }
}

void Record(int priority, const char* format, va_list arguments) {
  char message[4096];
  std::vsnprintf(message, sizeof message, format, arguments);
  char line[4200];
  std::snprintf(line, sizeof line, "%d %s", priority & 7, message);
  Append(line);
}

}  // namespace

extern "C" {

void openlog(const char* ident, int, int) {
  char line[256];
  std::snprintf(line, sizeof line, "openlog %s", ident != nullptr ? ident : "(null)");
  Append(line);
}

void closelog() {}

void vsyslog(int priority, const char* format, va_list arguments) {
  Record(priority, format, arguments);
}

void syslog(int priority, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Record(priority, format, arguments);
  va_end(arguments);
}

// What syslog becomes in a program built with _FORTIFY_SOURCE.
void __syslog_chk(int priority, int, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  Record(priority, format, arguments);
  va_end(arguments);
}

}  // extern "C"
