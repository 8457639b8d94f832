/*
 * Picks the message catalogue following gettext's order of environment variables, falling back on
 * the interface language. ProcessLanguageEnvironment gathers the inputs. ChooseCatalogue decides
 * which one applies. CatalogueFor matches one locale name against the available catalogues.
 */
#include "cli/MessageLanguage.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/Program.h"

namespace ts {

namespace {

// An unset variable and an empty one both give "", so ChooseCatalogue treats them alike as not
// set.
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// The catalogue of `catalogues` that the locale name `name` stands for.
std::string CatalogueFor(std::string name, const std::vector<std::string>& catalogues) {
  // "zh_CN.UTF-8@mod" becomes "zh_CN". With neither '.' nor '@', npos keeps the whole name.
  name = name.substr(0, name.find_first_of(".@"));
  auto has = [&](const std::string& c) {
    return std::find(catalogues.begin(), catalogues.end(), c) != catalogues.end();
  };
  if (!name.empty() && has(name)) return name;
  // "zh_CN" falls back to "zh". A name without '_' yields itself again.
  std::string language = name.substr(0, name.find('_'));
  if (!language.empty() && has(language)) return language;
  return {};
}

}  // namespace

LanguageEnvironment ProcessLanguageEnvironment() {
  return {Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"), Variable("LANG"),
          UserInterfaceLanguage()};
}

std::string ChooseCatalogue(const LanguageEnvironment& environment,
                            const std::vector<std::string>& catalogues) {
  std::string locale = environment.lc_all;
  if (locale.empty()) locale = environment.lc_messages;
  if (locale.empty()) locale = environment.lang;
  // "C.UTF-8" also counts as plain. A plain locale overrides even a set LANGUAGE.
  const bool plain = locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
  if (plain) return {};
  if (!environment.language.empty()) {
    std::string_view list = environment.language;
    // For "de:zh_CN", "de" finds nothing and "zh_CN" is returned. Empty entries such as "::" give
    // an empty name that matches nothing.
    while (!list.empty()) {
      const std::size_t colon = list.find(':');
      std::string found = CatalogueFor(std::string(list.substr(0, colon)), catalogues);
      if (!found.empty()) return found;
      list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    // When LANGUAGE is set but nothing in it matches, the result is English; the locale is not
    // consulted.
    return {};
  }
  if (!locale.empty()) return CatalogueFor(locale, catalogues);
  // The interface language: Chinese in any script or region reads the
  // Chinese catalogue, the only one there is.
  const std::string& ui = environment.ui_language;
  if (ui == "zh" || ui.rfind("zh-", 0) == 0 || ui.rfind("zh_", 0) == 0) {
    return CatalogueFor("zh_CN", catalogues);
  }
  return {};
}

}  // namespace ts
