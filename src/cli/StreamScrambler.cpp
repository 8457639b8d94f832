#include "cli/StreamScrambler.h"

#include "cli/TitleResults.h"
#include "core/CodePageFit.h"
#include "core/ScrambleLine.h"

namespace ts {

LineForm LineFormFor(bool utf8, bool bom, std::int32_t variants) {
  LineForm form;
  form.utf8_in = utf8;
  form.out = utf8 || bom ? TitleEncoding::kUtf8 : TitleEncoding::kAnsi;
  form.crlf = !utf8 || bom;
  form.variants = variants;
  return form;
}

StreamScrambler::StreamScrambler(const ScrambleSettings& settings, bool utf8, const CodePage& cp)
    : StreamScrambler(settings, LineFormFor(utf8, false, 1), nullptr, "-", cp) {}

StreamScrambler::StreamScrambler(const ScrambleSettings& settings, const LineForm& form,
                                 RunNotes* notes, std::string_view input, const CodePage& cp)
    : settings_(settings),
      form_(form),
      notes_(notes),
      input_(input),
      cp_(cp),
      splitter_(form.utf8_in ? TitleEncoding::kUtf8 : TitleEncoding::kAnsi) {}

void StreamScrambler::Feed(std::string_view bytes, std::string* out) {
  if (!form_.utf8_in) sniffer_.Feed(bytes);
  splitter_.Feed(bytes);
  Drain(out);
}

void StreamScrambler::Finish(std::string* out) {
  splitter_.Finish();
  Drain(out);
}

bool StreamScrambler::ReadUtf8AsCodePage() const {
  return !form_.utf8_in && splitter_.encoding() == TitleEncoding::kAnsi && sniffer_.LooksLikeUtf8();
}

void StreamScrambler::Drain(std::string* out) {
  const std::string_view line_end = form_.crlf ? "\r\n" : "\n";
  while (splitter_.Next(&line_)) {
    ++line_number_;
    const TitleEncoding encoding = splitter_.encoding();
    const bool plain = form_.variants <= 1 && (notes_ == nullptr || !notes_->ChecksLengths());
    if (plain && encoding == TitleEncoding::kAnsi && form_.out == TitleEncoding::kAnsi) {
      // The common case, without the intermediate strings.
      const bool exact = AppendScrambledAnsiLine(line_, settings_, out, cp_);
      out->append(line_end);
      if (notes_ != nullptr && !exact) {
        notes_->NoteUnkept(input_, line_number_, CountUnkeptAnsi(line_, cp_));
      }
      ++lines_done_;
      continue;
    }
    if (plain) {
      // One result as text, without the list of variants.
      text_ = DecodeTitleLine(line_, encoding, cp_);
      AppendTitleLine(ScrambleTextFor(text_, settings_, form_.out, cp_), form_.out, out, cp_);
      out->append(line_end);
      if (notes_ != nullptr && !ScramblingKeepsEveryCharacter(form_.out)) {
        notes_->NoteUnkept(input_, line_number_, CountUnkeptChars(text_, cp_));
      }
      ++lines_done_;
      continue;
    }
    RunNotes ignored;
    results_.clear();
    const TitleJob job{settings_, form_.variants, encoding, form_.out};
    ScrambleTitle(line_, job, TitlePlace{input_, line_number_},
                  notes_ != nullptr ? notes_ : &ignored, &results_, cp_);
    for (const std::string& result : results_) {
      out->append(result);
      out->append(line_end);
    }
    ++lines_done_;
  }
}

}  // namespace ts
