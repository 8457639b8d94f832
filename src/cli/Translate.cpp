#include "cli/Translate.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#if TS_HAVE_GETTEXT
#include <libintl.h>
#else
#include "cli/MessageCatalogue.h"
#include "cli/MessageLanguage.h"
#endif

#include "platform/Program.h"

#ifndef TS_LOCALEDIR
#define TS_LOCALEDIR "/usr/local/share/locale"
#endif

namespace ts {

#if !TS_HAVE_GETTEXT && TS_EMBEDDED_MESSAGES
// The Chinese catalogue compiled into the program (EmbeddedMessages.cpp,
// made from po/zh_CN.po at build time).
extern const unsigned char kZhCnMessages[];
extern const std::size_t kZhCnMessagesSize;
#endif

namespace {

#if TS_HAVE_GETTEXT
// The share/locale folder beside the program's own folder, when it holds
// a catalogue of ours; empty otherwise.
std::string LocaleDirBesideProgram(const char* program_path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The program's folder as "/usr/bin/": its parent_path() is the folder
  // itself.
  fs::path folder = fs::path(ProgramFolder()).parent_path();
  if (folder.empty() && program_path != nullptr) {
    folder = fs::absolute(program_path, ec).parent_path();
  }
  if (ec || folder.empty()) return {};
  const fs::path dir = folder.parent_path() / "share" / "locale";
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
    if (fs::exists(entry.path() / "LC_MESSAGES" / (std::string(kTextDomain) + ".mo"), ec)) {
      return dir.string();
    }
  }
  return {};
}
#else
MessageCatalogue g_catalogue;  // set once, by InitTranslation, before any lookup
#endif

}  // namespace

void InitTranslation([[maybe_unused]] const char* program_path) {
#if TS_HAVE_GETTEXT
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  std::string dir;
  if (const char* env = std::getenv("TITLE_SCRAMBLE_LOCALEDIR"); env != nullptr && *env != '\0') {
    dir = env;
  } else {
    dir = LocaleDirBesideProgram(program_path);
    if (dir.empty()) dir = TS_LOCALEDIR;
  }
  bindtextdomain(kTextDomain, dir.c_str());
  textdomain(kTextDomain);
#elif TS_EMBEDDED_MESSAGES
  if (ChooseCatalogue(ProcessLanguageEnvironment(), {"zh_CN"}) == "zh_CN") {
    g_catalogue = MessageCatalogue(kZhCnMessages, kZhCnMessagesSize);
  }
#endif
}

const char* Tr(const char* text) {
#if TS_HAVE_GETTEXT
  return dgettext(kTextDomain, text);
#else
  const char* found = g_catalogue.Find(text);
  return found != nullptr ? found : text;
#endif
}

const char* TrN(const char* singular, const char* plural, unsigned long n) {
#if TS_HAVE_GETTEXT
  return dngettext(kTextDomain, singular, plural, n);
#else
  // A catalogue has one plural form (MessageCatalogue.h); English has two.
  const char* found = g_catalogue.Find(singular);
  if (found != nullptr) return found;
  return n == 1 ? singular : plural;
#endif
}

std::string Format(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out;
  if (size > 0) {
    out.resize(static_cast<std::size_t>(size) + 1);
    std::vsnprintf(out.data(), out.size(), format, again);
    out.resize(static_cast<std::size_t>(size));
  }
  va_end(again);
  return out;
}

}  // namespace ts
