// Text between Qt and the core. A QString and a std::u16string hold the
// same UTF-16 code units, so each way is a copy (or, for TextView, no copy
// at all: the view lives as long as the QString is left unchanged).
#ifndef TS_APP_QTTEXT_H_
#define TS_APP_QTTEXT_H_

#include <QChar>
#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace ts {

inline std::u16string_view TextView(const QString& s) {
  return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())};
}

inline std::u16string ToText(const QString& s) { return std::u16string(TextView(s)); }

inline QString ToQString(std::u16string_view s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// Appends `s` to *to.
inline void AppendText(std::u16string_view s, QString* to) {
  to->append(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

}  // namespace ts

#endif  // TS_APP_QTTEXT_H_
