/*
 * Turns a stream of title bytes into scrambled output lines as the bytes arrive. Feed hands bytes
 * to the splitter, and to the UTF-8 sniffer when the input is not taken as UTF-8. Drain then runs
 * one of three loops over the completed lines, and Finish flushes the last line. The constructor
 * decides the loop: DrainAhead when a WordCutsAhead exists, DrainPlain for single-result runs
 * without word protection, else DrainLines. Every loop ends in PutLine, or writes directly; line_
 * and batch_ point into the splitter's buffer, so they are valid only until Release.
 */
#include "cli/StreamScrambler.h"

#include "cli/TitleResults.h"
#include "core/CodePageMeasure.h"
#include "core/TitleScrambler.h"
#include "core/WordCuts.h"
#include "platform/Processors.h"

namespace ts {

// For example, (false, false) gives code-page output with CR LF, (true, false) gives UTF-8 with
// LF, and bom set gives UTF-8 with CR LF whatever utf8 is; input is read as UTF-8 only when utf8
// is set.
LineForm LineFormFor(bool utf8, bool bom, std::int32_t variants) {
  LineForm form;
  form.utf8_in = utf8;
  form.out = utf8 || bom ? TitleEncoding::kUtf8 : TitleEncoding::kAnsi;
  form.crlf = !utf8 || bom;
  form.variants = variants;
  return form;
}

// Delegates with no notes, input name "-", one variant and automatic threads.
StreamScrambler::StreamScrambler(const ScrambleSettings& settings, bool utf8, const CodePage& cp)
    : StreamScrambler(settings, LineFormFor(utf8, false, 1), nullptr, "-", cp) {}

StreamScrambler::StreamScrambler(const ScrambleSettings& settings, const LineForm& form,
                                 ResultChecks* notes, std::string_view input, const CodePage& cp,
                                 std::int32_t threads)
    : settings_(settings),
      form_(form),
      notes_(notes),
      input_(input),
      cp_(cp),
      splitter_(form.utf8_in ? TitleEncoding::kUtf8 : TitleEncoding::kAnsi) {
  line_end_ = form_.crlf ? "\r\n" : "\n";
  // Variants or length checks need ScrambleTitle's full path, so either one sends every line
  // through PutResults.
  one_result_ = form_.variants <= 1 && (notes_ == nullptr || !notes_->ChecksLengths());
  if (threads == kAutomaticThreads) threads = UsableProcessors() > 1 ? 2 : 1;
  const WordProtection protection{settings_.dictionary, settings_.keywords};
  // The second thread only makes cut rules, so it is created only when word protection is active.
  if (threads > 1 && protection.active()) {
    ahead_ = std::make_unique<WordCutsAhead>(settings_, cp_);
  }
  // With ahead_ set, protection is active, so plain_ is false; Drain still tests ahead_ first.
  plain_ = one_result_ && !protection.active() &&
           (form_.out == TitleEncoding::kAnsi || form_.out == TitleEncoding::kUtf8);
}

void StreamScrambler::Feed(std::string_view bytes, std::string* out) {
  // The sniffer's verdict is read by ReadUtf8AsCodePage after Finish.
  if (!form_.utf8_in) sniffer_.Feed(bytes);
  splitter_.FeedInPlace(bytes);
  Drain(out);
  // Release must follow Drain: the lines just drained are views into the splitter's buffer.
  splitter_.Release();
}

void StreamScrambler::Finish(std::string* out) {
  splitter_.Finish();
  Drain(out);
}

bool StreamScrambler::ReadUtf8AsCodePage() const {
  return !form_.utf8_in && splitter_.encoding() == TitleEncoding::kAnsi && sniffer_.LooksLikeUtf8();
}

void StreamScrambler::Drain(std::string* out) {
  if (ahead_ != nullptr) {
    DrainAhead(out);
    return;
  }
  if (plain_) {
    DrainPlain(out);
    return;
  }
  DrainLines(out);
}

void StreamScrambler::DrainLines(std::string* out) {
  const WordProtection protection{settings_.dictionary, settings_.keywords};
  while (splitter_.Next(&line_)) {
    ++line_number_;
    const TitleEncoding encoding = splitter_.encoding();
    if (!protection.active()) {
      PutLine(line_, encoding, nullptr, nullptr, out);
    } else {
      // The rules as the second thread makes them (WordCutsAhead.h), with
      // the seam memo of this stream.
      const bool from_text = TextRoute(encoding, form_.out);
      // text_ is filled only on the text route, and is passed on so PutLine does not decode the
      // line again.
      FillLineCutRules(line_, encoding, from_text, settings_, protection, cp_, &text_, &rules_);
      // Set after every fill, so each line's rules share this stream's one memo.
      rules_.seam_memo = &seams_;
      PutLine(line_, encoding, &rules_, from_text ? &text_ : nullptr, out);
    }
    ++lines_done_;
  }
}

void StreamScrambler::DrainPlain(std::string* out) {
  const bool utf8 = form_.out == TitleEncoding::kUtf8;
  // *out holds `used` bytes of results; the rest is room, cut off at the
  // end. It grows by a little at a time, since a resize clears what it adds.
  constexpr std::size_t kMoreRoom = 1920;
  std::size_t used = out->size();
  while (splitter_.Next(&line_)) {
    ++line_number_;
    char* end = nullptr;
    const TitleEncoding in = splitter_.encoding();
    if (in == TitleEncoding::kAnsi || (in == TitleEncoding::kUtf8 && utf8)) {
      const bool ansi = in == TitleEncoding::kAnsi;
      // Plus 2 for CR LF; a UTF-8 title written as UTF-8 needs at most its own length.
      const std::size_t need = (ansi ? ExactResultRoom(line_.size(), utf8) : line_.size()) + 2;
      // For example, used 100, size 100 and need 50 resize to 2070, so the next lines usually find
      // room without a resize.
      if (out->size() - used < need) out->resize(used + need + kMoreRoom);
      char* const at = out->data() + used;
      end = ansi ? WriteTitleOutOrderIfItSurvivesTextTrip(line_, settings_.level, settings_.start,
                                                          utf8, at, cp_)
                 : WriteUtf8TitleOutOrder(line_, settings_.level, settings_.start, at, cp_);
    }
    // end stays null for a code-page title that fails the trip, and for UTF-8 input with code-page
    // output or UTF-16 input.
    if (end != nullptr) {
      if (form_.crlf) *end++ = '\r';
      *end++ = '\n';
      used = static_cast<std::size_t>(end - out->data());
    } else {  // a title that does not survive the trip, or a marked file
      // PutLine appends at the end of *out, so the spare room past used is cut off first.
      out->resize(used);
      PutLine(line_, splitter_.encoding(), nullptr, nullptr, out);
      used = out->size();
    }
    ++lines_done_;
  }
  // Drops the unused room left after the last line.
  out->resize(used);
}

void StreamScrambler::DrainAhead(std::string* out) {
  // Every complete line at once: their bytes stay put until the next Feed.
  batch_.clear();
  while (splitter_.Next(&line_)) batch_.push_back(line_);
  if (batch_.empty()) return;
  // The encoding the splitter reports after taking the batch is used for every line in it.
  const TitleEncoding encoding = splitter_.encoding();
  const bool text = TextRoute(encoding, form_.out);
  if (text) {
    ahead_->StartText(batch_, encoding);
  } else {
    ahead_->StartAnsi(batch_);
  }
  // End runs even when Rules or PutLine throws, so the worker is idle before batch_ is cleared or
  // refilled.
  struct EndBatch {
    WordCutsAhead* ahead;
    ~EndBatch() { ahead->End(); }
  } end_batch{ahead_.get()};
  for (std::size_t i = 0; i < batch_.size(); ++i) {
    line_ = batch_[i];
    ++line_number_;
    // May make chunks on this thread or wait for the worker, and rethrows a chunk's exception at
    // the line where it failed.
    const CutRules& rules = ahead_->Rules(i);
    PutLine(line_, encoding, &rules, text ? &ahead_->Text(i) : nullptr, out);
    ++lines_done_;
  }
}

void StreamScrambler::PutLine(std::string_view line, TitleEncoding encoding, const CutRules* rules,
                              const std::u16string* text, std::string* out) {
  if (!one_result_) {
    PutResults(line, encoding, rules, out);
    return;
  }
  const bool ansi = !TextRoute(encoding, form_.out);
  // Decoded here so one text serves both the scramble and CountUnkeptChars; with UTF-8 output,
  // kept is always true and the text is never counted.
  if (!ansi && text == nullptr && form_.out == TitleEncoding::kAnsi) {
    // The text route, whose text the notes need as well.
    text_ = DecodeTitleLine(line, encoding, cp_);
    text = &text_;
  }
  const bool kept = AppendTitleResult(line, encoding, form_.out, settings_, out, cp_, rules, text);
  if (notes_ != nullptr && !kept) {
    notes_->NoteUnkept(input_, line_number_,
                       ansi ? CountUnkeptAnsi(line, cp_) : CountUnkeptChars(*text, cp_));
  }
  out->append(line_end_);
}

void StreamScrambler::PutResults(std::string_view line, TitleEncoding encoding,
                                 const CutRules* rules, std::string* out) {
  // ScrambleTitle always dereferences notes, so a local sink takes their place when there are
  // none.
  ResultChecks ignored;
  // Cleared rather than recreated, so its capacity carries over from line to line.
  results_.clear();
  const TitleJob job{settings_, form_.variants, encoding, form_.out};
  ScrambleTitle(line, job, TitlePlace{input_, line_number_}, notes_ != nullptr ? notes_ : &ignored,
                &results_, cp_, rules);
  for (const std::string& result : results_) {
    out->append(result);
    out->append(line_end_);
  }
}

}  // namespace ts
